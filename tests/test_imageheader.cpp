// The image header reader over real encoded files and crafted byte strings,
// and a replay of the fuzzing seed corpus.
#include "shell/ReadImageDetails.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Encodes image into an in-memory byte array with Qt's writer for the named format. progressive
// asks for a progressive scan, which not every writer honours, so callers check the result (see
// the progressive JPEG row). Any encoder failure stops the whole run through qFatal rather than
// failing a single row.
QByteArray encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// Builds a solid image of the given size. An indexed image gets a two-entry colour table and is
// filled with index 1; every other format gets one RGB colour. Encoders therefore get predictable
// pixels.
QImage picture(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    if (format == QImage::Format_Indexed8) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
        image.fill(1);
    } else {
        image.fill(QColor(20, 120, 200));
    }
    return image;
}

QByteArray le16(int v)
{
    // Little-endian, low byte first: 0x1234 gives the bytes 34 12.
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

QByteArray le32(qint32 v)
{
    // The cast to quint32 before the shift keeps a negative value's upper half as its
    // two's-complement bits. For example, -100 gives bytes 9C FF FF FF, which the negative-height
    // BMP row relies on.
    return le16(v & 0xFFFF) + le16((quint32(v) >> 16) & 0xFFFF);
}

QByteArray be16(int v)
{
    // Big-endian, high byte first, the order PNG and JPEG use for their sizes.
    return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF);
}

QByteArray be32(quint32 v)
{
    return be16(v >> 16) + be16(v & 0xFFFF);
}

// Signature and the IHDR chunk of a PNG; nothing after it.
QByteArray pngHead(quint32 w, quint32 h, int bitDepth, int colourType)
{
    // The chunk length 13 covers width, height, bit depth, colour type and the three trailing zero
    // bytes. No CRC follows, so the reader is expected to need nothing past these fields.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + char(bitDepth) +
           char(colourType) + QByteArray(3, '\0');
}

QByteArray gifHead(int w, int h, int flags)
{
    return "GIF89a" + le16(w) + le16(h) + char(flags) + QByteArray(2, '\0');
}

QByteArray bmpHead(qint32 w, qint32 h, int bits)
{
    // A BMP file header with zero file size, a pixel offset of 54 and a 40-byte info header. Width
    // and height are signed, so a negative height reaches the reader as its two's-complement
    // bytes. Nothing follows the bit count.
    return "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) + le16(1) + le16(bits);
}

// Start of image, comment segments up to the given position, then a
// start-of-frame marker there. The walk lands on each segment's last byte (a
// zero) and steps on to the next marker.
QByteArray jpegWithSofAt(int position, int components = 3)
{
    QByteArray b("\xFF\xD8", 2);
    // A segment's length field counts itself and is at most 65535. While the gap left before
    // position is larger than that, whole 60000-byte comment segments are appended.
    while (position - b.size() - 2 > 65535) {
        b += QByteArray("\xFF\xFE", 2) + be16(60000) + QByteArray(60000 - 2, '\0');
    }
    // Worked example for position 20: after the two start bytes, length is 20 − 2 − 2 = 16. The
    // segment is marker (2) + length (2) + 14 zeros, so b ends exactly at 20.
    const int length = position - b.size() - 2;
    b += QByteArray("\xFF\xFE", 2) + be16(length) + QByteArray(length - 2, '\0');
    Q_ASSERT(b.size() == position);
    // Frame header: length 17, precision 8, height 600, width 800, then the component count. The
    // rows expect width 800, height 600 and 8 bits per component, so three components give 24.
    return b + "\xFF\xC0" + be16(17) + char(8) + be16(600) + be16(800) + char(components) +
           QByteArray(20, '\0');
}
} // namespace

