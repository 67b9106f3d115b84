#include "maintenance/StoreCopy.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "store/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Quote(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}


// The file that the records path leads to. A link to the records stays a
// link; the file it names is the one replaced, so the private folder must be
// on its file system.
QString RecordsTarget()
{
    const QString path = RecordStorePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString LeftoverPrefix()
{
    return QLatin1Char('.') + QFileInfo(RecordsTarget()).fileName() + QStringLiteral(".restore-");
}


// Kinds of failure that a backup's own contents cause: the file is not ours
// or is damaged. Anything else (a full disk, no memory, a stop) is reported.
bool BlamesTheBackup(int code)
{
    switch (code) {
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
    case SQLITE_SCHEMA:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

enum class ReadOutcome
{
    Copied,
    Missing,
    NotAFile,
};

// Reads source once, into dest. A FIFO or a device is never opened for
// reading in earnest: it would block or never end.
ReadOutcome ReadBackupOnce(const QString& source, const QString& dest, const CopyProgress& progress,
                           qint64* size, QDateTime* modified)
{
    const int in =
        ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadOutcome::Missing;
        throw StoreError(SQLITE_CANTOPEN,
                         QT_TRANSLATE_NOOP("StoreError", "The backup \"%1\" could not be read: %2"),
                         {QDir::toNativeSeparators(source), SystemReason(errno)});
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closeIn{in};
    struct stat st = {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return ReadOutcome::NotAFile;
    *modified =
        QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);

    const int out =
        ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        throw StoreError(SQLITE_IOERR, SystemReason(errno));
    Closer closeOut{out};
    const qint64 expected = qMax<qint64>(st.st_size, 1);
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        ReportProgress(progress, done, expected);
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreError(SQLITE_IOERR,
                             QT_TRANSLATE_NOOP("StoreError", "The backup \"%1\" could not be read: %2"),
                             {QDir::toNativeSeparators(source), SystemReason(errno)});
        if (n == 0)
            break;
        WriteAllToFile(out, buffer.constData(), n);
        done += n;
    }
    *size = done;
    return ReadOutcome::Copied;
}

// A connection on a file that came from outside: the schema it carries may
// have been written by anyone, so nothing in it runs with our functions and
// damaged pages are caught early.
void Distrust(Database& db)
{
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    db.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    db.exec(QStringLiteral("PRAGMA cell_size_check=ON"));
}

// The checks on the copy of the backup as it came. False: not ours.
bool LooksLikeOurs(Database& raw, qint64 size)
{
    // quick_check answers "ok" in one row, else a row per problem.
    Statement check(raw, QStringLiteral("PRAGMA quick_check"));
    if (!check.step() || check.text(0) != QLatin1String("ok") || check.step())
        return false;
    // A file cut short can pass the check when the missing bytes were
    // unused; a whole file is exactly as long as its pages.
    const qint64 pageSize = raw.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 pageCount = raw.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    if (pageSize <= 0 || size != pageSize * pageCount)
        return false;
    // Another program's mark: not ours, whatever its tables. No mark: a
    // records file made before the mark existed.
    const qint64 mark = raw.scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
    return mark == Schema::ApplicationId || mark == 0;
}

// Triggers and views of a backup are none of ours: they go before anything
// else runs on the copy, so that none of them can act.
void DropForeignObjects(Database& raw)
{
    QStringList drops;
    {
        Statement q(raw,
                    QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger','view') "
                                   "ORDER BY type='view'"));
        while (q.step())
            drops << QStringLiteral("DROP %1 IF EXISTS %2").arg(q.text(0).toUpper(), Quote(q.text(1)));
    }
    if (drops.isEmpty())
        return;
    Transaction tx(raw);
    for (const QString& drop : drops)
        raw.exec(drop);
    tx.commit();
}

bool HasOurTables(Database& raw)
{
    for (const QString& table : Schema::TableNames()) {
        const QVariant type = raw.scalar(
            QStringLiteral("SELECT type FROM sqlite_master WHERE name=?1 COLLATE NOCASE"), {table});
        if (type.toString() != QLatin1String("table"))
            return false;
        QSet<QString> have;
        Statement cols(raw, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table});
        while (cols.step())
            have.insert(cols.text(0).toLower());
        for (const QString& field : Schema::ColumnNames(table))
            if (!have.contains(field.toLower()))
                return false;
    }
    return true;
}

