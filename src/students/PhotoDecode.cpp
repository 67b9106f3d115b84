/*
 * Decodes stored photo bytes into an image. One wider or taller than twice box is scaled down
 * while decoding to fit that doubled box, keeping its aspect ratio.
 */
#include "students/PhotoDecode.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodePhoto(const QByteArray& bytes, const QSize& box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    const QSize most = box * 2;
    if (full.isValid() && (full.width() > most.width() || full.height() > most.height())) {
        reader.setScaledSize(full.scaled(most, Qt::KeepAspectRatio));
        // Shrunk this far, the quicker decoding paths lose nothing visible.
        reader.setQuality(49);
    }
    return reader.read();
}
