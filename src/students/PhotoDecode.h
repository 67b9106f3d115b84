#pragma once
// The one way stored photo bytes become a picture on screen or on paper. It
// depends on nothing but the image readers, so that it can be fed arbitrary
// bytes on its own (see fuzz/).

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes stored photo bytes for a picture box of the given size. A large
// photo is decoded at no more than twice the box (sharp on screen and on the
// printed record), which is far quicker than decoding a camera picture in full. A null
// image when the bytes are no picture.
QImage DecodePhoto(const QByteArray& bytes, const QSize& box);
