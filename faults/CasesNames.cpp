// Names that change under a writer, and migrations killed half-way. A file
// is written under the name that was checked or not at all, whatever another
// process puts under that name meanwhile; a killed migration leaves the
// records as they were or wholly brought up to date, and nothing at the next
// start but complete copies of the old state.

#include "Faults.h"

#include "maintenance/StoreCopy.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "students/FieldFileTransfer.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Turns a records file of the current version into one as version 1 wrote it.
void MakeVersion1(const QString& path)
{
    // Only each table's ID-limit trigger and the version number are changed. The rows stay as they
    // are, so a digest of the rows taken afterwards still holds after a migration.
    Database db(path);
    for (const Schema::Table& t : Schema::Tables())
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_ID_limit").arg(t.name));
    db.exec(QStringLiteral("PRAGMA user_version=1"));
}

int VersionOf(const QString& path)
{
    // The file is opened read-only, so reading the version cannot itself change the file being
    // checked.
    Database db(path, Database::OpenMode::ReadOnly);
    return Schema::Version(db);
}
} // namespace

// The worker side: puts a link to target under dest and takes it away again,
// over and over, for seconds at most.
int SwapLinkWorker(const QString& dest, const QString& target, int seconds,
                   const std::function<void(const QString&)>& say)
{
    // The paths are turned into the local 8-bit form that the POSIX calls below take.
    const QByteArray to = QFile::encodeName(target);
    const QByteArray name = QFile::encodeName(dest);
    // The link is made under "<dest>.swap" and then renamed onto dest. Because rename replaces the
    // name in one step, dest goes straight from absent to a finished link, never to a half-made
    // one.
    const QByteArray staged = name + ".swap";
    QElapsedTimer timer;
    timer.start();
    // The parent waits for this line before it writes anything, so every write falls inside the
    // swapping loop.
    say(QStringLiteral("ready"));
    qint64 swaps = 0;
    while (timer.elapsed() < seconds * 1000) {
        ::unlink(staged.constData());
        if (::symlink(to.constData(), staged.constData()) == 0 && ::rename(staged.constData(), name.constData()) == 0)
            ++swaps;
        // A random pause of 0 to 299 microseconds after each step shifts the moments the link
        // appears and disappears relative to the writer's own steps.
        QThread::usleep(QRandomGenerator::global()->bounded(300));
        ::unlink(name.constData());
        QThread::usleep(QRandomGenerator::global()->bounded(300));
    }
    // Only swaps whose symlink and rename both succeeded are counted.
    say(QStringLiteral("swapped %1").arg(swaps));
    return 0;
}

