#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

bool StatPath(const QString& path, struct stat* st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

bool SameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameInode(const QString& a, const QString& b)
{
    struct stat sa = {};
    struct stat sb = {};
    return StatPath(a, &sa) && StatPath(b, &sb) && SameInode(sa, sb);
}

// The mode a new file gets: 0666 less the umask. The umask is read from the
// kernel rather than set and restored, which would race other threads.
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

// Whether name in the open folder (at folderPath) is the records file or
// one of its side files: by its folder and name (a side file need not exist
// to be the engine's), or as a link or a second name of one of them.
bool NamesRecords(int folder, const QString& folderPath, const QByteArray& name, int depth = 0)
{
    const QString store = RecordStorePath();
    const QString canonical = QFileInfo(store).canonicalFilePath();
    struct stat held = {};
    if (::fstat(folder, &held) != 0)
        return false;
    for (const QString& records : {store, canonical}) {
        if (records.isEmpty())
            continue;
        const QFileInfo info(records);
        struct stat recordsFolder = {};
        if (!StatPath(info.absolutePath(), &recordsFolder) || !SameInode(held, recordsFolder))
            continue;
        const QByteArray base = QFile::encodeName(info.fileName());
        if (name == base)
            return true;
        for (const char* suffix : kSideSuffixes)
            if (name == base + suffix)
                return true;
    }
    struct stat named = {};
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(named.st_mode)) {
        // A link to a side file that does not exist yet leads nowhere by
        // inode: follow it by name.
        const QString linked =
            QFileInfo(folderPath + QLatin1Char('/') + QFile::decodeName(name)).symLinkTarget();
        if (!linked.isEmpty() && depth < 40) {
            const QFileInfo info(linked);
            const int next = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next >= 0) {
                const bool records =
                    NamesRecords(next, info.absolutePath(), QFile::encodeName(info.fileName()), depth + 1);
                ::close(next);
                if (records)
                    return true;
            }
        }
    }
    if (::fstatat(folder, name.constData(), &named, 0) != 0)
        return false;
    struct stat records = {};
    if (StatPath(store, &records) && SameInode(named, records))
        return true;
    for (const char* suffix : kSideSuffixes)
        if (StatPath(store + QLatin1String(suffix), &records) && SameInode(named, records))
            return true;
    return false;
}

QString NameRefusal()
{
    return QCoreApplication::translate("FileReplace",
                                       "the name leads to the program's records file, which cannot be "
                                       "written over. Nothing was written.");
}

// A temporary name in the folder for name, within the file system's limit
// on the length of a name however long name is.
QByteArray TempNameFor(int folder, const QString& name)
{
    long limit = ::fpathconf(folder, _PC_NAME_MAX);
    if (limit <= 0)
        limit = 255;
    // "." + name + ".12345678.part": the name is shortened, at a whole
    // character, as far as the limit needs.
    constexpr int kAdded = 1 + 9 + 5;
    QString shortened = name;
    while (!shortened.isEmpty() && QFile::encodeName(shortened).size() + kAdded > limit)
        shortened.chop(shortened.size() >= 2 && shortened.at(shortened.size() - 1).isLowSurrogate() ? 2 : 1);
    return QFile::encodeName(ReplacementFile::TempPrefix(shortened)) +
           QByteArray::number(QRandomGenerator::global()->generate() | 0x10000000u, 16) + ".part";
}

} // namespace

QString SystemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    if (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath())
        return true;
    return SameInode(a, b);
}

bool IsRecordStoreFile(const QString& chosen)
{
    const QFileInfo info(chosen);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return SameFile(chosen, RecordStorePath());
    const bool records = NamesRecords(folder, info.absolutePath(), QFile::encodeName(info.fileName()));
    ::close(folder);
    return records;
}

// ---------------------------------------------------------------- ReplacementFile

ReplacementFile::ReplacementFile(const QString& target, Mode mode, Existing existing)
    : m_target(target), m_mode(mode), m_existing(existing)
{
}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
    if (m_folder >= 0)
        ::close(m_folder);
}

QString ReplacementFile::TempPrefix(const QString& targetFileName)
{
    return QLatin1Char('.') + targetFileName + QLatin1Char('.');
}

bool ReplacementFile::fail(int err, const QString& reason, QString* error)
{
    m_errno = err;
    if (error)
        *error = reason.isEmpty() ? SystemReason(err) : reason;
    discard();
    return false;
}

