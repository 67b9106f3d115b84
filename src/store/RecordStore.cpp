#include "store/RecordStore.h"
#include "store/AppState.h"
#include "store/FileReplace.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {
// Keeps the file as it was before a migration beside it, under
// "<name>.before-v<version>". The copy is taken through the engine while the
// migration holds its write lock, so it is the state the migration starts
// from. It reads through a connection of its own: the engine refuses to copy
// from a connection that is in a write transaction.
void KeepCopyBeforeMigration(Database& db, int version)
{
    const QString target = db.path() + QStringLiteral(".before-v%1").arg(version);
    const QString temp = SiblingTempPath(target);
    try {
        {
            Database source(db.path(), Database::OpenMode::ReadOnly);
            Database copy(temp, Database::OpenMode::ReadWriteCreate);
            source.copyInto(copy);
        }
        QString why;
        if (!ReplaceFile(temp, target, &why))
            throw StoreError(14, why);
    } catch (const StoreError& e) {
        QFile::remove(temp);
        throw StoreError(e.code(),
                         QT_TRANSLATE_NOOP("StoreError",
                                           "The records file was not brought up to date, because its "
                                           "copy \"%1\" could not be written: %2 Nothing was changed."),
                         {QDir::toNativeSeparators(target), e.message()});
    }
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
            if (e.code() != SQLITE_BUSY && e.code() != SQLITE_LOCKED)
                throw;
        }
    }
    // Every operation checks: a file restored or replaced since the last
    // operation may be of another version.
    Schema::MigrateToCurrent(*db, [&](int from) { KeepCopyBeforeMigration(*db, from); });
    return db;
}

void CreateRecordStore(const QString& path)
{
    if (QFileInfo::exists(path))
        throw StoreError(17, QT_TRANSLATE_NOOP("StoreError", "The file \"%1\" already exists."), {path});
    // Build under a temporary name and rename, so that a failure never leaves
    // a half-made records file under the real name.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    try {
        Database db(temp, Database::OpenMode::ReadWriteCreate);
        Schema::CreateCurrent(db);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw StoreError(14, QT_TRANSLATE_NOOP("StoreError", "Could not create the records file \"%1\"."),
                         {path});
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

QString DateKeyToDisplay(const QString& key)
{
    if (key.size() != 8)
        return SplitDateKey(key).join(QLatin1Char('/'));
    // The common case in one allocation: lists show this for every row.
    QString shown(10, Qt::Uninitialized);
    QChar* out = shown.data();
    const QChar* in = key.constData();
    out[0] = in[6];
    out[1] = in[7];
    out[2] = QLatin1Char('/');
    out[3] = in[4];
    out[4] = in[5];
    out[5] = QLatin1Char('/');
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
