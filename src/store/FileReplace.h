#pragma once
// Files that replace others in one step: written under a temporary name
// beside the target, flushed to disk, given their final mode, then renamed
// onto it. Nothing here shows a message; failures carry the system's reason.

#include <QByteArray>
#include <QString>

// True when both names lead to the same file: the same text, the same
// canonical path (links, "..", letter case where the file system ignores
// it), or the same device and inode (hard links).
bool SameFile(const QString& a, const QString& b);
// True when path names the records file or one of the engine's side files
// beside it ("-journal", "-wal", "-shm"), in any spelling, whether the side
// file exists at the moment or not.
bool IsRecordStoreFile(const QString& path);

// An unused name for a temporary file in target's folder, so that a finished
// file can be renamed onto target in one step. It always fits the file
// system's limit on the length of a name, however long target's name is.
QString SiblingTempPath(const QString& target);
// Flushes temp to disk, gives it the mode target has (or, for a new file, the
// mode the user's umask gives a new file) and renames it onto target,
// replacing target; removes temp when that fails.
// errorCode, when given, receives the errno of a failure.
bool ReplaceFile(const QString& temp, const QString& target, QString* error, int* errorCode = nullptr);

// One output file in the making. Writers that need a path write to
// tempPath(); others use write(). Nothing appears under the target's name
// before commit() succeeds, and a file that is never committed leaves no
// temporary file behind.
class ReplacementFile
{
public:
    explicit ReplacementFile(const QString& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file (readable by the user alone while it is
    // being written). False with the reason when it cannot be created.
    bool open(QString* error);
    const QString& tempPath() const { return m_temp; }
    const QString& target() const { return m_target; }
    bool write(const QByteArray& bytes, QString* error);
    // Puts the finished file in place (see ReplaceFile).
    bool commit(QString* error);
    // Removes the temporary file.
    void discard();
    // The errno of the last failure.
    int lastError() const { return m_errno; }

private:
    QString m_target;
    QString m_temp;
    int m_fd = -1;
    bool m_done = false;
    int m_errno = 0;
};