bool ReplacementFile::open(QString* error)
{
    const QFileInfo info(m_target);
    m_name = QFile::encodeName(info.fileName());
    m_folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return fail(errno, {}, error);
    m_folderPath = info.absolutePath();
    // A file kept under a name of its own replaces nothing, the records
    // included; any other must not land on them.
    if (m_existing == Existing::Replace && NamesRecords(m_folder, m_folderPath, m_name))
        return fail(EEXIST, NameRefusal(), error);
    struct stat st = {};
    if (::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        m_existed = true;
        m_wasLink = S_ISLNK(st.st_mode);
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    } else if (errno != ENOENT) {
        return fail(errno, {}, error);
    }
    for (int tries = 0; tries < 100; ++tries) {
        m_tempName = TempNameFor(m_folder, info.fileName());
        // O_EXCL and O_NOFOLLOW: never write through a link planted under
        // the temporary name.
        m_fd = ::openat(m_folder, m_tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int err = errno;
        m_tempName.clear();
        return fail(err, {}, error);
    }
    // Held while the file is made, so that a sweep of leftovers at another
    // copy's start leaves it alone.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    return true;
}

QString ReplacementFile::writePath() const
{
    if (m_fd < 0)
        return {};
    const QString viaDescriptor = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    if (QFileInfo(viaDescriptor).exists())
        return viaDescriptor;
    return tempPath();
}

bool ReplacementFile::write(const QByteArray& bytes, QString* error)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n < 0 ? errno : ENOSPC;
            if (error)
                *error = SystemReason(m_errno);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The name as it is now against the name as it was checked.
bool ReplacementFile::recheck(QString* error)
{
    if (m_existing == Existing::Replace && NamesRecords(m_folder, m_folderPath, m_name))
        return fail(EEXIST, NameRefusal(), error);
    struct stat st = {};
    const bool exists = ::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(st.st_mode) && !(m_existed && m_wasLink && st.st_dev == m_dev && st.st_ino == m_ino))
        return fail(EEXIST,
                    QCoreApplication::translate("FileReplace",
                                                "the name was replaced by a link while the file was "
                                                "being written. Nothing was written."),
                    error);
    // The temporary file must still be the one written: in a folder that
    // others may write to, the name could now lead elsewhere.
    struct stat temp = {};
    struct stat written = {};
    if (::fstatat(m_folder, m_tempName.constData(), &temp, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(m_fd, &written) != 0 || !SameInode(temp, written))
        return fail(ENOENT,
                    QCoreApplication::translate("FileReplace",
                                                "the file being written was moved or removed by someone "
                                                "else. Nothing was written."),
                    error);
    return true;
}

bool ReplacementFile::renameIntoPlace(QString* error)
{
    if (m_existing == Existing::Replace) {
        // renameat() replaces the name in one step: readers see the old file
        // or the new one, never a mixture, and a link under the name is
        // itself replaced, never followed.
        if (::renameat(m_folder, m_tempName.constData(), m_folder, m_name.constData()) != 0)
            return fail(errno, {}, error);
        return true;
    }
    const QString base = m_target;
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? base : base + QStringLiteral(".%1").arg(n);
        const QByteArray name = QFile::encodeName(QFileInfo(candidate).fileName());
        // A hard link never replaces anything; the temporary name then goes.
        if (::linkat(m_folder, m_tempName.constData(), m_folder, name.constData(), 0) == 0) {
            ::unlinkat(m_folder, m_tempName.constData(), 0);
            m_target = candidate;
            m_name = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno, {}, error);
    }
    return fail(EEXIST, {}, error);
}

bool ReplacementFile::commit(QString* error)
{
    if (m_fd < 0)
        return fail(EBADF, {}, error);
    // The finished file has the mode of the one it replaces, or the mode the
    // user gives new files; the temporary file was private while written.
    mode_t mode = 0600;
    if (m_mode == Mode::AsTheUserWould) {
        struct stat old = {};
        mode = ::fstatat(m_folder, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)
                   ? mode_t(old.st_mode & 07777)
                   : NewFileMode();
    }
    // The bytes reach the disk before the name does: otherwise a power
    // failure just after the rename can leave an empty file under it.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0)
        return fail(errno, {}, error);
    if (!recheck(error) || !renameIntoPlace(error))
        return false;
    m_tempName.clear();
    ::close(m_fd);
    m_fd = -1;
    // The new name itself must survive a power failure too.
    ::fsync(m_folder);
    m_done = true;
    return true;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    m_tempName.clear();
    m_done = true;
}

// ---------------------------------------------------------------- the rest

bool ReplaceFile(const QString& temp, const QString& target, QString* error)
{
    const QByteArray tempName = QFile::encodeName(temp);
    auto fail = [&](int err) {
        if (error)
            *error = SystemReason(err);
        QFile::remove(temp);
        return false;
    };
    const int fd = ::open(tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    ::close(fd);
    if (std::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void RemoveLockedLeftovers(const QString& folderPath, const QString& prefixText)
{
    const int folder = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    const QByteArray prefix = QFile::encodeName(prefixText);
    const QStringList names =
        QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : names) {
        const QByteArray name = QFile::encodeName(entry);
        if (!name.startsWith(prefix))
            continue;
        struct stat st = {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            ::unlinkat(folder, name.constData(), 0);
            continue;
        }
        const bool isFolder = S_ISDIR(st.st_mode);
        const int fd = ::openat(folder, name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            continue;
        // A running operation holds what it is making.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (isFolder)
                QDir(folderPath + QLatin1Char('/') + entry).removeRecursively();
            else
                ::unlinkat(folder, name.constData(), 0);
        }
        ::close(fd);
    }
    ::close(folder);
}
