#include "shell/ReadImageDetails.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

ImageReadError::ImageReadError(int code, const QString& message)
    : std::runtime_error(QStringLiteral("Error %1: %2").arg(code).arg(message).toStdString()), m_code(code),
      m_message(message)
{
}

namespace {
// The last position at which the start-of-image search tests, and the bound of
// the marker walk: a start-of-frame marker at p is read up to p + 9, so every
// read stays inside the header.
constexpr int kLastSearchPosition = 65524;
constexpr int kWalkEnd = 65525;
static_assert(kWalkEnd - 1 + 9 < int(ReadImageDetails::kHeaderSize));
static_assert(kLastSearchPosition + 2 < int(ReadImageDetails::kHeaderSize));

int word(const unsigned char* b, int high, int low)
{
    return b[high] * 256 + b[low];
}

bool isStartOfFrame(int m)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) are not frames.
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}
} // namespace

void ReadImageDetails::setDepth(int bits)
{
    if (bits > 255)
        throw ImageReadError(6, QStringLiteral("Overflow"));
    m_depth = quint8(bits);
}

void ReadImageDetails::ReadImageInfo(const QString& sFileName)
{
    m_width = m_height = m_depth = 0;
    m_type = NotRecognised;
    // Fixed size whatever the file holds; beyond its end the header is zero.
    std::vector<unsigned char> head(kHeaderSize, 0);
    // A missing file reads as zero bytes; it must not be created.
    if (QFile::exists(sFileName)) {
        QFile file(sFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ImageReadError(75, QStringLiteral("Path/File access error: %1").arg(file.errorString()));
        qint64 filled = 0;
        while (filled < qint64(kHeaderSize)) {
            const qint64 got =
                file.read(reinterpret_cast<char*>(head.data()) + filled, qint64(kHeaderSize) - filled);
            if (got < 0)
                throw ImageReadError(57, QStringLiteral("Device I/O error: %1").arg(file.errorString()));
            if (got == 0)
                break;
            filled += got;
        }
    }
    parse(head.data());
}

void ReadImageDetails::ReadImageHeader(const unsigned char* data, std::size_t size)
{
    m_width = m_height = m_depth = 0;
    m_type = NotRecognised;
    std::vector<unsigned char> head(kHeaderSize, 0);
    if (data)
        std::memcpy(head.data(), data, std::min(size, kHeaderSize));
    parse(head.data());
}

void ReadImageDetails::parse(const unsigned char* b)
{
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N') {
        m_type = Png;
        const int bitDepth = b[24];
        switch (b[25]) {
        case 0:
            setDepth(bitDepth);
            break;
        case 2:
            setDepth(bitDepth * 3);
            break;
        case 3:
            setDepth(8);
            break;
        case 4:
            setDepth(bitDepth * 2);
            break;
        case 6:
            setDepth(bitDepth * 4);
            break;
        default:
            m_type = NotRecognised;
        }
        if (m_type == Png) {
            // Low halves of the big-endian 32-bit sizes in the first chunk.
            m_width = word(b, 18, 19);
            m_height = word(b, 22, 23);
        }
    }
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        m_type = Gif;
        m_width = word(b, 7, 6);
        m_height = word(b, 9, 8);
        setDepth((b[10] & 7) + 1);
    }
    if (b[0] == 'B' && b[1] == 'M') {
        m_type = Bmp;
        // Low halves of the little-endian 32-bit sizes; a top-down bitmap's
        // negative height thus reads as a large positive number.
        m_width = word(b, 19, 18);
        m_height = word(b, 23, 22);
        setDepth(b[28]);
    }
    if (m_type != NotRecognised)
        return;

    // The start of image may follow other data anywhere in the header.
    int i = 0;
    while (i <= kLastSearchPosition && !(b[i] == 0xFF && b[i + 1] == 0xD8 && b[i + 2] == 0xFF))
        ++i;
    int p = i + 2;
    while (p < kWalkEnd) {
        if (b[p] == 0xFF && b[p + 1] != 0xFF) {
            const int m = b[p + 1];
            if (isStartOfFrame(m)) {
                m_type = Jpeg;
                m_height = word(b, p + 5, p + 6);
                m_width = word(b, p + 7, p + 8);
                setDepth(b[p + 9] * 8);
                return;
            }
            // Skip the segment by its length; this lands on its last byte.
            p += 1 + word(b, p + 2, p + 3);
        } else {
            ++p;
        }
    }
}