class TestImageHeader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes bytes to a file in the object's temporary folder and returns its path. A failed open
    // or short write ends the run through qFatal, since every data row depends on its file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Each row gives the expected type code (0 nothing recognised, 1 GIF, 2 JPEG, 3 PNG, 4 BMP),
    // width, height, depth, and whether ReadImageInfo must throw. The sizes are compared even
    // after a throw.
    void readsHeaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("fails");

        // Real files from Qt's encoders.
        const QByteArray baseline = encode(picture(800, 600, QImage::Format_RGB32), "jpeg");
        const QByteArray progressive = encode(picture(800, 600, QImage::Format_RGB32), "jpeg", true);
        // Without the progressive frame marker, the "jpeg progressive" row would only repeat the
        // baseline case.
        QVERIFY2(progressive.contains("\xFF\xC2"), "the encoder wrote no progressive frame");
        QTest::newRow("jpeg baseline") << write("base.jpg", baseline) << 2 << 800 << 600 << 24 << false;
        QTest::newRow("jpeg progressive") << write("prog.jpg", progressive) << 2 << 800 << 600 << 24 << false;
        QTest::newRow("jpeg greyscale")
            << write("grey.jpg", encode(picture(320, 240, QImage::Format_Grayscale8), "jpeg")) << 2 << 320
            << 240 << 8 << false;
        // The reader must find the start of image after 100 bytes of junk, not only at offset
        // zero.
        QTest::newRow("jpeg behind 100 bytes")
            << write("behind.bin", QByteArray(100, 'x') + baseline) << 2 << 800 << 600 << 24 << false;
        QTest::newRow("png colour") << write("rgb.png",
                                             encode(picture(300, 200, QImage::Format_RGB32), "png"))
                                    << 3 << 300 << 200 << 24 << false;
        QTest::newRow("png colour alpha")
            << write("argb.png", encode(picture(30, 20, QImage::Format_ARGB32), "png")) << 3 << 30 << 20 << 32
            << false;
        QTest::newRow("png palette") << write("pal.png",
                                              encode(picture(300, 200, QImage::Format_Indexed8), "png"))
                                     << 3 << 300 << 200 << 8 << false;
        QTest::newRow("png grey 16") << write("g16.png",
                                              encode(picture(7, 5, QImage::Format_Grayscale16), "png"))
                                     << 3 << 7 << 5 << 16 << false;
        QTest::newRow("bmp 24-bit") << write("rgb.bmp",
                                             encode(picture(640, 480, QImage::Format_RGB888), "bmp"))
                                    << 4 << 640 << 480 << 24 << false;
        QTest::newRow("gif logo") << QStringLiteral(":/images/logo.gif") << 1 << 100 << 86 << 7 << false;

        // Crafted heads.
        QTest::newRow("png grey alpha")
            << write("ga.png", pngHead(10, 20, 8, 4)) << 3 << 10 << 20 << 16 << false;
        // Depths here are bit depth times channels: grey with alpha at 8 bits is 16, colour at 16
        // bits is 48. A 4-bit palette image is still reported as 8.
        QTest::newRow("png colour 16-bit")
            << write("c16.png", pngHead(10, 20, 16, 2)) << 3 << 10 << 20 << 48 << false;
        QTest::newRow("png palette 4-bit")
            << write("p4.png", pngHead(10, 20, 4, 3)) << 3 << 10 << 20 << 8 << false;
        // Colour type 5 is no PNG colour type, so nothing is reported at all, and no exception is
        // thrown.
        QTest::newRow("png colour type 5")
            << write("c5.png", pngHead(300, 200, 8, 5)) << 0 << 0 << 0 << 0 << false;
        // Only the low 16 bits of each size are kept: 0x12345 becomes 0x2345 and 0x10002 becomes
        // 2.
        QTest::newRow("png low 16 bits of size")
            << write("big.png", pngHead(0x12345, 0x10002, 8, 0)) << 3 << 0x2345 << 2 << 8 << false;
        // A depth that cannot be computed throws. The type stays 3 while width, height and depth
        // are cleared.
        QTest::newRow("png depth overflow")
            << write("ovf.png", pngHead(300, 200, 64, 6)) << 3 << 0 << 0 << 0 << true;
        // The flags byte sets the depth: 0xF7 gives 8 and 0x80 gives 1, which fits the low three
        // bits plus one.
        QTest::newRow("gif F7") << write("f7.gif", gifHead(640, 480, 0xF7)) << 1 << 640 << 480 << 8 << false;
        QTest::newRow("gif 80") << write("80.gif", gifHead(1, 65535, 0x80)) << 1 << 1 << 65535 << 1 << false;
        // -100 read back as an unsigned 16-bit value is 65436 (65536 − 100); the sign is not
        // interpreted.
        QTest::newRow("bmp negative height")
            << write("neg.bmp", bmpHead(640, -100, 32)) << 4 << 640 << 65436 << 32 << false;
        // Two bytes are enough for a BMP type, with all sizes left at zero.
        QTest::newRow("BM alone") << write("bm.txt", "BM") << 4 << 0 << 0 << 0 << false;
        // Thirty-two components make a depth the reader refuses. The call throws after width and
        // height were already set.
        QTest::newRow("jpeg depth overflow")
            << write("ovf.jpg", jpegWithSofAt(20, 32)) << 2 << 800 << 600 << 0 << true;
        // A Huffman table segment (C4) lies among the frame marker codes but is skipped. The
        // following C1 frame gives width 9 and height 7.
        QTest::newRow("jpeg huffman table is no frame")
            << write("dht.jpg", QByteArray("\xFF\xD8\xFF\xC4", 4) + be16(4) + QByteArray(2, '\0') +
                                    "\xFF\xC1" + be16(11) + char(8) + be16(7) + be16(9) + char(1))
            << 2 << 9 << 7 << 8 << false;

        // Extra FF bytes before a marker are padding and must be stepped over.
        QTest::newRow("jpeg fill bytes before a frame")
            << write("fill.jpg", QByteArray("\xFF\xD8\xFF\xFF\xFF\xC0", 6) + be16(11) + char(8) + be16(5) +
                                     be16(6) + char(3))
            << 2 << 6 << 5 << 24 << false;
        // A skipped segment lands on its own last byte, so a final FF there opens the next marker.
        QTest::newRow("segment ending in FF")
            << write("segff.jpg", QByteArray("\xFF\xD8\xFF\xFE", 4) + be16(4) + QByteArray("\0\xFF\xC0", 3) +
                                      be16(17) + char(8) + be16(3) + be16(4) + char(1))
            << 2 << 4 << 3 << 8 << false;
        // A frame marker with no start of image before it is ignored, so every value stays 0.
        QTest::newRow("frame marker without start of image")
            << write("nosoi.bin", QByteArray(65524, '\0') + "\xFF\xC0" + be16(17) + char(8) + be16(3) +
                                      be16(4) + char(1) + QByteArray(4, '\0'))
            << 0 << 0 << 0 << 0 << false;

        // The bounds of the search and of the walk.
        QTest::newRow("frame at the last walked position")
            << write("sof65524.jpg", jpegWithSofAt(65524)) << 2 << 800 << 600 << 24 << false;
        // Position 65524 is the last one at which the walk still finds a frame. One byte further,
        // or behind a segment that runs past that point, nothing is found.
        QTest::newRow("frame one beyond")
            << write("sof65525.jpg", jpegWithSofAt(65525)) << 0 << 0 << 0 << 0 << false;
        QTest::newRow("frame behind a large segment")
            << write("sof70000.jpg", jpegWithSofAt(70000)) << 0 << 0 << 0 << 0 << false;
        // A start of image at offset 65522 is still found, while the next row places it at 65524,
        // where it is no longer looked for.
        QTest::newRow("start of image at the search's end")
            << write("soi65522.bin", QByteArray(65522, '\0') + "\xFF\xD8\xFF\xC0" + be16(17) + char(8) +
                                         be16(3) + be16(4) + char(1) + QByteArray(10, '\0'))
            << 2 << 4 << 3 << 8 << false;
        QTest::newRow("start of image past the walk")
            << write("soi65524.bin", QByteArray(65524, '\0') + "\xFF\xD8\xFF\xC0" + QByteArray(20, '\x01'))
            << 0 << 0 << 0 << 0 << false;

        // Nothing to recognise.
        QTest::newRow("empty file") << write("empty.jpg", QByteArray()) << 0 << 0 << 0 << 0 << false;
        QTest::newRow("text file") << write("text.gif", "Dear diary, today we saw a turtle.\n") << 0 << 0 << 0
                                   << 0 << false;
        QTest::newRow("missing file") << m_dir.filePath("missing.jpg") << 0 << 0 << 0 << 0 << false;
        // Opening a folder throws rather than being reported as an unrecognised file.
        QTest::newRow("a folder cannot be read") << m_dir.path() << 0 << 0 << 0 << 0 << true;
    }

    void readsHeaders()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, depth);
        QFETCH(bool, fails);
        ReadImageDetails details;
        bool failed = false;
        // Only ImageReadError is caught; any other exception escapes and fails the row.
        try {
            details.ReadImageInfo(path);
        } catch (const ImageReadError&) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(details.ImageType(), type);
        QCOMPARE(details.Width(), width);
        QCOMPARE(details.Height(), height);
        // Depth is cast to int so the comparison works on whatever type Depth returns.
        QCOMPARE(int(details.Depth()), depth);
    }

    void missingFileIsNotCreated()
    {
        const QString path = m_dir.filePath("never.jpg");
        // Reading a missing path must neither throw nor create the file.
        ReadImageDetails().ReadImageInfo(path);
        QVERIFY(!QFile::exists(path));
    }

    void secondCallReplacesTheFirst()
    {
        ReadImageDetails details;
        details.ReadImageInfo(write("first.gif", gifHead(640, 480, 0xF7)));
        QCOMPARE(details.ImageType(), 1);
        details.ReadImageInfo(write("second.txt", "plain words"));
        QCOMPARE(details.ImageType(), 0);
        QCOMPARE(details.Width(), 0);
        QCOMPARE(details.Height(), 0);
        QCOMPARE(int(details.Depth()), 0);
        // A failing call clears what the one before found, too.
        details.ReadImageInfo(write("third.bmp", bmpHead(9, 9, 24)));
        QCOMPARE(details.ImageType(), 4);
        // A folder path throws, and the throw must still clear the type and sizes set by the BMP
        // before it.
        QVERIFY_THROWS_EXCEPTION(ImageReadError, details.ReadImageInfo(m_dir.path()));
        QCOMPARE(details.ImageType(), 0);
        QCOMPARE(details.Width(), 0);
    }

    // Each seed of the fuzzing corpus, with the result it must give.
    void replaysTheSeedCorpus_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QList<int>>("expected");
        // Rows come from expected.txt: a seed's file name followed by five integers (type, width,
        // height, depth and a 0 or 1 failure flag).
        const QDir corpus(QStringLiteral(AMBRIX_TEST_DATA "/imageheader/corpus"));
        QFile list(QStringLiteral(AMBRIX_TEST_DATA "/imageheader/expected.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList listed;
        while (!list.atEnd()) {
            // simplified() collapses whitespace runs, so fields may be aligned freely. Lines
            // without exactly six fields, or starting with '#', are skipped.
            const QStringList f = QString::fromUtf8(list.readLine()).simplified().split(QLatin1Char(' '));
            if (f.size() != 6 || f.first().startsWith(QLatin1Char('#')))
                continue;
            listed << f.at(0);
            QList<int> expected;
            for (int i = 1; i < 6; ++i)
                expected << f.at(i).toInt();
            QTest::newRow(qPrintable(f.at(0))) << corpus.filePath(f.at(0)) << expected;
        }
        // Every seed has its expected result.
        listed.sort();
        // Comparing the sorted names with the folder's listing fails the data function for a seed
        // with no expected line, and for a line naming no file.
        QCOMPARE(corpus.entryList(QDir::Files, QDir::Name), listed);
    }

    void replaysTheSeedCorpus()
    {
        QFETCH(QString, seed);
        QFETCH(QList<int>, expected);
        QFile f(seed);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Through the file and straight from memory: both must agree.
        ReadImageDetails fromFile;
        ReadImageDetails fromMemory;
        bool fileFailed = false;
        bool memoryFailed = false;
        try {
            fromFile.ReadImageInfo(seed);
        } catch (const ImageReadError&) {
            fileFailed = true;
        }
        try {
            // The same bytes are fed straight to ReadImageHeader, so reading through a file and
            // parsing a buffer are held to one expected list.
            fromMemory.ReadImageHeader(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       bytes.size());
        } catch (const ImageReadError&) {
            memoryFailed = true;
        }
        for (const ReadImageDetails* d : {&fromFile, &fromMemory}) {
            // The failure flag becomes 0 or 1 so it sits in the same list as the expected values.
            const QList<int> got = {d->ImageType(), d->Width(), d->Height(), int(d->Depth()),
                                    int(d == &fromFile ? fileFailed : memoryFailed)};
            QCOMPARE(got, expected);
        }
    }
};

// No GUI application is needed: QImage and its writers run without a window system.
QTEST_GUILESS_MAIN(TestImageHeader)
#include "test_imageheader.moc"
