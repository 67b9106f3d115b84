#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
QString Reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool SameInode(const QString& a, const QString& b)
{
    struct stat sa = {};
    struct stat sb = {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

// Flushes the folder, so that the new name itself survives a power failure.
void SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

// A chosen name that is a link stands for the file it leads to, as it would
// for any program that opens it: that file is replaced, and the link stays.
static QString FollowLinks(const QString& path)
{
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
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
    const QString store = RecordStorePath();
    if (SameFile(chosen, store))
        return true;
    const QString path = FollowLinks(chosen);
    // A side file need not exist to be the engine's: compare its folder as a
    // file and its name as text.
    const QFileInfo named(path);
    const QFileInfo records(store);
    if (!SameFile(named.absolutePath(), records.absolutePath()))
        return false;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = records.fileName() + QLatin1String(suffix);
        if (named.fileName() == side || SameFile(path, records.absoluteFilePath() + QLatin1String(suffix)))
            return true;
    }
    return false;
}

QString SiblingTempPath(const QString& target)
{
    const QFileInfo info(FollowLinks(target));
    const QString folder = info.absolutePath();
    long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = 255;
    // "." + name + ".12345678.part": the name is shortened, at a whole
    // character, as far as the limit needs.
    constexpr int kAdded = 1 + 9 + 5;
    QString name = info.fileName();
    while (!name.isEmpty() && QFile::encodeName(name).size() + kAdded > limit)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    for (;;) {
        const QString temp = QStringLiteral(".%1.%2.part")
                                 .arg(name)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(temp);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
}

bool ReplaceFile(const QString& temp, const QString& target, QString* error, int* errorCode)
{
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(FollowLinks(target));
    auto fail = [&](int err) {
        if (error)
            *error = Reason(err);
        if (errorCode)
            *errorCode = err;
        QFile::remove(temp);
        return false;
    };
    // The bytes reach the disk before the name does: otherwise a power
    // failure just after the rename can leave an empty file under it.
    const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    // The finished file has the mode of the one it replaces, or the mode the
    // user gives new files; the temporary file was private while written.
    struct stat old = {};
    const mode_t mode = ::stat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode)
                            ? mode_t(old.st_mode & 07777)
                            : NewFileMode();
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    ::close(fd);
    // rename() replaces the target in one step: readers see the old file or
    // the new one, never a mixture.
    if (std::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(errno);
    SyncFolder(target);
    return true;
}

ReplacementFile::ReplacementFile(const QString& target) : m_target(target) {}

ReplacementFile::~ReplacementFile()
{
    if (!m_done)
        discard();
}

bool ReplacementFile::open(QString* error)
{
    m_temp = SiblingTempPath(m_target);
    // O_EXCL: never write through a link planted under the temporary name.
    m_fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_errno = errno;
        if (error)
            *error = Reason(m_errno);
        m_temp.clear();
        return false;
    }
    return true;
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
                *error = Reason(m_errno);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool ReplacementFile::commit(QString* error)
{
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        m_fd = -1;
        m_errno = errno;
        if (error)
            *error = Reason(m_errno);
        discard();
        return false;
    }
    m_fd = -1;
    m_done = ReplaceFile(m_temp, m_target, error, &m_errno);
    if (!m_done)
        m_temp.clear(); // ReplaceFile removed it
    return m_done;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
    m_done = true;
}
