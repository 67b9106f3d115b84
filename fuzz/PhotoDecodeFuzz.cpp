// Feeds arbitrary bytes to the photo decoder that the student's card, the
// details view and the printed record use. The sanitizers catch faults in
// our code; a crash or a hang in the image readers shows as well. The checks
// below hold the decoder to what it promises.
#include "students/PhotoDecode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The image format plugins (JPEG, GIF) are found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize full = QImageReader(&buffer).size();
    // The card's picture box, and boxes at the edges of what a layout gives.
    for (const QSize box : {QSize(120, 150), QSize(1, 1), QSize(0, 0)}) {
        const QImage image = DecodePhoto(bytes, box);
        if (image.isNull())
            continue;
        if (image.width() <= 0 || image.height() <= 0)
            __builtin_trap();
        // A picture larger than twice the box is never decoded in full.
        const QSize most = box * 2;
        if (full.isValid() && (full.width() > most.width() || full.height() > most.height()) &&
            (image.width() > qMax(most.width(), 1) || image.height() > qMax(most.height(), 1)))
            __builtin_trap();
    }
    return 0;
}
