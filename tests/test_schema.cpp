// Versions of the records file: files and backups written by earlier versions
// come up to date, newer files are refused untouched, a failed step changes
// nothing; and IDs stop where the windows' 32-bit numbers stop.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "store/FileReplace.h"
#include "store/Schema.h"
#include "students/Student_Input.h"
#include "training/Course_Input.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

// Fails the test when the scripted dialogs were not all met, and uses the driver's own failure()
// text as the message.
#define VERIFY_DIALOGS(d) QVERIFY2((d).done(), qPrintable((d).failure()))

namespace {
// Folder of the fixtures written by version 1. The trailing slash lets callers add a bare file
// name, as kFixtures + fixture does.
const QString kFixtures = QStringLiteral(AMBRIX_TEST_DATA "/v1/");

// Returns the whole file, or an empty array when it cannot be opened. A missing file therefore
// compares equal to an empty one, which the dangling-link case relies on when it reads a target
// that was never written.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts a copy of a fixture where the program keeps its records file.
void UseAsRecordsFile(const TestEnv& env, const QString& fixture)
{
    // QFile::copy does not overwrite an existing file, so the records file TestEnv may already
    // hold is removed first. Without this, the copy would fail.
    QFile::remove(env.storePath());
    QVERIFY(QFile::copy(kFixtures + fixture, env.storePath()));
    // The copy carries the fixture's permissions. Owner read and write let the program open the
    // copy and migrate it in place.
    QVERIFY(QFile::setPermissions(env.storePath(), QFile::ReadOwner | QFile::WriteOwner));
}

// Every row of every table, sqlite_sequence included, as text.
QStringList Rows(const QString& path)
{
    // Opened read-only, so that listing the rows does not write to a file whose bytes other checks
    // compare.
    Database db(path, Database::OpenMode::ReadOnly);
    QStringList rows;
    // sqlite_sequence keeps the highest ID each AUTOINCREMENT table has given. Adding it makes a
    // comparison cover the next IDs as well as the records.
    QStringList tables = Schema::TableNames();
    tables << QStringLiteral("sqlite_sequence");
    for (const QString& table : tables) {
        // ORDER BY 1 sorts each table on its first column, so the list does not depend on storage
        // order. Each entry is the table name followed by every cell, all joined by '|'.
        Statement q(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
        while (q.step()) {
            QStringList cells{table};
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The file's tables, indexes and triggers as the engine keeps them.
QStringList Layout(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    QStringList items;
    // The sql column holds each object's CREATE text. Two files therefore compare equal only when
    // every table, index and trigger was made by the same statement. Ordering by type and name
    // makes the order in which they were created irrelevant.
    Statement q(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.step())
        items << q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2);
    return items;
}

// Reads the version through a plain read-only Database rather than OpenRecordStore. The fixture
// still reports 1 here before the store is opened.
int FileVersion(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    return Schema::Version(db);
}

// "?*" needs at least one character after "ambrix.mdb", so the records file itself is left out
// while "ambrix.mdb.before-v1" is listed. Hidden entries are included, and NoDotAndDotDot drops
// "." and "..".
QStringList SideFiles(const TestEnv& env)
{
    return QDir(env.folder())
        .entryList({QStringLiteral("ambrix.mdb?*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a fixture file and the first names it must show, in ID order, after the
    // migration.
    void olderFileComesUpToDate_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("students");
        // The accented name checks that text outside ASCII comes through the migration unchanged.
        QTest::newRow("records file of version 1")
            << "records-v1.mdb" << QStringList{"Jane", QStringLiteral("Élodie")};
        QTest::newRow("backup of version 1") << "backup-v1.mdb" << QStringList{"Jane"};
    }
    void olderFileComesUpToDate()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, students);
        // The records file of a TestEnv that no fixture replaces gives the layout a new file has.
        // The Layout check below compares against it.
        TestEnv fresh;
        TestEnv env;
        UseAsRecordsFile(env, fixture);
        const QStringList rowsBefore = Rows(env.storePath());
        // Confirms that the fixture really is version 1, so the checks that follow show a
        // migration took place.
        QCOMPARE(FileVersion(env.storePath()), 1);

        {
            // The block ends this handle before Rows and Layout read the file again.
            auto db = OpenRecordStore();
            QCOMPARE(Schema::Version(*db), Schema::CurrentVersion);
            // application_id is the SQLite header field that marks the kind of file. After the
            // migration it must hold Schema::ApplicationId.
            QCOMPARE(db->scalar(QStringLiteral("PRAGMA application_id")).toInt(), Schema::ApplicationId);
        }
        // The records are as they were, and the file is laid out as a new one is.
        QCOMPARE(Rows(env.storePath()), rowsBefore);
        // Equal layouts mean the migration produced exactly the statements a new file is created
        // with.
        QCOMPARE(Layout(env.storePath()), Layout(fresh.storePath()));
        QStringList names;
        // A second OpenRecordStore on the already migrated file must succeed. It must also add no
        // further copy, as the SideFiles check shows.
        Statement q(*OpenRecordStore(), QStringLiteral("SELECT First_Name FROM Students ORDER BY ID"));
        while (q.step())
            names << q.text(0);
        QCOMPARE(names, students);

        // The old state is kept beside it, once.
        const QString kept = env.storePath() + QStringLiteral(".before-v1");
        // OpenRecordStore has run twice by now, yet exactly one copy exists, named after the
        // version that was left.
        QCOMPARE(SideFiles(env), QStringList{QStringLiteral("ambrix.mdb.before-v1")});
        QCOMPARE(FileVersion(kept), 1);
        QCOMPARE(Rows(kept), rowsBefore);
        // The copy has the untouched fixture's layout, so it was taken before any migration step
        // ran.
        QCOMPARE(Layout(kept), Layout(kFixtures + fixture));
        // Another use of the store through CountStudents must leave the kept copy byte for byte as
        // it was.
        const QByteArray keptBytes = ReadBytes(kept);
        CountStudents();
        QCOMPARE(ReadBytes(kept), keptBytes);
    }

    void migratedFileKeepsGivingHigherIds()
    {
        TestEnv env;
        UseAsRecordsFile(env, QStringLiteral("records-v1.mdb"));
        // The fixture's third student was deleted: the next one is the fourth.
        auto db = OpenRecordStore();
        // The next ID comes from sqlite_sequence, which the migration carries over (Rows compares
        // it). Getting 4 rather than 3 shows that the freed third ID is not given again.
        QCOMPARE(seedStudent(*db), 4);
    }

    // Columns: the version written into the file, the StoreError code expected, and a phrase the
    // message must contain.
    void unreadableVersionIsRefusedUntouched_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        // CurrentVersion + 1 is the nearest version the program cannot read. The value 1000 checks
        // that far newer versions are handled the same way.
        QTest::newRow("newer version") << Schema::CurrentVersion + 1 << 1 << "written by a newer version";
        QTest::newRow("far newer version") << 1000 << 1 << "written by a newer version";
        // A user_version of 0 is what SQLite reports for a file that never set one.
        QTest::newRow("no version") << 0 << 26 << "not an Ambrix records file";
    }
    void unreadableVersionIsRefusedUntouched()
    {
        QFETCH(int, version);
        QFETCH(int, code);
        QFETCH(QString, says);
        TestEnv env;
        {
            // The block closes the handle, so the bytes taken below include the version just
            // written.
            auto db = env.open();
            seedStudent(*db);
            // Writes the version into the file header over the one the fresh file has.
            db->exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
        }
        const QByteArray before = ReadBytes(env.storePath());
        try {
            OpenRecordStore();
            // This line is reached only when OpenRecordStore returns; a refusal goes to the catch,
            // which checks the code and the wording.
            QFAIL("the file must be refused");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), code);
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("unchanged")), qPrintable(e.message()));
        }
        // A refusal leaves the file byte for byte as it was and puts no copy or other side file
        // beside it.
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(SideFiles(env), QStringList());

