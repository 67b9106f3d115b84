/*
 * Reads a picture file whole and checks that it exists, is a file, is not empty and is within the
 * size limit. Each refusal is a PictureFileError with a translated message for the user.
 * ReadPhotoFile pairs the checked bytes with the bare file name, PhotoToField stores both with one
 * UPDATE, and FileToField does the two in turn. FieldToFile reads the stored photo and writes it
 * out through a ReplacementFile, calling open, write and commit in that order. A student row that
 * is not there is reported as StudentGoneError, both going in and going out.
 */
#include "students/FieldFileTransfer.h"
#include "store/FileReplace.h"
#include "students/StudentRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The limit is shown in whole megabytes: 16777216 bytes divided by 1024*1024 gives "16 MB". Being
// [[noreturn]], it can end a branch without a return after it.
[[noreturn]] void tooLarge(const QString& name)
{
    throw PictureFileError(
        QCoreApplication::translate("FieldFileTransfer",
                                    "The file \"%1\" is larger than %2 MB, the largest photo that can be "
                                    "stored. Please choose a smaller picture.")
            .arg(name, QString::number(kMaxPictureFileBytes / (1024 * 1024))));
}
} // namespace

// The QString is kept as well, so message() gives back the text as it was given, without going
// through the narrow std::string.
PictureFileError::PictureFileError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QByteArray ReadPictureFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(path);
    if (!info.exists() || !info.isFile())
        throw PictureFileError(
            QCoreApplication::translate("FieldFileTransfer", "The file \"%1\" was not found.").arg(name));
    // Checked before reading, so that a huge file never comes into memory.
    if (info.size() > kMaxPictureFileBytes)
        tooLarge(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureFileError(
            QCoreApplication::translate("FieldFileTransfer", "The file \"%1\" could not be read: %2")
                .arg(name, file.errorString()));
    // Read at most one byte beyond the limit: the file may have grown since.
    const QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw PictureFileError(
            QCoreApplication::translate("FieldFileTransfer", "The file \"%1\" could not be read: %2")
                .arg(name, file.errorString()));
    // This catches a file that grew after the size check: asking for at most 16777217 bytes gets
    // one byte more than the limit, which is enough to tell.
    if (bytes.size() > kMaxPictureFileBytes)
        tooLarge(name);
    if (bytes.isEmpty())
        throw PictureFileError(
            QCoreApplication::translate("FieldFileTransfer",
                                        "The file \"%1\" is empty. Please choose a picture file.")
                .arg(name));
    return bytes;
}

void PhotoToField(Database& db, qint32 studentId, const PhotoFile& photo)
{
    db.exec(QStringLiteral("UPDATE Students SET photo = :photo, FileName = :FileName WHERE ID = :ID"),
            Params{{":photo", photo.bytes}, {":FileName", photo.fileName}, {":ID", studentId}});
    // No changed rows means that no student has this ID, since the UPDATE matched nothing.
    if (db.changes() == 0)
        throw StudentGoneError(studentId);
}

PhotoFile ReadPhotoFile(const QString& path)
{
    return PhotoFile{ReadPictureFile(path), QFileInfo(path).fileName()};
}

void FileToField(Database& db, qint32 studentId, const QString& path)
{
    PhotoToField(db, studentId, ReadPhotoFile(path));
}

void FieldToFile(Database& db, qint32 studentId, const QString& path)
{
    Statement st(db, QStringLiteral("SELECT photo FROM Students WHERE ID = :ID"), Params{{":ID", studentId}});
    if (!st.step())
        throw StudentGoneError(studentId);
    const QByteArray bytes = st.blob(st.column(QStringLiteral("photo")));
    // Written beside the target and renamed over it, so that a failed write
    // never leaves half a picture under the name.
    ReplacementFile file(path);
    QString why;
    // The calls stop at the first one that fails, and that call's reason in why becomes part of
    // the message.
    if (!file.open(&why) || !file.write(bytes, &why) || !file.commit(&why))
        throw PictureFileError(
            QCoreApplication::translate("FieldFileTransfer", "The file \"%1\" could not be written: %2")
                .arg(QDir::toNativeSeparators(path), why));
}