// For each of the four writers, a worker keeps putting a link to the records file under the
// writer's output name. Each round checks that the records file still has its seeded bytes and is
// still a regular file.
CaseResult CaseFinalNameRace(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("R"), 200, 2000, 300);
    // The digest is taken once here. Every round of every writer is compared with it.
    const QByteArray records = FileDigest(pf.store());
    QTemporaryDir shared;
    const int rounds = Tries(o, 60, 6);
    // The name is the file placed in the shared folder. The function returns whether the writer
    // reports having written.
    struct Writer
    {
        const char* what;
        const char* name;
        std::function<bool(const QString&)> write;
    };
    const QList<Writer> writers = {
        {"backup", "backup.mdb",
         [](const QString& dest) {
             // A StoreError counts only as not written. The case judges the outcome by the records
             // file, not by whether a write was refused.
             try {
                 BackupRecordStore(dest);
                 return true;
             } catch (const StoreError&) {
                 return false;
             }
         }},
        {"workbook", "courses.xlsx",
         [](const QString& dest) {
             const QDate to = QDate::currentDate();
             return WriteCoursesCompletedWorkbook(dest, QStringLiteral("race"),
                                                  LoadSignOffs(to.addYears(-30), to, kAllInstructors)) ==
                    WorkbookResult::Saved;
         }},
        {"e-mail list", "emails.txt",
         [](const QString& dest) {
             QStringList addresses;
             {
                 // The inner block closes the store handle before the list file is written.
                 auto db = OpenRecordStore();
                 addresses = ReadEmailAddresses(*db);
             }
             QString error;
             return WriteEmailList(dest, addresses, &error);
         }},
        {"photo", "photo.jpg",
         [](const QString& dest) {
             try {
                 auto db = OpenRecordStore();
                 FieldToFile(*db, 1, dest);
                 return true;
             } catch (const std::exception&) {
                 return false;
             }
         }},
    };
    for (const Writer& w : writers) {
        const QString dest = shared.filePath(QLatin1String(w.name));
        // The worker's arguments are the program folder, the name to swap, the target (the records
        // file) and 600 seconds. That span outlasts the rounds, and the worker is killed at the
        // end of the loop.
        WorkerProcess swapper({QStringLiteral("swap-link"), pf.path(), dest, pf.store(), QStringLiteral("600")});
        // A writer whose swapper never reports ready is recorded as a problem and skipped.
        if (!swapper.waitFor(QStringLiteral("ready"))) {
            r.add(QStringLiteral("%1: the process that swaps the name did not start").arg(QLatin1String(w.what)));
            continue;
        }
        int written = 0;
        for (int i = 0; i < rounds; ++i) {
            // A refused write is counted only for the note. Refusing while the name is a link is
            // an allowed outcome.
            if (w.write(dest))
                ++written;
            const QString what = QStringLiteral("%1, round %2").arg(QLatin1String(w.what)).arg(i + 1);
            QString problem;
            // A changed digest means a write followed the link into the records file. A link or
            // non-file in its place means the records file itself was renamed over or replaced.
            if (FileDigest(pf.store()) != records)
                problem = what + QStringLiteral(": the records file changed");
            else if (QFileInfo(pf.store()).isSymLink() || !QFileInfo(pf.store()).isFile())
                problem = what + QStringLiteral(": the records file was replaced");
            r.add(problem);
        }
        // The swapper is stopped before the integrity check, so nothing renames files while the
        // check runs.
        swapper.kill();
        const QString integrity = Integrity(pf.store());
        if (integrity != QLatin1String("ok"))
            r.add(QStringLiteral("%1: integrity check: %2").arg(QLatin1String(w.what), integrity.left(200)));
        r.note(QStringLiteral("%1: %2 of %3 written while the name was swapped")
                   .arg(QLatin1String(w.what))
                   .arg(written)
                   .arg(rounds));
        // Whatever dest holds at the end is removed first, so Leftovers reports only other files
        // the writer left in the shared folder.
        QFile::remove(dest);
        const QStringList left = Leftovers(shared.path());
        if (!left.isEmpty())
            r.add(QStringLiteral("%1: left %2").arg(QLatin1String(w.what), left.join(QLatin1String(", "))));
    }
    return r;
}

// The worker side: brings the records up to date, then waits to be killed.
int MigrateWorker(const std::function<void(const QString&)>& say)
{
    // "ready" is sent before the store is opened, so the parent's random delay starts before the
    // migration does.
    say(QStringLiteral("ready"));
    try {
        // Opening the store is what brings the version-1 file up to date.
        OpenRecordStore();
        say(QStringLiteral("migrated"));
    } catch (const StoreError& e) {
        say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
    }
    // The worker never returns. It ends only by being killed, and the presence of a "migrated"
    // line tells whether the migration completed first.
    for (;;)
        QThread::sleep(1);
}

