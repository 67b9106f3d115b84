#include "store/RecordStore.h"
#include "store/AppState.h"
#include "store/FileReplace.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void WriteAllToFile(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw StoreError(SQLITE_IOERR, SystemReason(n < 0 ? errno : ENOSPC));
        data += n;
        size -= n;
    }
}

void ReportProgress(const std::function<bool(qint64, qint64)>& progress, qint64 done, qint64 total)
{
    if (progress && !progress(done, total))
        throw StoreError(kCopyStopped, QStringLiteral("Stopped."));
}

namespace {
// Keeps the file as it was before a migration beside it, under
// "<name>.before-v<version>" (or a name of its own when that is taken). The
// copy is taken while the migration holds its write lock, so it is the
// state the migration starts from, and it is the user's alone like the
// records.
QString KeepCopyBeforeMigration(Database& db, int version)
{
    const QString target = db.path() + QStringLiteral(".before-v%1").arg(version);
    ReplacementFile copy(target, ReplacementFile::Mode::Private, ReplacementFile::Existing::Keep);
    QString why;
    try {
        if (!copy.open(&why))
            throw StoreError(SQLITE_CANTOPEN, why);
        WriteRecordsCopy(db, copy);
        if (!copy.commit(&why))
            throw StoreError(SQLITE_CANTOPEN, why);
    } catch (const StoreError& e) {
        throw StoreError(e.code(),
                         QT_TRANSLATE_NOOP("StoreError",
                                           "The records file was not brought up to date, because its "
                                           "copy \"%1\" could not be written: %2 Nothing was changed."),
                         {QDir::toNativeSeparators(target), e.message()});
    }
    return copy.target();
}

// Bytes 18 and 19 of the header are 2 in write-ahead-log mode. Read without
// a lock: a hint that costs no wait, acted on through the engine.
bool HeaderSaysLog(Database& db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    unsigned char version[2] = {};
    if (file->pMethods->xRead(file, version, 2, 18) != SQLITE_OK)
        return false;
    return version[0] == 2 || version[1] == 2;
}
} // namespace

QString DefaultDatabaseFileName()
{
    return QDir::separator() + QStringLiteral("ambrix.mdb");
}

QString RecordStorePath()
{
    AppState& s = appState();
    const QString name = s.DatabaseFileName.isEmpty() ? DefaultDatabaseFileName() : s.DatabaseFileName;
    return RecordsFolder() + name;
}

QString RecordsFolder()
{
    const AppState& s = appState();
    return s.DataFolder.isEmpty() ? s.ProgramFolder : s.DataFolder;
}

std::unique_ptr<Database> OpenRecordStore()
{
    auto db = std::make_unique<Database>(RecordStorePath(), Database::OpenMode::ReadWrite);
    // The records keep a rollback journal: in write-ahead-log mode committed
    // rows live in a side file that a copy of the records file alone misses.
    // A file that another program left in that mode is brought back; while
    // that program still has it open, the switch waits for a later open.
    if (HeaderSaysLog(*db)) {
        try {
            db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (const StoreError& e) {
            if (!e.busy())
                throw;
        }
    }
    // Every operation checks: a file restored or replaced since the last
    // operation may be of another version. A copy kept for a migration that
    // then failed is of a file left as it was: it goes again.
    QString copy;
    try {
        Schema::MigrateToCurrent(*db, [&](int from) { copy = KeepCopyBeforeMigration(*db, from); });
    } catch (...) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        throw;
    }
    return db;
}

