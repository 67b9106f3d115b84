#pragma once
// Moves a picture file into a student's photo field and back out, byte for
// byte. The bytes are kept exactly as the file held them, whatever its format.

#include "store/Database.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The largest picture file accepted as a photo: 16 MiB. A passport photo is a
// few hundred kilobytes; the limit keeps a wrongly chosen file (a video, a disk
// image) out of memory and out of the records file. The size is checked before
// the file is read.
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;

// A picture file that cannot be taken: missing, unreadable, empty or too large.
// The message is meant for the user.
class PictureFileError : public std::runtime_error
{
public:
    explicit PictureFileError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads a picture file whole, after checking that it is neither empty nor
// larger than kMaxPictureFileBytes.
QByteArray ReadPictureFile(const QString& path);

// A picture file as it was read and checked when the user chose it: these
// bytes are what is stored, whatever happens to the file afterwards.
struct PhotoFile
{
    QByteArray bytes;
    QString fileName; // without its folder
};

// Reads and checks a chosen picture file, as ReadPictureFile does.
PhotoFile ReadPhotoFile(const QString& path);

// Stores the photo's bytes in the student's photo field and its name in
// FileName. Throws StoreError when the row is not there.
void PhotoToField(Database& db, qint32 studentId, const PhotoFile& photo);
// Reads the file at path (as ReadPhotoFile) and stores it as PhotoToField
// does. Throws PictureFileError for a file it cannot take.
void FileToField(Database& db, qint32 studentId, const QString& path);

// Writes the student's photo field to path, creating or replacing the file,
// so that the file holds exactly the bytes that were stored.
void FieldToFile(Database& db, qint32 studentId, const QString& path);