CaseResult CaseMigrationKilled(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("M"), 300, 20000, 300);
    MakeVersion1(pf.store());
    // The old bytes are restored before each try. The rows digest must hold whether or not a
    // migration ran.
    const QByteArray old = ReadAll(pf.store());
    const QByteArray rows = RecordsDigest(pf.store());

    // How long one migration takes here: the kills fall within it.
    QElapsedTimer timer;
    timer.start();
    // This timing migration runs on the same file. The loop rewrites the old bytes before every
    // try.
    OpenRecordStore();
    // The kill window is one and a half times the measured time, at least 20 ms. For example, 40
    // ms measured gives 60, and 10 ms gives 15, raised to 20.
    const int span = qMax(20, int(timer.elapsed() * 3 / 2));

    const int tries = Tries(o, 100, 8);
    int before = 0;
    for (int i = 0; i < tries; ++i) {
        // Everything in the folder, hidden files included, is removed so that copies or
        // temporaries from an earlier try cannot pass for this try's.
        const QStringList entries =
            QDir(pf.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            QFile::remove(QDir(pf.path()).filePath(e));
        // This restores the exact old bytes, and the next line sets owner-only permissions.
        WriteAll(pf.store(), old);
        ::chmod(QFile::encodeName(pf.store()).constData(), 0600);

        WorkerProcess w({QStringLiteral("migrate"), pf.path()});
        if (!w.waitFor(QStringLiteral("ready"))) {
            r.add(QStringLiteral("migration, try %1: the worker did not start").arg(i + 1));
            continue;
        }
        // The kill falls at a random moment between 0 and span milliseconds, inclusive.
        QThread::msleep(QRandomGenerator::global()->bounded(span + 1));
        w.kill();
        // A kill that lands just after "migrated" still counts as finished. Only the other tries
        // count as killed before the migration had finished.
        const bool finished = w.lines().contains(QStringLiteral("migrated"));
        if (!finished)
            ++before;

        const QString what = QStringLiteral("migration, try %1").arg(i + 1);
        QString problem;
        // Opening rolls back what the killed migration had begun.
        const QString integrity = Integrity(pf.store());
        // The version is read only from a file that passed the integrity check; otherwise it is
        // taken as -1.
        const int version = integrity == QLatin1String("ok") ? VersionOf(pf.store()) : -1;
        if (integrity != QLatin1String("ok"))
            problem = what + QStringLiteral(": integrity check: ") + integrity.left(200);
        else if (RecordsDigest(pf.store()) != rows)
            problem = what + QStringLiteral(": the rows changed");
        else if (version != 1 && version != Schema::CurrentVersion)
            problem = what + QStringLiteral(": the file is at version %1").arg(version);
        else if (finished && version != Schema::CurrentVersion)
            problem = what + QStringLiteral(": reported brought up to date, but is not");
        if (problem.isEmpty()) {
            // The next start sweeps and brings the records up to date.
            try {
                // The steps of the next start are run in the same order: sweep leftovers, then
                // open, which migrates.
                RemoveLeftovers();
                if (Schema::Version(*OpenRecordStore()) != Schema::CurrentVersion)
                    problem = what + QStringLiteral(": the next start did not bring it up to date");
            } catch (const StoreError& e) {
                problem = what + QStringLiteral(": the next start failed: ") + e.message();
            }
        }
        if (problem.isEmpty()) {
            // After the next start, the folder may hold only ambrix.mdb and copies whose names
            // start with "ambrix.mdb.before-v1". Each copy must equal the old bytes and have no
            // group or other permission bits; 0x0077 masks exactly those six.
            const QStringList left = QDir(pf.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                               QDir::NoDotAndDotDot);
            for (const QString& name : left) {
                if (name == QLatin1String("ambrix.mdb"))
                    continue;
                const QString path = QDir(pf.path()).filePath(name);
                if (!name.startsWith(QLatin1String("ambrix.mdb.before-v1")))
                    problem = what + QStringLiteral(": left %1 after the next start").arg(name);
                else if (ReadAll(path) != old)
                    problem = what + QStringLiteral(": the copy %1 is not the old file").arg(name);
                else if ((QFileInfo(path).permissions() & 0x0077) != 0)
                    problem = what + QStringLiteral(": the copy %1 is readable by others").arg(name);
                if (!problem.isEmpty())
                    break;
            }
            // The copy under the exact name must exist, because the file was brought up to date in
            // any case by this point.
            if (problem.isEmpty() && !left.contains(QStringLiteral("ambrix.mdb.before-v1")))
                problem = what + QStringLiteral(": brought up to date without a copy of the old state");
        }
        r.add(problem);
    }
    r.note(QStringLiteral("%1 of %2 kills fell before the migration had finished").arg(before).arg(tries));
    return r;
}