void WriteRecordsCopy(Database& db, ReplacementFile& out, const std::function<bool(qint64, qint64)>& progress)
{
    const int fd = out.descriptor();
    if (db.scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal")) {
        // Another program keeps the file in write-ahead-log mode: its bytes
        // miss what the log holds, so the engine hands over the whole state
        // as this connection sees it, marked back as a rollback-journal file.
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(db.handle(), "main", &size, 0);
        if (!bytes)
            throw StoreError(SQLITE_NOMEM, QStringLiteral("The records could not be read into memory."));
        if (size > 19)
            bytes[18] = bytes[19] = 1;
        try {
            ReportProgress(progress, 0, size);
            WriteAllToFile(fd, reinterpret_cast<const char*>(bytes), size);
        } catch (...) {
            sqlite3_free(bytes);
            throw;
        }
        sqlite3_free(bytes);
        ReportProgress(progress, size, size);
        return;
    }
    // In rollback-journal mode the caller's transaction keeps every writer
    // out of the file. The bytes are read through the engine's own handle:
    // opening the file a second time would drop the engine's locks when
    // that descriptor closed.
    sqlite3_file* file = nullptr;
    db.check(sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
    if (!file || !file->pMethods)
        throw StoreError(SQLITE_ERROR, QStringLiteral("The records file is not open."));
    sqlite3_int64 size = 0;
    db.check(file->pMethods->xFileSize(file, &size));
    constexpr sqlite3_int64 kChunk = 4 * 1024 * 1024;
    QByteArray buffer(int(std::min(kChunk, qMax<sqlite3_int64>(size, 1))), Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        ReportProgress(progress, offset, size);
        const int n = int(std::min(kChunk, size - offset));
        db.check(file->pMethods->xRead(file, buffer.data(), n, offset));
        WriteAllToFile(fd, buffer.constData(), n);
        offset += n;
    }
}

void RemoveLeftovers()
{
    // Everything the program makes beside the records is named
    // ".<records name>." and something.
    const QFileInfo records(QFileInfo(RecordStorePath()).canonicalFilePath().isEmpty()
                                ? RecordStorePath()
                                : QFileInfo(RecordStorePath()).canonicalFilePath());
    RemoveLockedLeftovers(records.absolutePath(), ReplacementFile::TempPrefix(records.fileName()));
}

void PrepareRecordsFolder()
{
    const QString folder = RecordsFolder();
    auto refuse = [&](int err) {
        throw StoreError(SQLITE_CANTOPEN,
                         QT_TRANSLATE_NOOP("StoreError",
                                           "The folder \"%1\" for the records cannot be used: %2."),
                         {QDir::toNativeSeparators(folder), SystemReason(err)});
    };
    const QByteArray name = QFile::encodeName(folder);
    // Made by hand, level by level: QDir::mkpath gives no reason for a failure.
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent != folder && !QFileInfo::exists(parent) && !QDir().mkpath(parent))
            refuse(EACCES);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            refuse(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        refuse(ENOTDIR);
    }
    // The records hold names, dates of birth, addresses and medical flags:
    // the user's own data folder and the records file are the user's alone,
    // whatever the umask. A program folder is left as the user made it.
    const AppState& state = appState();
    if (!state.DataFolder.isEmpty() && state.DataFolder != state.ProgramFolder &&
        ::stat(name.constData(), &st) == 0 && st.st_uid == ::getuid())
        ::chmod(name.constData(), 0700);
    const QByteArray records = QFile::encodeName(RecordStorePath());
    if (::lstat(records.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(records.constData(), st.st_mode & 0700);
    if (::access(name.constData(), W_OK | X_OK) != 0)
        refuse(errno);
}

void CreateRecordStore(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw StoreError(17, QT_TRANSLATE_NOOP("StoreError", "The file \"%1\" already exists."), {path});
    // Built under a temporary name and put in place only when complete, so
    // that a failure never leaves a half-made records file under the real
    // name. The empty file is made here, the user's alone: the engine gives
    // its journal the same mode.
    ReplacementFile made(path, ReplacementFile::Mode::Private, ReplacementFile::Existing::Keep);
    QString why;
    if (!made.open(&why))
        throw StoreError(SQLITE_CANTOPEN,
                         QT_TRANSLATE_NOOP("StoreError", "Could not create the records file \"%1\": %2"),
                         {QDir::toNativeSeparators(path), why});
    {
        Database db(made.tempPath(), Database::OpenMode::ReadWrite);
        Schema::CreateCurrent(db);
    }
    if (!made.commit(&why) || made.target() != path) {
        if (made.target() != path)
            QFile::remove(made.target());
        throw StoreError(SQLITE_CANTOPEN,
                         QT_TRANSLATE_NOOP("StoreError", "Could not create the records file \"%1\": %2"),
                         {QDir::toNativeSeparators(path), why.isEmpty() ? SystemReason(EEXIST) : why});
    }
}

void EnsureRecordStore()
{
    const QString path = RecordStorePath();
    if (!QFileInfo::exists(path))
        CreateRecordStore(path);
}

qint64 CountStudents()
{
    auto db = OpenRecordStore();
    RecordSet rs(*db, QStringLiteral("SELECT count(*) FROM students"));
    if (!rs.eof())
        return rs.value(0).toLongLong();
    return 0;
}

QStringList SplitDateKey(const QString& key)
{
    return {key.mid(6, 2), key.mid(4, 2), key.left(4)};
}

QString DateKeyToDisplay(const QString& key, QChar separator)
{
    if (key.size() != 8)
        return SplitDateKey(key).join(separator);
    // The common case in one allocation: lists show this for every row.
    QString shown(10, Qt::Uninitialized);
    QChar* out = shown.data();
    const QChar* in = key.constData();
    out[0] = in[6];
    out[1] = in[7];
    out[2] = separator;
    out[3] = in[4];
    out[4] = in[5];
    out[5] = separator;
    std::copy(in, in + 4, out + 6);
    return shown;
}

QString TempFolderPath()
{
    QString p = QDir::tempPath();
    if (p.isEmpty())
        return QString(QDir::separator());
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}