// Each table's ID counter, so that a new row gets an ID above every row the
// backup ever held. False when a counter is not a whole number within 32 bits.
bool ReadIdCounters(Database& raw, QHash<QString, qint64>* counters)
{
    if (raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'"))
            .toInt() == 0)
        return true;
    Statement q(raw, QStringLiteral("SELECT name, seq, typeof(seq) FROM sqlite_sequence"));
    while (q.step()) {
        const Schema::Table* table = Schema::FindTable(q.text(0));
        if (!table)
            continue;
        const QString& name = table->name;
        if (q.text(2) != QLatin1String("integer") || q.integer(1) < 0 || q.integer(1) > Schema::MaxId)
            return false;
        (*counters)[name] = qMax(counters->value(name), q.integer(1));
    }
    return true;
}

// Copies the backup's rows (attached as "src") into fresh, table by table,
// after checking every value against our fields. False: a value is not one
// that our records can hold.
bool CopyRows(Database& fresh, const QHash<QString, qint64>& counters, const CopyProgress& progress,
              qint64 doneBefore, qint64 total)
{
    const QStringList tables = Schema::TableNames();
    QHash<QString, qint64> rowCounts;
    qint64 allRows = 0;
    for (const QString& table : tables) {
        rowCounts[table] =
            fresh.scalar(QStringLiteral("SELECT count(*) FROM src.%1").arg(Quote(table))).toLongLong();
        allRows += rowCounts[table];
    }
    constexpr int kChunk = 5000;
    qint64 rowsDone = 0;
    Transaction tx(fresh);
    for (const QString& table : tables) {
        // The rules every value must keep are the schema's own, the ones a
        // migration of the records file checks.
        const Schema::Table* ours = Schema::FindTable(table);
        if (Schema::FirstRuleBreak(fresh, *ours, QStringLiteral("src")))
            return false;
        QStringList names;
        for (const Schema::Column& c : ours->columns)
            names << Quote(c.name);
        const QString from = QStringLiteral("src.%1").arg(Quote(table));
        const QString list = names.join(QLatin1Char(','));
        Statement insert(fresh, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3 WHERE ID > ?1 "
                                               "ORDER BY ID LIMIT %4")
                                    .arg(Quote(table), list, from)
                                    .arg(kChunk));
        qint64 last = 0;
        for (;;) {
            insert.reset();
            insert.bindIndex(1, last);
            while (insert.step()) {
            }
            const int added = fresh.changes();
            if (added == 0)
                break;
            rowsDone += added;
            // The chunk went in by ascending ID: its last row has the highest.
            last = fresh.lastInsertId();
            ReportProgress(progress, doneBefore + (total - doneBefore) * rowsDone / qMax<qint64>(allRows, 1), total);
        }
        if (fresh.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(Quote(table))).toLongLong() !=
            rowCounts.value(table))
            return false;
        const qint64 counter = counters.value(table, 0);
        if (counter > 0) {
            fresh.exec(QStringLiteral("UPDATE main.sqlite_sequence SET seq=max(seq, ?2) WHERE name=?1"),
                       {table, counter});
            if (fresh.changes() == 0)
                fresh.exec(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)"),
                           {table, counter});
        }
    }
    tx.commit();
    return true;
}

// Takes the engine's exclusive lock on the records file through the
// engine's own file handle, without reading a page of it: other connections
// (in this process or another) then keep out exactly as they would for a
// writer, however damaged the file is.
void LockExclusively(Database& db, sqlite3_file* file)
{
    QElapsedTimer waited;
    waited.start();
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        for (;;) {
            const int rc = file->pMethods->xLock(file, level);
            if (rc == SQLITE_OK)
                break;
            if ((rc & 0xff) != SQLITE_BUSY || waited.elapsed() > Database::BusyTimeoutMs) {
                file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
                db.check(rc);
            }
            QThread::msleep(10);
        }
    }
}