        // What the user meets: the error box when the program starts, again
        // at the next command, and a program that goes on.
        DialogDriver dialogs;
        // Two Ok answers are queued: one for the box raised at start, one for the box raised by
        // the Agencies command.
        dialogs.button(QMessageBox::Ok).button(QMessageBox::Ok);
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        VERIFY_DIALOGS(dialogs);
        for (const SeenDialog& seen : dialogs.seen()) {
            // Each box reads "Error <code>: ..."; for the newer-version rows that is "Error 1: ".
            QVERIFY2(seen.text.startsWith(QStringLiteral("Error %1: ").arg(code)), qPrintable(seen.text));
            QVERIFY(seen.text.contains(says));
        }
        // The file is still unchanged after both the start and a later command.
        QCOMPARE(ReadBytes(env.storePath()), before);
    }

    // Rows that break the rules of the version a migration would produce are
    // never carried into it: the file is refused as it is, neither written nor
    // copied, and the message says which row to look at.
    void olderFileBreakingTheRulesIsRefusedUntouched_data()
    {
        QTest::addColumn<QStringList>("sql"); // run on the version 1 fixture
        QTest::addColumn<QString>("table");
        // Kept as text because the message quotes it, as in "the row with ID 4294967297".
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("field");
        // Narrowed to 32 bits, this ID would read as student 1's.
        QTest::newRow("student ID past the limit")
            << QStringList{"INSERT INTO Students (ID, First_Name, photo) VALUES (4294967297, 'Far', x'')"}
            << "Students"
            << "4294967297"
            << "ID";
        // The expected row is 2147483648, one above the limit 2147483647, although it was inserted
        // after 4294967297. The row named is the lower ID, not the first inserted.
        QTest::newRow("the first of two such rows")
            << QStringList{"INSERT INTO Students (ID, First_Name, photo) VALUES (4294967297, 'Far', x'')",
                           "INSERT INTO Students (ID, First_Name, photo) VALUES (2147483648, 'Near', x'')"}
            << "Students"
            << "2147483648"
            << "ID";
        // Here the out-of-range value is a reference, so the row is named by its own ID, 2, and
        // the field is Student_ID.
        QTest::newRow("sign-off naming a student past the limit")
            << QStringList{"UPDATE Student_Courses SET Student_ID = 2147483648 WHERE ID = 2"}
            << "Student_Courses"
            << "2"
            << "Student_ID";
        // ID 0 is refused just as values above the limit are.
        QTest::newRow("agency ID 0") << QStringList{"INSERT INTO Agencies (ID, Name) VALUES (0, 'Zero')"}
                                     << "Agencies"
                                     << "0"
                                     << "ID";
        // The two type rows put text where photo bytes belong, and a blob literal (x'...') where a
        // course name's text belongs.
        QTest::newRow("photo stored as text")
            << QStringList{"UPDATE Students SET photo = 'not a picture' WHERE ID = 2"} << "Students"
            << "2"
            << "photo";
        QTest::newRow("course name stored as bytes")
            << QStringList{"UPDATE Courses SET Name = x'00ff' WHERE ID = 2"} << "Courses"
            << "2"
            << "Name";
    }
    void olderFileBreakingTheRulesIsRefusedUntouched()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, table);
        QFETCH(QString, id);
        QFETCH(QString, field);
        TestEnv env;
        UseAsRecordsFile(env, QStringLiteral("records-v1.mdb"));
        {
            // A direct Database writes the rule-breaking rows; the block closes it before the
            // bytes are taken.
            Database db(env.storePath());
            for (const QString& statement : sql)
                db.exec(statement);
        }
        const QByteArray before = ReadBytes(env.storePath());
        // arg(id, table, field) fills %1, %2 and %3 in order. The first data row gives "the row
        // with ID 4294967297 in the table Students holds a value in the field ID".
        const QString where =
            QStringLiteral("the row with ID %1 in the table %2 holds a value in the field %3")
                .arg(id, table, field);
        try {
            OpenRecordStore();
            QFAIL("the file must be refused");
        } catch (const StoreError& e) {
            // Every rule-breaking row gives code 20, whichever rule is broken.
            QCOMPARE(e.code(), 20);
            QVERIFY2(e.message().contains(where), qPrintable(e.message()));
            // The message must tell the user the file was left as it was and point to restoring a
            // backup.
            QVERIFY2(e.message().contains(QLatin1String("left unchanged")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("restore a backup")), qPrintable(e.message()));
        }
        QCOMPARE(ReadBytes(env.storePath()), before);
        // No copy is taken for a file that is refused, even though a migration would need one.
        QCOMPARE(SideFiles(env), QStringList());

        // What the user meets at the start: the error box, and a file that
        // stays as it was.
        DialogDriver dialogs;
        // Only the box shown at start is answered; no command is run afterwards.
        dialogs.button(QMessageBox::Ok);
        env.startMainWindow();
        VERIFY_DIALOGS(dialogs);
        // The first box seen is the start-up error, with the same code and the same row reference.
        QVERIFY2(dialogs.seen().first().text.startsWith(QLatin1String("Error 20: ")),
                 qPrintable(dialogs.seen().first().text));
        QVERIFY(dialogs.seen().first().text.contains(where));
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(SideFiles(env), QStringList());
    }

    // Steps of a test's own, to show what a real later step would meet.
    void failedStepLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("second step fails") << "throws";
        QTest::newRow("second step has bad SQL") << "bad sql";
        QTest::newRow("second step is missing") << "missing";
        QTest::newRow("copy beside it cannot be written") << "copy";
    }
    void failedStepLeavesTheFileAsItWas()
    {
        QFETCH(QString, failure);
        TestEnv env;
        {
            // Fifty students, so that the first step's DELETE of IDs above 10 removes forty rows.
            // The final count of 50 then shows whether that delete was undone.
            auto db = env.open();
            for (int i = 0; i < 50; ++i)
                seedStudent(*db);
        }
        // Steps are numbered from whatever version a new file has, so the test holds whatever
        // CurrentVersion is.
        const int start = FileVersion(env.storePath());
        const QByteArray before = ReadBytes(env.storePath());

        // Each Migration pairs the version it starts from with the work it does. Here steps from
        // start, start + 1 and start + 2 are meant to reach start + 3.
        std::vector<Schema::Migration> steps;
        // The first step succeeds and changes both the layout and the rows. A failure later on
        // must undo all three statements.
        steps.push_back({start, [](Database& db) {
                             db.exec(QStringLiteral("ALTER TABLE Students ADD COLUMN Nickname TEXT"));
                             db.exec(QStringLiteral("UPDATE Students SET Nickname = First_Name"));
                             db.exec(QStringLiteral("DELETE FROM Students WHERE ID > 10"));
                         }});
        // The second step throws a StoreError, or runs SQL on a table that does not exist, or does
        // nothing. In "missing" nothing leads on from start + 2. In "copy" every step succeeds and
        // the copy callback throws instead.
        if (failure == QLatin1String("throws"))
            steps.push_back(
                {start + 1, [](Database&) { throw StoreError(1, QStringLiteral("step failed")); }});
        else if (failure == QLatin1String("bad sql"))
            steps.push_back({start + 1, [](Database& db) { db.exec(QStringLiteral("DROP TABLE Nowhere")); }});
        else
            steps.push_back({start + 1, [](Database&) {}});
        if (failure != QLatin1String("missing"))
            steps.push_back({start + 2, [](Database&) {}});

        // Stays -1 unless the copy callback runs; the callback receives the version being left.
        int copiedFrom = -1;
        try {
            // The handle lives only inside the try block, so it is closed before the file's bytes
            // and version are read.
            auto db = std::make_unique<Database>(env.storePath());
            Schema::Migrate(*db, steps, start + 3, [&](int from) {
                copiedFrom = from;
                if (failure == QLatin1String("copy"))
                    throw StoreError(21, QStringLiteral("no copy"));
            });
            QFAIL("the migration must fail");
        } catch (const StoreError&) {
        }
        // In every case, including a missing or failing step, the copy was asked for, and with the
        // starting version.
        QCOMPARE(copiedFrom, start);
        // Bytes, version and all 50 students are as before: the added Nickname column and the
        // deletes were undone together.
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(FileVersion(env.storePath()), start);
        QCOMPARE(CountStudents(), 50);
    }

    // The copy before a migration follows no link and replaces nothing that
    // is under its name: it takes a name of its own, and whatever was there
    // stays as it was. It is the user's alone whatever the umask.
    void copyBeforeMigrationTakesANameOfItsOwn_data()
    {
        QTest::addColumn<QString>("there"); // what is under "ambrix.mdb.before-v1"
        QTest::addColumn<int>("mask");
        // With nothing under the name, both umasks must give the same owner-only copy. Under 022 a
        // plainly created file would be readable by group and others.
        QTest::newRow("nothing, umask 022") << QString() << 022;
        QTest::newRow("nothing, umask 077") << QString() << 077;
        QTest::newRow("an earlier copy") << QStringLiteral("file") << 022;
        QTest::newRow("a folder") << QStringLiteral("folder") << 022;
        QTest::newRow("a link to another file") << QStringLiteral("link") << 022;
        QTest::newRow("a link to nowhere") << QStringLiteral("dangling") << 022;
    }
    void copyBeforeMigrationTakesANameOfItsOwn()
    {
        QFETCH(QString, there);
        QFETCH(int, mask);
        TestEnv env;
        QTemporaryDir elsewhere;
        UseAsRecordsFile(env, QStringLiteral("records-v1.mdb"));
        const QByteArray before = ReadBytes(env.storePath());
        // The name the copy takes when nothing is there.
        const QString name = env.storePath() + QStringLiteral(".before-v1");
        // A link target outside the records folder, so anything written through a link shows up in
        // a separate place.
        const QString linked = elsewhere.filePath(QStringLiteral("linked"));
        // For "file" the foreign bytes go under the copy's own name; for "link" they go into the
        // target, so the link points at a real file.
        if (there == QLatin1String("file") || there == QLatin1String("link")) {
            QFile f(there == QLatin1String("file") ? name : linked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
        }
        if (there == QLatin1String("folder"))
            QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("ambrix.mdb.before-v1")));
        // The "dangling" link points at a target that is never created.
        if (there == QLatin1String("link") || there == QLatin1String("dangling"))
            QVERIFY(QFile::link(linked, name));

        // The umask is changed only around the open. The store's handle is destroyed inside the
        // lambda, before the umask is restored.
        const mode_t saved = ::umask(mode_t(mask));
        const int version = [] { return Schema::Version(*OpenRecordStore()); }();
        ::umask(saved);
        QCOMPARE(version, Schema::CurrentVersion);

        // When the name is taken, the copy goes to name + ".2", for example
        // "ambrix.mdb.before-v1.2".
        const QString copy = there.isEmpty() ? name : name + QStringLiteral(".2");
        QCOMPARE(ReadBytes(copy), before);
        // 0x0777 keeps the user, group and other bits of QFile::Permissions and drops the owner
        // bits. Equality means read and write for the user and nothing for group or others.
        QCOMPARE(QFileInfo(copy).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(copy).isSymLink(), false);
        if (there == QLatin1String("file"))
            QCOMPARE(ReadBytes(name), QByteArray("someone else's"));
        if (there == QLatin1String("link") || there == QLatin1String("dangling")) {
            // The link still points at the same target. A "link" target keeps its bytes, and a
            // "dangling" target still does not exist, so the copy was never written through the
            // link.
            QCOMPARE(QFileInfo(name).symLinkTarget(), linked);
            QCOMPARE(ReadBytes(linked), there == QLatin1String("link") ? QByteArray("someone else's")
                                                                       : QByteArray());
            QCOMPARE(QFileInfo::exists(linked), there == QLatin1String("link"));
        }
        if (there == QLatin1String("folder"))
            QVERIFY(QFileInfo(name).isDir());
    }

    // A migration stopped half-way leaves a half-made copy (and, from older
    // versions, its journal); the next start removes them, but never what a
    // running migration is making.
    void halfMadeCopiesGoAtTheNextStart()
    {
        TestEnv env;
        UseAsRecordsFile(env, QStringLiteral("records-v1.mdb"));
        // A leftover named like a half-made copy: a leading dot, the copy's name, a random part
        // and ".part", together with a "-journal" file beside it.
        const QString left = env.folder() + QStringLiteral("/.ambrix.mdb.before-v1.1234abcd.part");
        for (const QString& path : {left, left + QStringLiteral("-journal")}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half");
        }
        // An open ReplacementFile for the same copy name, as a migration in progress holds one.
        // Keep leaves anything already under that name in place.
        ReplacementFile running(env.storePath() + QStringLiteral(".before-v1"), ReplacementFile::Mode::Private,
                                ReplacementFile::Existing::Keep);
        QString why;
        QVERIFY2(running.open(&why), qPrintable(why));
        // Its temporary file's name, which RemoveLeftovers must spare.
        const QString runningName = QFileInfo(running.tempPath()).fileName();

        RemoveLeftovers();
        // Files and Hidden list dot-named files but no folders. Both leftovers are gone, and
        // QDir's default name sort puts the dot-named running file before "ambrix.mdb".
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{runningName, QStringLiteral("ambrix.mdb")}));
        // The commit still succeeds, so the running file was not disturbed.
        QVERIFY2(running.commit(&why), qPrintable(why));
    }

    void restoreOfAnOlderBackup()
    {
        TestEnv env;
        {
            auto db = env.open();
            // The current store holds one student, "Current", which the restore must replace.
            StudentSeed s;
            s.first = QStringLiteral("Current");
            seedStudent(*db, s);
        }
        const QString backup = env.folder() + QStringLiteral("/old backup.mdb");
        // The backup's name holds a space, so restore must handle such a path.
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("backup-v1.mdb"), backup));
        const QStringList backupRows = Rows(backup);
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        // The file chooser returns the backup, then Yes answers the question about overwriting.
        dialogs.file(backup).button(QMessageBox::Yes);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        VERIFY_DIALOGS(dialogs);

        QCOMPARE(CountStudents(), 1);
        // The restored rows, sqlite_sequence included, equal the backup's, while the version is
        // now current. The rows carried over unchanged and the file was brought up to date.
        QCOMPARE(Rows(env.storePath()), backupRows);
        QCOMPARE(FileVersion(env.storePath()), Schema::CurrentVersion);
        QCOMPARE(OpenRecordStore()->scalar(QStringLiteral("SELECT First_Name FROM Students")).toString(),
                 QStringLiteral("Jane"));
        // The backup itself is only read.
        QCOMPARE(ReadBytes(backup), ReadBytes(kFixtures + QStringLiteral("backup-v1.mdb")));
    }

    void restoreOfAnOlderBackupBreakingTheRulesIsRefused()
    {
        TestEnv env;
        seedStudent(*env.open());
        const QString backup = env.folder() + QStringLiteral("/old backup.mdb");
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("backup-v1.mdb"), backup));
        // The copy carries the fixture's permissions; owner write lets the next statement change
        // it.
        QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner));
        // A temporary Database writes the out-of-range row and is closed at the end of the
        // statement.
        Database(backup).exec(
            QStringLiteral("INSERT INTO Students (ID, First_Name, photo) VALUES (4294967297, 'Far', x'')"));
        const QByteArray backupBytes = ReadBytes(backup);
        MainWindow* main = env.startMainWindow();
        // The live file's bytes are taken after the window has started, so only the restore
        // attempt is compared.
        const QByteArray live = ReadBytes(env.storePath());
        DialogDriver dialogs;
        dialogs.file(backup).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        VERIFY_DIALOGS(dialogs);
        // A backup breaking the rules is reported as not an Ambrix backup; the code-20 message is
        // not shown here.
        QCOMPARE(dialogs.texts().last(), QStringLiteral("The chosen file is not an Ambrix backup."));
        QCOMPARE(ReadBytes(env.storePath()), live);
        QCOMPARE(ReadBytes(backup), backupBytes);
        // Neither the live file nor the backup is migrated or copied.
        QCOMPARE(SideFiles(env), QStringList());
    }

    void idsStopAtTheLimit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("rows");
        // The second column is the plural wording the message uses for that table.
        QTest::newRow("student") << "Students"
                                 << "students";
        QTest::newRow("sign-off") << "Student_Courses"
                                  << "course sign-offs";
        QTest::newRow("agency") << "Agencies"
                                << "agencies";
        QTest::newRow("course") << "Courses"
                                << "courses";
        QTest::newRow("instructor") << "Instructors"
                                    << "instructors";
    }
    void idsStopAtTheLimit()
    {
        QFETCH(QString, table);
        QFETCH(QString, rows);
        TestEnv env;
        // Kept for the sign-off case, which opens the course form for this student.
        qint32 student = 0;
        {
            auto db = env.open();
            const qint32 agency = seedAgency(*db, QStringLiteral("Coral Agency"));
            seedCourse(*db, QStringLiteral("Open Water"), agency);
            seedInstructor(*db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), agency);
            student = seedStudent(*db);
            // Sign-offs have no row in sqlite_sequence yet.
            db->exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"), {table});
            // Setting seq to MaxId makes MaxId the highest ID already given.
            db->exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"),
                     {table, Schema::MaxId});
        }
        // These rows include sqlite_sequence, so the final comparison also shows that seq did not
        // move.
        const QStringList before = Rows(env.storePath());
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);

        // Each branch fills in and saves the real form for its table, so the limit is met along
        // the user's own path.
        if (table == QLatin1String("Students")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAddStudent")));
            auto* w = main->findWindow<Student_Input>();
            QVERIFY(w);
            findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(QStringLiteral("Max"));
            findChildNamed<QLineEdit>(w, QStringLiteral("last_name"))->setText(QStringLiteral("Limit"));
            // The date combos are editable, so setEditText enters the value as typed text.
            findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->setEditText(QStringLiteral("5"));
            findChildNamed<QComboBox>(w, QStringLiteral("dobmonth"))->setEditText(QStringLiteral("March"));
            findChildNamed<QComboBox>(w, QStringLiteral("dobyear"))->setEditText(QStringLiteral("1980"));
            findChildNamed<QPlainTextEdit>(w, QStringLiteral("address"))
                ->setPlainText(QStringLiteral("Quay"));
            findChildNamed<QLineEdit>(w, QStringLiteral("country"))->setText(QStringLiteral("Malta"));
            findChildNamed<QPushButton>(w, QStringLiteral("btnSave"))->click();
        } else if (table == QLatin1String("Student_Courses")) {
            auto* w = main->showWindow<Course_Input>(
                CourseTask{StudentRef{student, QStringLiteral("Jane Smith")}, true});
            QVERIFY(w);
            findChildNamed<QComboBox>(w, QStringLiteral("dateday"))->setEditText(QStringLiteral("7"));
            findChildNamed<QComboBox>(w, QStringLiteral("datemonth"))->setEditText(QStringLiteral("March"));
            findChildNamed<QComboBox>(w, QStringLiteral("dateyear"))->setEditText(QStringLiteral("2004"));
            findChildNamed<QPushButton>(w, QStringLiteral("Command1"))->click();
        } else {
            const QString menu = table == QLatin1String("Agencies")  ? QStringLiteral("mnuAgencies")
                                 : table == QLatin1String("Courses") ? QStringLiteral("mnuCourses")
                                                                     : QStringLiteral("mnuInstructors");
            QVERIFY(triggerMenu(main, menu));
            // Several windows can hold a child named cmdAdd; the last visible one that
            // findChildren returns is used. The same holds for txtName and cmdSave below.
            QPushButton* add = nullptr;
            for (auto* b : main->findChildren<QPushButton*>(QStringLiteral("cmdAdd")))
                if (b->isVisible())
                    add = b;
            QVERIFY(add);
            add->click();
            QLineEdit* name = nullptr;
            for (auto* e : main->findChildren<QLineEdit*>(QStringLiteral("txtName")))
                if (e->isVisible())
                    name = e;
            QVERIFY(name);
            name->setText(QStringLiteral("Past The Limit"));
            QPushButton* save = nullptr;
            for (auto* b : main->findChildren<QPushButton*>(QStringLiteral("cmdSave")))
                if (b->isVisible())
                    save = b;
            QVERIFY(save);
            save->click();
        }
        VERIFY_DIALOGS(dialogs);
        // Only the first box is checked, and exactly one Ok was queued for it.
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("Error 19: No more %1 can be added: the highest ID the records file can give "
                                "(2147483647) is used up. Nothing was saved.")
                     .arg(rows));
        // Nothing was written: records and sequences are as before.
        QCOMPARE(Rows(env.storePath()), before);
    }

    void idBelowTheLimitIsStillGiven()
    {
        TestEnv env;
        auto db = env.open();
        // With seq at MaxId - 1, the next agency gets MaxId itself.
        db->exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Agencies', ?1)"),
                 {Schema::MaxId - 1});
        // The limit itself is still given.
        QCOMPARE(qint64(seedAgency(*db, QStringLiteral("Last One"))), Schema::MaxId);
        // The next agency is refused with a StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, seedAgency(*db, QStringLiteral("One Too Many")));
        // Only the agency that was given an ID exists; the refused insert left no row.
        QCOMPARE(countRows(*db, QStringLiteral("Agencies")), 1);
    }
};

AMBRIX_TEST_MAIN(TestSchema)
#include "test_schema.moc"
