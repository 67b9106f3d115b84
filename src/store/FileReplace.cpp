#include "store/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString SiblingTempPath(const QString& target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool ReplaceFile(const QString& temp, const QString& target, QString* error)
{
    // The bytes reach the disk before the name does: otherwise a power
    // failure just after the rename can leave an empty file under it.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        QFile::remove(temp);
        return false;
    }
    ::close(fd);
    // rename() replaces the target in one step: readers see the old file or
    // the new one, never a mixture.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const int err = errno;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(err));
    QFile::remove(temp);
    return false;
}
