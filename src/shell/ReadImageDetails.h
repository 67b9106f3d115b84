#pragma once
// Tells from the head of a picture file alone whether it is a GIF, JPEG, PNG
// or BMP picture and what its width, height and colour depth are. Decodes no
// picture data, so a hostile file costs one read of at most 64 KiB.

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <stdexcept>

// A file that exists but cannot be read, or a depth beyond 255 bits. The
// properties keep what was set before the failure.
class ImageReadError : public std::runtime_error
{
public:
    ImageReadError(int code, const QString& message);
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

class ReadImageDetails
{
public:
    enum Type
    {
        NotRecognised = 0,
        Gif = 1,
        Jpeg = 2,
        Png = 3,
        Bmp = 4
    };
    // Only this many bytes of a file are ever looked at.
    static constexpr std::size_t kHeaderSize = 65536;

    // Replaces all four properties from the file's head. A missing or empty
    // file reads as zero bytes (nothing recognised); a file that cannot be
    // opened or read throws ImageReadError, as does a depth beyond 255.
    void ReadImageInfo(const QString& sFileName);
    // The same for bytes already in memory; bytes beyond kHeaderSize are ignored.
    void ReadImageHeader(const unsigned char* data, std::size_t size);

    qint32 Width() const { return m_width; }
    qint32 Height() const { return m_height; }
    quint8 Depth() const { return m_depth; }
    qint32 ImageType() const { return m_type; }

private:
    // head holds exactly kHeaderSize bytes.
    void parse(const unsigned char* head);
    void setDepth(int bits);

    qint32 m_width = 0;
    qint32 m_height = 0;
    quint8 m_depth = 0;
    qint32 m_type = NotRecognised;
};
