#include "maintenance/StoreCopy.h"
#include "store/RecordStore.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Writes the bytes of the open records file to a new file at temp, from one
// consistent state: the caller holds a read transaction, which keeps every
// writer out of the file (it keeps a rollback journal, so a writer changes the
// file only under an exclusive lock). The bytes are read through SQLite's own
// handle: opening the file a second time would drop SQLite's locks when that
// descriptor closed.
void SnapshotToFile(Database& source, const QString& temp)
{
    sqlite3_file* file = nullptr;
    source.check(sqlite3_file_control(source.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
    if (!file || !file->pMethods)
        throw StoreError(SQLITE_ERROR, QStringLiteral("The records file is not open."));
    sqlite3_int64 size = 0;
    source.check(file->pMethods->xFileSize(file, &size));

    // O_EXCL: never write through a link planted under the temporary name.
    const int out =
        ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    auto fail = [&](int err) {
        if (out >= 0)
            ::close(out);
        throw StoreError(SQLITE_IOERR, QString::fromLocal8Bit(std::strerror(err)));
    };
    if (out < 0)
        fail(errno);
    constexpr sqlite3_int64 kChunk = 4 * 1024 * 1024;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(std::min(kChunk, size - offset));
        source.check(file->pMethods->xRead(file, buffer.data(), n, offset));
        for (int done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            done += int(w);
        }
        offset += n;
    }
    // On disk before it takes the chosen name.
    if (::fsync(out) != 0)
        fail(errno);
    if (::close(out) != 0)
        throw StoreError(SQLITE_IOERR, QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

void BackupRecordStore(const QString& dest)
{
    auto source = OpenRecordStore();
    const QString temp = SiblingTempPath(dest);
    try {
        {
            // A read transaction: the copy is of one committed state, even while
            // another copy of the program writes.
            Transaction snapshot(*source, Transaction::Kind::Read);
            try {
                SnapshotToFile(*source, temp);
            } catch (const StoreError& e) {
                throw StoreError(
                    e.code(),
                    QStringLiteral("The backup \"%1\" could not be written: %2").arg(dest, e.message()));
            }
        }
        QString why;
        if (!ReplaceFile(temp, dest, &why))
            throw StoreError(SQLITE_CANTOPEN,
                             QStringLiteral("The backup \"%1\" could not be written: %2").arg(dest, why));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

BackupCheck CheckBackupFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return BackupCheck::Missing;
    if (!info.isFile())
        return BackupCheck::NotOurs;
    try {
        Database db(path, Database::OpenMode::ReadOnly);
        // quick_check answers "ok" in one row, else a row per problem.
        Statement check(db, QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok") || check.step())
            return BackupCheck::NotOurs;
        // A file cut short can pass the check when the missing bytes were
        // unused; a whole file is exactly as long as its pages.
        const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 pageCount = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        if (pageSize <= 0 || info.size() != pageSize * pageCount)
            return BackupCheck::NotOurs;
        // Another program's mark: not ours, whatever its tables. No mark: a
        // records file made before the mark existed.
        const qint64 mark = db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
        if (mark != Schema::ApplicationId && mark != 0)
            return BackupCheck::NotOurs;
        // Marked or not, every table and field must be there.
        for (const QString& table : Schema::TableNames()) {
            QSet<QString> have;
            Statement cols(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
            while (cols.step())
                have.insert(cols.text(0).toLower());
            for (const QString& field : Schema::ColumnNames(table))
                if (!have.contains(field.toLower()))
                    return BackupCheck::NotOurs;
        }
        return BackupCheck::Ok;
    } catch (const StoreError& e) {
        // A file that another program holds locked may well be ours: say so
        // rather than calling it foreign.
        if (e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED)
            throw;
        return BackupCheck::NotOurs;
    }
}

void RestoreRecordStore(const QString& source)
{
    Database from(source, Database::OpenMode::ReadOnly);
    auto to = OpenRecordStore();
    from.copyInto(*to);
    // The copy brings the source's header along; the records file always
    // keeps a rollback journal beside it, never a write-ahead log.
    to->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}
