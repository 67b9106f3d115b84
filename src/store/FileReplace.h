#pragma once
// Files that replace others in one step: written under a temporary name
// beside the target, flushed to disk, given their final mode, then renamed
// onto it. Nothing here shows a message; failures carry the system's reason.
//
// A file is written under the name that was checked, or not at all. The
// target's folder is held open from the check to the rename, the temporary
// file is made in it without following links, and just before the rename the
// name is checked again: still not the records file or one of its side files,
// and not a link that was not there when it was checked. The rename replaces
// the name itself; it never follows a link, so a link planted under the name
// at the last moment is what gets replaced, never the file it leads to.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

// The system's words for an errno value, for messages that give the reason.
QString SystemReason(int err);

// True when both names lead to the same file: the same text, the same
// canonical path (links, "..", letter case where the file system ignores
// it), or the same device and inode (hard links).
bool SameFile(const QString& a, const QString& b);
// True when path names the records file or one of the engine's side files
// beside it ("-journal", "-wal", "-shm"), in any spelling, whether the side
// file exists at the moment or not.
bool IsRecordStoreFile(const QString& path);

// One output file in the making. Writers that need a path write to
// writePath(); others use write(). Nothing appears under the target's name
// before commit() succeeds, and a file that is never committed leaves no
// temporary file behind.
class ReplacementFile
{
public:
    enum class Mode
    {
        // The mode of the file replaced, or what the user's umask gives a
        // new file: the user chose where it goes.
        AsTheUserWould,
        // Readable and writable by the user alone (copies of the records
        // that the program makes by itself).
        Private,
    };
    enum class Existing
    {
        Replace,
        // A name that is taken is left alone: the file goes under the first
        // free name of "<target>.2", "<target>.3", ...
        Keep,
    };

    explicit ReplacementFile(const QString& target, Mode mode = Mode::AsTheUserWould,
                             Existing existing = Existing::Replace);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Checks the target's name, holds its folder and creates the temporary
    // file (readable by the user alone while it is being written). False
    // with the reason when the name is refused or the file cannot be created.
    bool open(QString* error);
    // A path that leads to the temporary file itself for as long as it is
    // open, whatever happens to the names in its folder meanwhile.
    QString writePath() const;
    // The temporary file's name, for the engine, which makes side files
    // beside it: only in a folder that is the user's own.
    QString tempPath() const { return m_folderPath + QLatin1Char('/') + QFile::decodeName(m_tempName); }
    // The open temporary file, for writers that work on a descriptor.
    int descriptor() const { return m_fd; }
    // The name the file was (or will be) put under.
    const QString& target() const { return m_target; }
    // The temporary file's name, for sweeping leftovers: "." + the target's
    // name + ".<hex>.part".
    static QString TempPrefix(const QString& targetFileName);
    bool write(const QByteArray& bytes, QString* error);
    // Puts the finished file in place.
    bool commit(QString* error);
    // Removes the temporary file.
    void discard();
    // The errno of the last failure.
    int lastError() const { return m_errno; }

private:
    bool fail(int err, const QString& reason, QString* error);
    bool recheck(QString* error);
    bool renameIntoPlace(QString* error);

    QString m_target;
    Mode m_mode;
    Existing m_existing;
    QString m_folderPath;
    QByteArray m_name;      // the target's name in its folder
    QByteArray m_tempName;  // the temporary file's name in the same folder
    int m_folder = -1;
    int m_fd = -1;
    // What the target's name was when checked: nothing, or this inode (a
    // link's own inode when it was a link).
    bool m_existed = false;
    bool m_wasLink = false;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_done = false;
    int m_errno = 0;
};

// Puts a finished file that the program made in a private folder of its own
// (the restore's fresh records) onto target, readable by the user alone.
bool ReplaceFile(const QString& temp, const QString& target, QString* error);

// Removes the files and folders beside the records whose names start with
// prefix, except those that a running operation holds locked (ReplacementFile
// and the restore lock what they are making).
void RemoveLockedLeftovers(const QString& folder, const QString& prefix);