// The engine's answers for a records file it cannot read as one: the restore
// replaces such a file without keeping a copy.
bool IsDamage(int code)
{
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

QString KeptCopyPrefix(const QString& recordsName)
{
    return recordsName + QStringLiteral(".before-restore-");
}

// Removes the oldest copies kept before restores, leaving the newest
// kKeptRestoreCopies, the one just made always among them (whatever the
// clock did meanwhile). Only names of the exact form are touched.
void RemoveOlderKeptCopies(const QString& justMade)
{
    const QFileInfo made(justMade);
    const QString records = made.fileName().left(made.fileName().indexOf(QStringLiteral(".before-restore-")));
    const QRegularExpression form(QStringLiteral("^%1(\\d{8}-\\d{6})(?:\\.(\\d+))?$")
                                      .arg(QRegularExpression::escape(KeptCopyPrefix(records))));
    struct Kept
    {
        QString stamp;
        int number;
        QString name;
    };
    QVector<Kept> others;
    QDir folder(made.absolutePath());
    for (const QString& name : folder.entryList({KeptCopyPrefix(records) + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = form.match(name);
        if (m.hasMatch() && name != made.fileName())
            others.append({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), name});
    }
    std::sort(others.begin(), others.end(), [](const Kept& a, const Kept& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    for (int i = kKeptRestoreCopies - 1; i < others.size(); ++i)
        folder.remove(others.at(i).name);
}
} // namespace

// ---------------------------------------------------------------- Backup

void BackupRecordStore(const QString& dest, const CopyProgress& progress)
{
    auto source = OpenRecordStore();
    ReplacementFile copy(dest);
    QString why;
    auto refuse = [&](int code, const QString& reason) {
        throw StoreError(code, QT_TRANSLATE_NOOP("StoreError", "The backup \"%1\" could not be written: %2"),
                         {dest, reason});
    };
    if (!copy.open(&why))
        refuse(SQLITE_CANTOPEN, why);
    {
        // A read transaction: the copy is of one committed state, even while
        // another copy of the program writes.
        Transaction snapshot(*source, Transaction::Kind::Read);
        try {
            WriteRecordsCopy(*source, copy, progress);
        } catch (const StoreError& e) {
            if (e.code() == kCopyStopped)
                throw;
            refuse(e.code(), e.message());
        }
    }
    if (!copy.commit(&why))
        refuse(SQLITE_CANTOPEN, why);
}

// ---------------------------------------------------------------- Restore

PreparedRestore::~PreparedRestore()
{
    discard();
}

void PreparedRestore::discard()
{
    m_prepared.clear();
    if (m_folder.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    m_folder.clear();
    if (m_folderLock >= 0)
        ::close(m_folderLock);
    m_folderLock = -1;
}

BackupCheck PreparedRestore::prepare(const QString& backup, const CopyProgress& progress)
{
    discard();
    if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink())
        return BackupCheck::Missing;

    // The private folder, beside the records so that the finished file can
    // be renamed onto them, and locked so that a start of another copy of
    // the program does not take it for a leftover.
    const QFileInfo records(RecordsTarget());
    QByteArray name =
        QFile::encodeName(records.absolutePath() + QLatin1Char('/') + LeftoverPrefix()) + "XXXXXX";
    if (!::mkdtemp(name.data())) {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS)
            throw StoreError(SQLITE_READONLY,
                             QT_TRANSLATE_NOOP("StoreError",
                                               "The records cannot be restored: you may not write to the "
                                               "folder \"%1\". Nothing was changed."),
                             {QDir::toNativeSeparators(records.absolutePath())});
        throw StoreError(
            SQLITE_CANTOPEN,
            QT_TRANSLATE_NOOP("StoreError",
                              "The records cannot be restored into the folder \"%1\": %2. Nothing was "
                              "changed."),
            {QDir::toNativeSeparators(records.absolutePath()), SystemReason(err)});
    }
    m_folder = QFile::decodeName(name);
    m_folderLock = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderLock >= 0)
        ::flock(m_folderLock, LOCK_EX | LOCK_NB);

    try {
        const QString rawPath = m_folder + QStringLiteral("/backup");
        qint64 size = 0;
        // Reading counts for the first half of the bar, building for the second.
        const CopyProgress firstHalf = [&progress](qint64 done, qint64 total) {
            return !progress || progress(done, total * 2);
        };
        switch (ReadBackupOnce(backup, rawPath, firstHalf, &size, &m_backupModified)) {
        case ReadOutcome::Missing:
            discard();
            return BackupCheck::Missing;
        case ReadOutcome::NotAFile:
            discard();
            return BackupCheck::NotOurs;
        case ReadOutcome::Copied:
            break;
        }
        const qint64 total = qMax<qint64>(size, 1) * 2;

        QHash<QString, qint64> counters;
        const QString freshPath = m_folder + QLatin1Char('/') + records.fileName();
        bool ours = false;
        int fileVersion = 0;
        try {
            {
                Database raw(rawPath, Database::OpenMode::ReadWrite);
                Distrust(raw);
                ours = LooksLikeOurs(raw, size);
                if (ours) {
                    DropForeignObjects(raw);
                    fileVersion = Schema::Version(raw);
                    if (fileVersion > Schema::CurrentVersion)
                        ours = false;
                    else {
                        // An older backup is brought up to date in its copy,
                        // by the steps that bring the records file up to date.
                        Schema::MigrateToCurrent(raw);
                        ours = HasOurTables(raw) && ReadIdCounters(raw, &counters);
                    }
                }
            }
            if (ours) {
                CreateRecordStore(freshPath);
                Database fresh(freshPath, Database::OpenMode::ReadWrite);
                fresh.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
                fresh.exec(QStringLiteral("ATTACH ?1 AS src"), {rawPath});
                ours = CopyRows(fresh, counters, progress, total / 2, total);
                fresh.exec(QStringLiteral("DETACH src"));
                if (ours) {
                    Statement check(fresh, QStringLiteral("PRAGMA main.integrity_check"));
                    ours = check.step() && check.text(0) == QLatin1String("ok") && !check.step();
                }
                if (ours)
                    m_students =
                        fresh.scalar(QStringLiteral("SELECT count(*) FROM main.Students")).toLongLong();
            }
        } catch (const StoreError& e) {
            if (!BlamesTheBackup(e.code()))
                throw;
            ours = false;
        }
        if (fileVersion > Schema::CurrentVersion)
            throw StoreError(
                SQLITE_ERROR,
                QT_TRANSLATE_NOOP("StoreError",
                                  "The backup \"%1\" was written by a newer version of Ambrix (file "
                                  "version %2; this program knows versions up to %3). Please "
                                  "restore it with the newer program. Nothing was changed."),
                {QDir::toNativeSeparators(backup), QString::number(fileVersion),
                 QString::number(Schema::CurrentVersion)});
        if (!ours) {
            discard();
            return BackupCheck::NotOurs;
        }
        QFile::remove(rawPath);
        ReportProgress(progress, total, total);
        m_prepared = freshPath;
        return BackupCheck::Ok;
    } catch (...) {
        discard();
        throw;
    }
}

bool RecordsCanBeCopied()
{
    const QString target = RecordsTarget();
    if (!QFileInfo::exists(target))
        return false;
    try {
        Database db(target, Database::OpenMode::ReadWrite);
        Transaction read(db, Transaction::Kind::Read);
        return true;
    } catch (const StoreError& e) {
        // Anything else (busy, say) does not tell: the restore itself meets
        // it again and reports it.
        return !IsDamage(e.code());
    }
}

QString PreparedRestore::commit(KeepReplaced keep)
{
    if (m_prepared.isEmpty())
        throw StoreError(SQLITE_MISUSE, QStringLiteral("No backup was prepared for the restore."));
    const QString target = RecordsTarget();
    std::unique_ptr<Database> old;
    // Holds every other writer out from the copy to the replacement.
    std::unique_ptr<Transaction> hold;
    std::unique_ptr<ReplacementFile> copy;
    sqlite3_file* file = nullptr;
    if (QFileInfo::exists(target)) {
        old = std::make_unique<Database>(target, Database::OpenMode::ReadWrite);
        if (keep == KeepReplaced::Yes) {
            try {
                hold = std::make_unique<Transaction>(*old, Transaction::Kind::Write);
            } catch (const StoreError& e) {
                // Records the engine cannot read are replaced without a copy:
                // putting good ones in their place is what a restore is for.
                if (!IsDamage(e.code()))
                    throw;
            }
        }
        if (hold) {
            const QString name = KeptCopyPrefix(target) +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            copy = std::make_unique<ReplacementFile>(name, ReplacementFile::Mode::Private,
                                                     ReplacementFile::Existing::Keep);
            QString why;
            try {
                if (!copy->open(&why))
                    throw StoreError(SQLITE_CANTOPEN, why);
                WriteRecordsCopy(*old, *copy);
            } catch (const StoreError& e) {
                throw StoreError(
                    e.code(),
                    QT_TRANSLATE_NOOP("StoreError",
                                      "The records were not restored, because the copy \"%1\" of "
                                      "the records in use could not be written: %2 Nothing was "
                                      "changed."),
                    {QDir::toNativeSeparators(name), e.message()});
            }
        }
        old->check(sqlite3_file_control(old->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file));
        if (!file || !file->pMethods)
            throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The records file is not open."));
        LockExclusively(*old, file);
    }
    struct Unlock
    {
        sqlite3_file* file;
        ~Unlock()
        {
            if (file)
                file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
    } unlock{file};

    // A journal or log beside the records belongs to the file being
    // replaced; left there, the engine would play it into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = target + QLatin1String(suffix);
        if ((QFileInfo::exists(side) || QFileInfo(side).isSymLink()) && !QFile::remove(side))
            throw StoreError(SQLITE_CANTOPEN,
                             QT_TRANSLATE_NOOP("StoreError", "The file \"%1\" could not be removed."),
                             {QDir::toNativeSeparators(side)});
    }
    QString why;
    QString kept;
    if (copy) {
        if (!copy->commit(&why))
            throw StoreError(
                SQLITE_CANTOPEN,
                QT_TRANSLATE_NOOP("StoreError",
                                  "The records were not restored, because the copy \"%1\" of the "
                                  "records in use could not be written: %2 Nothing was changed."),
                {QDir::toNativeSeparators(copy->target()), why});
        kept = copy->target();
    }
    if (!ReplaceFile(m_prepared, target, &why)) {
        // The records it is a copy of are still in place.
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw StoreError(SQLITE_CANTOPEN,
                         QT_TRANSLATE_NOOP("StoreError", "The records file \"%1\" could not be replaced: %2"),
                         {QDir::toNativeSeparators(target), why});
    }
    m_prepared.clear();
    discard();
    if (!kept.isEmpty())
        RemoveOlderKeptCopies(kept);
    // Open windows read their records afresh; a form keeps what it loaded,
    // and its save then finds the card changed.
    emit changeNotifier().recordsReplaced();
    return kept;
}

BackupCheck CheckBackupFile(const QString& path)
{
    PreparedRestore restore;
    return restore.prepare(path);
}

void RestoreRecordStore(const QString& source)
{
    PreparedRestore restore;
    if (restore.prepare(source) != BackupCheck::Ok)
        throw StoreError(SQLITE_NOTADB, QT_TRANSLATE_NOOP("StoreError", "\"%1\" is not an Ambrix backup."),
                         {QDir::toNativeSeparators(source)});
    restore.commit();
}
