// Backup and restore of the records file.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "maintenance/StoreCopy.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "students/Student_Search.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Exercises the backup and restore menu commands from start to finish. Each test seeds records
// files through the test helpers and scripts the file dialogs and message boxes with a
// DialogDriver. It then compares table dumps, raw bytes, schema listings and folder listings taken
// before and after. The helpers in the anonymous namespace read and write files, dump rows and
// list folder entries, and HomeFolder points HOME at a temporary folder for one test.
// TestMaintenance's slots cover concurrent writers, log mode, refused choices, crafted and damaged
// files, kept copies and killed restores. main runs either the test runner or, when the
// restore-loop variable is set, the child process that the kill test kills.
const QString kBackupRefusal =
    QStringLiteral("You cannot overwrite the program's database, please choose another filename");
// Text of the box shown when the file chosen to restore from is the records file itself.
// chosenRecordsFileIsRefused expects it at dialog indexes 1 and 3.
const QString kRestoreRefusal = QStringLiteral(
    "You cannot restore the database that is currently in use, please choose another file to restore from!");
// Question asked before a restore goes ahead. restoreOfCraftedBackups also uses it to tell a file
// that was accepted from one that was refused.
const QString kRestoreQuestion = QStringLiteral(
    "Are you sure you wish to restore the selected backup database, overwriting the current data?");
// Warning shown when the chosen file fails the backup check. No question follows it, so the dialog
// list holds only two entries.
const QString kNotOurs = QStringLiteral("The chosen file is not an Ambrix backup.");

// Every row of every table, our fields only, as text, to compare two
// records files. Read from the tables themselves, never through an index.
QStringList Dump(const QString& path)
{
    // The file is opened read-only so that dumping it cannot change what is being compared.
    Database db(path, Database::OpenMode::ReadOnly);
    QStringList rows;
    for (const QString& table : Schema::TableNames()) {
        // NOT INDEXED makes the engine scan each table itself, so an index that disagrees with its
        // table can neither hide rows nor add them. ORDER BY ID gives both dumps the same order.
        // Only the schema's own columns are selected, so an extra column in a crafted file does
        // not show in the dump.
        Statement q(db, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED ORDER BY ID")
                            .arg(Schema::ColumnNames(table).join(QLatin1Char(',')), table));
        while (q.step()) {
            // Each row starts with its table name, giving "table|cell|cell…". Equal cells in two
            // different tables therefore still give different lines.
            QStringList cells{table};
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Gives each linked table a row. It adds one student with a 5000-byte photo, an agency, a course
// and an instructor under that agency, and a sign-off that ties the student, course and instructor
// together.
void SeedSome(Database& db, const QString& first)
{
    StudentSeed s;
    s.first = first;
    s.photo = QByteArray(5000, 'p');
    const qint32 student = seedStudent(db, s);
    const qint32 agency = seedAgency(db, QStringLiteral("Blue Agency"));
    const qint32 course = seedCourse(db, QStringLiteral("Open Water"), agency);
    const qint32 instructor = seedInstructor(db, QStringLiteral("Ann Reef"), QStringLiteral("77"), agency);
    seedSignOff(db, student, course, instructor, 20040305);
}

// A records file of ours elsewhere, holding one student named first.
QString MakeOtherStore(const QString& path, const QString& first)
{
    // CreateRecordStore makes a fresh file with the program's schema, and the seed is written into
    // it. The path is returned so that callers can keep it in one line.
    CreateRecordStore(path);
    Database db(path);
    SeedSome(db, first);
    return path;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, so it compares equal to an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY in a helper that returns void only leaves the helper. The failure is still recorded,
    // but the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList FolderEntries(const QString& folder)
{
    // Lists files only, hidden and system ones included, sorted by name. Folders such as a
    // restore's private folder are left out, unlike in AllEntries.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Files and folders, hidden ones included: a restore's private folder shows.
QStringList AllEntries(const QString& folder)
{
    // NoDotAndDotDot keeps "." and ".." out, so an untouched folder lists exactly the files and
    // folders put in it.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Runs one statement and collects the first column of every row as text, in the order the
// statement returns them.
QStringList Column(Database& db, const QString& sql)
{
    QStringList values;
    Statement q(db, sql);
    while (q.step())
        values << q.text(0);
    return values;
}

// The schema objects of a records file, as a fresh one of ours holds them.
QStringList SchemaOf(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    // Lists each schema object as its type, name and SQL, ordered by name. ifnull turns the null
    // SQL of automatic indexes into an empty string. Comparing this listing with a fresh file
    // shows whether a restore rebuilt the schema exactly as the program makes it.
    return Column(db,
                  QStringLiteral("SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master "
                                 "ORDER BY name"));
}

QString IntegrityOf(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    // integrity_check returns a single row reading "ok" when the file is sound. Otherwise each
    // problem is a row, and the rows are joined with newlines.
    return Column(db, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n'));
}

void RunAll(const QString& path, const QStringList& statements)
{
    // Runs the statements in order on one connection, which closes when db leaves scope at the
    // end.
    Database db(path);
    for (const QString& sql : statements)
        db.exec(sql);
}

QString StatusMessage(MainWindow* main)
{
    // The current text of the main window's status bar, which backup and restore use to say where
    // a file went.
    return main->statusBar()->currentMessage();
}

// The copies of the records kept before restores, oldest first.
QStringList KeptCopies(const QString& folder)
{
    // Matches from the start of the name only, so a suffix after the time still counts;
    // "…before-restore-notes.txt" does not match, since it lacks eight digits. FolderEntries sorts
    // by name, and the yyyymmdd-hhmmss stamp makes name order the same as time order.
    return FolderEntries(folder).filter(
        QRegularExpression(QStringLiteral("^ambrix\\.mdb\\.before-restore-\\d{8}-\\d{6}")));
}

int ModeOf(const QString& path)
{
    struct stat st = {};
    // Returns the permission bits, including the setuid, setgid and sticky bits, or -1 when stat
    // fails. restoreAnsweredYesReplacesTheRecords expects 0600, read and write for the owner
    // alone.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void SetModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    // Sets the file's modification time, which the restore question reports as the date the backup
    // was saved.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// The home folder for one test, so that the user's documents folder is one
// the test makes (or leaves out).
class HomeFolder
{
public:
    // The members are built in the order they are declared, so the temporary folder exists before
    // HOME points at it. The destructor body restores HOME before m_dir removes the folder.
    HomeFolder() : m_old(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(m_dir.path())); }
    ~HomeFolder() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    // A temporary folder, removed with its contents when the HomeFolder is destroyed.
    QTemporaryDir m_dir;
    // The HOME value seen at construction, put back by the destructor.
    QByteArray m_old;
};
} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which reads them back with QFETCH.
class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void backupTakesOneCommittedStateWhileAnotherWriterWorks()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QStringList before = Dump(env.storePath());
        // Another copy of the program is in the middle of a write.
        auto writer = env.open();
        // BEGIN IMMEDIATE takes the write lock. The rows seeded next stay uncommitted until the
        // COMMIT after the backup.
        writer->exec(QStringLiteral("BEGIN IMMEDIATE"));
        SeedSome(*writer, QStringLiteral("Uncommitted"));
        const QString dest = env.folder() + QStringLiteral("/during.mdb");
        // The backup runs while the other connection holds the write lock, and it must copy the
        // last committed state.
        BackupRecordStore(dest);
        writer->exec(QStringLiteral("COMMIT"));
        // The copy holds exactly the rows committed before the write began.
        QCOMPARE(Dump(dest), before);
        QCOMPARE(CheckBackupFile(dest), BackupCheck::Ok);
        // After the COMMIT the live records differ from the copy. This proves the uncommitted rows
        // were real and were kept out of the backup.
        QVERIFY(Dump(env.storePath()) != before);
    }

    // Records in write-ahead-log mode keep committed rows in a side file: a
    // backup of the file alone would miss them.
    void backupOfRecordsInLogMode_data()
    {
        // heldOpen decides whether the connection that switched to log mode stays open through the
        // backup.
        QTest::addColumn<bool>("heldOpen");
        QTest::newRow("left in log mode") << false;
        QTest::newRow("held open in log mode by another program") << true;
    }
    void backupOfRecordsInLogMode()
    {
        QFETCH(bool, heldOpen);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        auto other = env.open();
        // Switches the records to write-ahead-log mode through the other connection.
        other->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With automatic checkpoints turned off, the committed student stays in the side file and
        // is not moved into the main file.
        other->exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        StudentSeed logged;
        logged.first = QStringLiteral("Logged");
        seedStudent(*other, logged);
        // For the first row the other connection is closed before the backup. For the second it
        // stays open until after the checks on the copy.
        if (!heldOpen)
            other.reset();
        // The expected rows include the logged student, which the engine reads from the side file.
        const QStringList expected = Dump(env.storePath());
        MainWindow* main = env.startMainWindow();
        const QString dest = env.folder() + QStringLiteral("/copy.mdb");

        DialogDriver dialogs;
        dialogs.file(dest);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Checked before anything opens it through the engine.
        QCOMPARE(ReadBytes(dest).mid(18, 2), QByteArray("\x01\x01", 2));
        QCOMPARE(Dump(dest), expected);
        // Only copy.mdb itself matches, so the backup left no side files next to it.
        QCOMPARE(AllEntries(env.folder()).filter(QStringLiteral("copy.mdb")),
                 QStringList{QStringLiteral("copy.mdb")});
        // Closes the other connection before the records are reopened.
        other.reset();
        // The records themselves are back in rollback-journal mode at the next open.
        QCOMPARE(OpenRecordStore()->scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        // The live file's header is also back to rollback-journal format.
        QCOMPARE(ReadBytes(env.storePath()).mid(18, 2), QByteArray("\x01\x01", 2));
    }

    void backupHoldsTheSameRows_data()
    {
        QTest::addColumn<QString>("typed");
        // The name the dialog should produce: the typed name, or the typed name with .mdb added.
        QTest::addColumn<QString>("name"); // as saved
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << QStringLiteral("copy.mdb") << QStringLiteral("copy.mdb") << false;
        QTest::newRow("onto an existing file")
            << QStringLiteral("copy.mdb") << QStringLiteral("copy.mdb") << true;
        // With no extension typed, .mdb is appended. A different extension is kept as typed, as in
        // the next row.
        QTest::newRow("name without extension")
            << QStringLiteral("copy") << QStringLiteral("copy.mdb") << false;
        QTest::newRow("another extension kept")
            << QStringLiteral("copy.bak") << QStringLiteral("copy.bak") << false;
    }
    void backupHoldsTheSameRows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, existing);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        MainWindow* main = env.startMainWindow();
        const QString dest = env.folder() + QLatin1Char('/') + name;
        // The older file has content, so the byte comparison below shows it was replaced whole,
        // with none of its old bytes left over.
        if (existing)
            WriteBytes(dest, QByteArray("an older file that is much longer than nothing"));

        DialogDriver dialogs;
        dialogs.file(env.folder() + QLatin1Char('/') + typed);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The only dialog is the save dialog; success shows no message box.
        QCOMPARE(dialogs.seen().size(), 1); // no message box on success
        const SeenDialog& dialog = dialogs.seen().first();
        QVERIFY(dialog.saveForm);
        // The save dialog offers just the one filter for database files.
        QCOMPARE(dialog.nameFilters, QStringList{QStringLiteral("Database Files (*.mdb)")});
        // The status bar says where it went.
        QCOMPARE(StatusMessage(main), QStringLiteral("The backup was saved as \"%1\".").arg(dest));

        QCOMPARE(Dump(dest), Dump(env.storePath()));
        // The copy matches the live file byte for byte, not only row for row.
        QCOMPARE(ReadBytes(dest), ReadBytes(env.storePath())); // byte for byte
        QCOMPARE(CheckBackupFile(dest), BackupCheck::Ok);
        // Only the store and its copy: no temporary file left beside them.
        QCOMPARE(FolderEntries(env.folder()), (QStringList{QStringLiteral("ambrix.mdb"), name}));
    }

    // Backups go where the user keeps files, under a dated name; a restore
    // looks there too, and for files of any name.
    void backupAndRestoreStartWhereBackupsAreKept_data()
    {
        QTest::addColumn<QString>("before");
        // An empty value means the home folder itself, since QDir::filePath of an empty name gives
        // the folder's own path.
        QTest::addColumn<QString>("expected"); // relative to the home folder
        QTest::newRow("first backup: the documents folder") << QString() << QStringLiteral("Documents");
        QTest::newRow("no documents folder: the home folder") << QStringLiteral("no documents") << QString();
        QTest::newRow("the last backup's folder")
            << QStringLiteral("backup") << QStringLiteral("usb/backups");
        QTest::newRow("the last backup's folder, since removed")
            << QStringLiteral("backup, folder removed") << QStringLiteral("Documents");
    }
    void backupAndRestoreStartWhereBackupsAreKept()
    {
        QFETCH(QString, before);
        QFETCH(QString, expected);
        // HOME is changed before TestEnv and the main window are created, so the documents folder
        // is looked up under the temporary home.
        HomeFolder home;
        // Every row except "no documents" gets a Documents folder.
        if (before != QLatin1String("no documents"))
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        MainWindow* main = env.startMainWindow();
        // The backup rows first make one backup into usb/backups, typed without an extension, so
        // that the program remembers that folder.
        if (before.startsWith(QLatin1String("backup"))) {
            const QString folder = home.path() + QStringLiteral("/usb/backups");
            QVERIFY(QDir().mkpath(folder));
            DialogDriver first;
            first.file(folder + QStringLiteral("/monday"));
            QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
            QVERIFY2(first.done(), qPrintable(first.failure()));
            // The typed name "monday" was saved with .mdb added.
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/monday.mdb")));
            // With the folder removed, the remembered place no longer exists, and the expected
            // start falls back to Documents.
            if (before.endsWith(QLatin1String("removed")))
                QVERIFY(QDir(folder).removeRecursively());
        }
        // For example, "usb/backups" gives <home>/usb/backups, and an empty value gives <home>.
        const QString folder = QDir(home.path()).filePath(expected);

        DialogDriver dialogs;
        // Both file dialogs are cancelled: the backup's first, then the restore's.
        dialogs.cancelFile().cancelFile();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& backup = dialogs.seen().at(0);
        QCOMPARE(backup.directory, folder);
        // The backup dialog offers a name dated with today's date in yyyy-MM-dd form.
        QCOMPARE(backup.preselectedName,
                 QStringLiteral("Ambrix-backup-%1.mdb")
                     .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        const SeenDialog& restore = dialogs.seen().at(1);
        // The restore dialog opens files rather than saving them.
        QVERIFY(!restore.saveForm);
        QCOMPARE(restore.directory, folder);
        // No name left from the backup before (typed without its extension,
        // it would name no file).
        QCOMPARE(restore.preselectedName, QString());
        // The restore dialog adds a filter for all files, so backups of any name can be chosen.
        QCOMPARE(restore.nameFilters,
                 (QStringList{QStringLiteral("Database Files (*.mdb)"), QStringLiteral("All Files (*)")}));
    }

    void chosenRecordsFileIsRefused_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("refusal");
        // The table builds eight rows, each of the two menus with each of four spellings of the
        // records path.
        for (const auto& [menu, refusal] : {std::pair{QStringLiteral("mnuBackup"), kBackupRefusal},
                                            std::pair{QStringLiteral("mnuRestore"), kRestoreRefusal}}) {
            for (const char* spelling : {"exact", "dot-dot", "symbolic link", "hard link"})
                QTest::newRow(qPrintable(menu + QLatin1Char(' ') + QLatin1String(spelling)))
                    << menu << QString::fromLatin1(spelling) << refusal;
        }
    }
    void chosenRecordsFileIsRefused()
    {
        QFETCH(QString, menu);
        QFETCH(QString, spelling);
        QFETCH(QString, refusal);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        MainWindow* main = env.startMainWindow();
        QString chosen = env.storePath();
        if (spelling == QLatin1String("dot-dot")) {
            QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("sub")));
            // A path through sub/.. names the same file as the store by another spelling.
            chosen = env.folder() + QStringLiteral("/sub/../ambrix.mdb");
        } else if (spelling == QLatin1String("symbolic link")) {
            chosen = env.folder() + QStringLiteral("/link.mdb");
            // A symbolic link pointing at the store.
            QVERIFY(QFile::link(env.storePath(), chosen));
        } else if (spelling == QLatin1String("hard link")) {
            chosen = env.folder() + QStringLiteral("/hard.mdb");
            // A hard link shares the store's file under another name, so the refusal cannot rest
            // on comparing paths alone.
            QCOMPARE(
                ::link(QFile::encodeName(env.storePath()).constData(), QFile::encodeName(chosen).constData()),
                0);
        }
        const QByteArray before = ReadBytes(env.storePath());
        // Taken after any link was made, so the links count as part of the unchanged folder.
        const QStringList entries = FolderEntries(env.folder());

        // Refused, the dialog again, refused again, then cancelled.
        DialogDriver dialogs;
        // The script is: choose the store, Ok on the refusal, choose it again, Ok again, then
        // cancel. That gives five dialogs.
        dialogs.file(chosen).button(QMessageBox::Ok).file(chosen).button(QMessageBox::Ok).cancelFile();
        QVERIFY(triggerMenu(main, menu));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Dialogs 0, 2 and 4 are file dialogs, and 1 and 3 are the refusals checked below.
        QCOMPARE(dialogs.seen().size(), 5);
        for (int i : {1, 3}) {
            QCOMPARE(dialogs.seen().at(i).text, refusal);
            QCOMPARE(dialogs.seen().at(i).title, QStringLiteral("Ambrix"));
            QCOMPARE(dialogs.seen().at(i).icon, QMessageBox::NoIcon);
            QCOMPARE(dialogs.seen().at(i).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // Neither the store nor the folder has changed after two refusals.
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(FolderEntries(env.folder()), entries);
    }

    void restoreAnsweredNoChangesNothing_data()
    {
        QTest::addColumn<bool>("logMode");
        QTest::newRow("backup with a rollback journal") << false;
        // Reading such a file through the engine writes its side files beside it.
        QTest::newRow("backup in write-ahead-log mode") << true;
    }
    void restoreAnsweredNoChangesNothing()
    {
        QFETCH(bool, logMode);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/old.mdb"), QStringLiteral("Olga"));
        {
            // Two more students join the backup's seeded one, which gives the count of 3 shown in
            // the question.
            Database db(backup);
            seedStudent(db);
            seedStudent(db);
        }
        // In log mode, reading the backup through the engine would create side files. AllEntries
        // below would show them.
        if (logMode)
            RunAll(backup, {QStringLiteral("PRAGMA journal_mode=WAL")});
        const QDate saved(2023, 11, 24);
        // A fixed modification time makes the "Saved on" line predictable. It is shown in the
        // locale's long date format.
        SetModified(backup, QDateTime(saved, QTime(18, 30)));
        MainWindow* main = env.startMainWindow();
        const QByteArray before = ReadBytes(env.storePath());
        const QByteArray backupBytes = ReadBytes(backup);
        // The backup sits in the same folder as the store, so this listing also catches anything
        // created beside the backup.
        const QStringList entries = AllEntries(env.folder());
        DialogDriver dialogs;
        // The question is answered No.
        dialogs.file(backup).button(QMessageBox::No);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& dialog = dialogs.seen().first();
        QVERIFY(!dialog.saveForm);
        const SeenDialog& question = dialogs.seen().at(1);
        QCOMPARE(question.text, kRestoreQuestion);
        QCOMPARE(question.title, QStringLiteral("Restore Database?"));
        QCOMPARE(question.icon, QMessageBox::NoIcon);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so pressing Enter leaves the records as they are.
        QCOMPARE(question.defaultButton, QMessageBox::No);
        // The backup's name, its date and the students it holds.
        QCOMPARE(question.informativeText,
                 QStringLiteral("Backup: %1\nSaved on: %2\nStudents: 3\n\nA copy of the records in use now "
                                "will be kept beside them.")
                     .arg(backup, QLocale().toString(saved, QLocale::LongFormat)));
        // Answering No leaves the store, the backup and the folder exactly as they were.
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(ReadBytes(backup), backupBytes);
        QCOMPARE(AllEntries(env.folder()), entries);
    }

    void restoreAnsweredYesReplacesTheRecords_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("file with our mark") << true;
        QTest::newRow("older file known by its tables") << false;
    }
    void restoreAnsweredYesReplacesTheRecords()
    {
        QFETCH(bool, marked);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/old.mdb"), QStringLiteral("Olga"));
        {
            Database db(backup);
            StudentSeed oscar;
            oscar.first = QStringLiteral("Oscar");
            seedStudent(db, oscar);
            if (!marked)
                db.exec(QStringLiteral("PRAGMA application_id=0"));
        }
        const QStringList expected = Dump(backup);
        MainWindow* main = env.startMainWindow();
        // The status panel shows the student count, which the restore must update.
        auto* status = findChildNamed<QLabel>(main, QStringLiteral("StatusPanel1"));
        const QString statusBefore = status->text();

        // Another desk adds a student while the question waits: the copy is
        // of the records as they are when replaced, that student included.
        QStringList replaced;
        QByteArray replacedBytes;
        DialogDriver dialogs;
        // The callback runs while the question is showing, before Yes is given. It adds a student
        // from another connection and captures the store as it is just before it is replaced.
        dialogs.file(backup).button(QMessageBox::Yes, [&] {
            StudentSeed late;
            late.first = QStringLiteral("Late");
            seedStudent(*env.open(), late);
            replaced = Dump(env.storePath());
            replacedBytes = ReadBytes(env.storePath());
        });
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The file dialog and the question are the only dialogs.
        QCOMPARE(dialogs.seen().size(), 2); // no message box on success
        QCOMPARE(Dump(env.storePath()), expected);
        // The records replaced are kept beside them, the user's alone, and
        // the status bar says where.
        const QStringList kept = KeptCopies(env.folder());
        // Exactly one kept copy, since the folder held none before.
        QCOMPARE(kept.size(), 1);
        const QString copy = env.folder() + QLatin1Char('/') + kept.first();
        QVERIFY2(QRegularExpression(QStringLiteral("^ambrix\\.mdb\\.before-restore-\\d{8}-\\d{6}$"))
                     .match(kept.first())
                     .hasMatch(),
                 qPrintable(kept.first()));
        // Mode 0600 means only the owner can read or write the kept copy.
        QCOMPARE(ModeOf(copy), 0600);
        // The kept copy holds the records as they were when replaced, the late student included,
        // not as they were when the question opened.
        QCOMPARE(ReadBytes(copy), replacedBytes);
        QCOMPARE(Dump(copy), replaced);
        QCOMPARE(StatusMessage(main),
                 QStringLiteral("The backup was restored. The records it replaced were kept as \"%1\".")
                     .arg(copy));
        // The backup holds its seeded student and the one added to it, so the count is 2.
        QCOMPARE(CountStudents(), 2);
        Database db(env.storePath());
        // Ordering by ID descending picks the student added to the backup last.
        QCOMPARE(db.scalar(QStringLiteral("SELECT First_Name FROM Students ORDER BY ID DESC")).toString(),
                 QStringLiteral("Oscar"));
        // The restored records use the rollback journal.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        // The count follows the restored records.
        QVERIFY(statusBefore != status->text() || CountStudents() == 2);
        // QTRY_COMPARE polls until the label updates or a timeout ends. The trailing space is part
        // of the expected text.
        QTRY_COMPARE(status->text(), QStringLiteral("Total number of students in database: 2 "));

        // The next search reads the restored records, and sets the count anew.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        QVERIFY(search);
        // Both first names in the restored records start with "O", so this search should list
        // both.
        findChildNamed<QLineEdit>(search, QStringLiteral("first_name"))->setText(QStringLiteral("O"));
        findChildNamed<QPushButton>(search, QStringLiteral("Command1"))->click();
        // The search runs asynchronously, so the test waits until it has finished.
        QTRY_VERIFY(!search->searching());
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        QStringList found;
        for (int i = 0; i < list->count(); ++i)
            found << list->subItem(i, 1); // first names
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("Olga"), QStringLiteral("Oscar")}));
        // The search sets the count anew, and it still agrees with the restored records.
        QCOMPARE(status->text(), QStringLiteral("Total number of students in database: 2 "));
    }

    // A search left loaded when it was closed follows a restore, so that it
    // shows the restored students when it comes back without a new search
    // (as it does when a chosen student has gone).
    void aLoadedSearchFollowsARestore()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/old.mdb"), QStringLiteral("Olga"));
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        // A search with no criteria fills the list, and row 0 shows the live records' seeded
        // student.
        findChildNamed<QPushButton>(search, QStringLiteral("Command1"))->click();
        QTRY_VERIFY(!search->searching());
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        QCOMPARE(list->subItem(0, 1), QStringLiteral("Jane"));
        // Closing hides the window, but its results stay loaded.
        findChildNamed<QPushButton>(search, QStringLiteral("btnClose"))->click();

        DialogDriver dialogs;
        dialogs.file(backup).button(QMessageBox::Yes);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Showing the search again brings back the same window object.
        QCOMPARE(main->showWindow<Student_Search>(), search);
        QTRY_VERIFY(!search->searching());
        QStringList firstNames;
        for (int i = 0; i < list->count(); ++i)
            firstNames << list->subItem(i, 1);
        // Only the backup's student remains, with no new search run.
        QCOMPARE(firstNames, QStringList{"Olga"});
    }

    // Each restore keeps the records it replaces; of those copies the newest
    // three stay. Other files beside the records are left alone.
    void restoreKeepsTheLastThreeCopies()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString a = MakeOtherStore(env.folder() + QStringLiteral("/a.mdb"), QStringLiteral("Anna"));
        const QString b = MakeOtherStore(env.folder() + QStringLiteral("/b.mdb"), QStringLiteral("Bob"));
        // Three older copies with dated names, already in name and time order.
        const QStringList older{QStringLiteral("ambrix.mdb.before-restore-20200101-090000"),
                                QStringLiteral("ambrix.mdb.before-restore-20210101-090000"),
                                QStringLiteral("ambrix.mdb.before-restore-20220101-090000")};
        // Names that KeptCopies does not match. One lacks the eight-digit date and the other lacks
        // "before-restore-", so trimming must leave them alone.
        const QStringList others{QStringLiteral("ambrix.mdb.before-restore-notes.txt"),
                                 QStringLiteral("ambrix.mdb.before-v3")};
        // Each file holds its own name, so any change to it can be detected.
        for (const QString& name : older + others)
            WriteBytes(env.folder() + QLatin1Char('/') + name, name.toUtf8());
        // The records before the first restore. They should become one of the two new copies.
        const QByteArray first = ReadBytes(env.storePath());
        MainWindow* main = env.startMainWindow();

        DialogDriver dialogs;
        // Two restores are scripted in order: a answered Yes, then b answered Yes.
        dialogs.file(a).button(QMessageBox::Yes).file(b).button(QMessageBox::Yes);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        // The records after the first restore, which hold a's rows. The second restore keeps them
        // as the other new copy.
        const QByteArray second = ReadBytes(env.storePath());
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(Dump(env.storePath()), Dump(b));

        // Two restores within a second or across one: either way the two new
        // copies and the newest older one.
        const QStringList kept = KeptCopies(env.folder());
        QCOMPARE(kept.size(), 3);
        // In name order the newest older copy, from 2022, comes first. The 2020 and 2021 copies
        // were removed.
        QCOMPARE(kept.first(), older.last());
        QStringList contents;
        for (const QString& name : kept.mid(1))
            contents << QString::fromLatin1(ReadBytes(env.folder() + QLatin1Char('/') + name).toHex());
        // Both lists are sorted, since the names of the two new copies need not follow the order
        // in which they were made.
        contents.sort();
        QStringList expected{QString::fromLatin1(first.toHex()), QString::fromLatin1(second.toHex())};
        expected.sort();
        QCOMPARE(contents, expected);
        // Files outside the naming pattern keep their own contents.
        for (const QString& name : others)
            QCOMPARE(ReadBytes(env.folder() + QLatin1Char('/') + name), name.toUtf8());
    }

    void restoreRefusesWhatIsNotABackup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("damaged backup") << QStringLiteral("damaged");
        QTest::newRow("backup one byte short") << QStringLiteral("short");
        QTest::newRow("another program's mark on our tables") << QStringLiteral("mark");
        QTest::newRow("our mark, a table missing") << QStringLiteral("table");
    }
    void restoreRefusesWhatIsNotABackup()
    {
        QFETCH(QString, kind);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString chosen = env.folder() + QStringLiteral("/chosen.mdb");
        if (kind == QLatin1String("text")) {
            WriteBytes(chosen, QByteArray("Dear diary,\r\nno records here.\r\n"));
        } else if (kind == QLatin1String("empty")) {
            WriteBytes(chosen, QByteArray());
        } else if (kind == QLatin1String("foreign")) {
            // A database with a Students table of its own shape and no mark.
            Database db(chosen, Database::OpenMode::ReadWriteCreate);
            db.exec(QStringLiteral("CREATE TABLE Students (ID INTEGER PRIMARY KEY, Name TEXT)"));
            db.exec(QStringLiteral("INSERT INTO Students (Name) VALUES ('x')"));
        } else if (kind == QLatin1String("short")) {
            const QString whole =
                MakeOtherStore(env.folder() + QStringLiteral("/whole.mdb"), QStringLiteral("Olga"));
            // A good backup with its last byte removed.
            WriteBytes(chosen, ReadBytes(whole).chopped(1));
        } else if (kind == QLatin1String("mark") || kind == QLatin1String("table")) {
            MakeOtherStore(chosen, QStringLiteral("Olga"));
            Database db(chosen);
            // The "mark" row sets a different application id on our tables. The "table" row keeps
            // our mark but drops one table.
            db.exec(kind == QLatin1String("mark") ? QStringLiteral("PRAGMA application_id=305419896")
                                                  : QStringLiteral("DROP TABLE Student_Courses"));
        } else {
            // A backup cut short: its header promises pages that are not there.
            const QString whole =
                MakeOtherStore(env.folder() + QStringLiteral("/whole.mdb"), QStringLiteral("Olga"));
            {
                Database db(whole);
                StudentSeed big;
                // Twenty 4000-byte photos make the file long enough that half of it leaves pages
                // missing.
                for (int i = 0; i < 20; ++i) {
                    big.photo = QByteArray(4000, char('a' + i));
                    seedStudent(db, big);
                }
            }
            const QByteArray bytes = ReadBytes(whole);
            // Only the first half of the file is written.
            WriteBytes(chosen, bytes.left(bytes.size() / 2));
        }
        MainWindow* main = env.startMainWindow();
        const QByteArray before = ReadBytes(env.storePath());

        DialogDriver dialogs;
        // Ok closes the warning.
        dialogs.file(chosen).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The file dialog and the warning are the only dialogs; no question is asked.
        QCOMPARE(dialogs.seen().size(), 2); // no question asked
        const SeenDialog& refusal = dialogs.seen().at(1);
        QCOMPARE(refusal.text, kNotOurs);
        QCOMPARE(refusal.title, QStringLiteral("Ambrix"));
        // Unlike the refusal of the records file, this box carries a warning icon.
        QCOMPARE(refusal.icon, QMessageBox::Warning);
        QCOMPARE(refusal.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(ReadBytes(env.storePath()), before);
    }

    // Backups made by hand, and records files damaged in place. A restore
    // leaves either the backup's rows in records of our own making, or the
    // records untouched and says the file is not a backup.
    void restoreOfCraftedBackups_data()
    {
        // Statements run on a good backup before the restore.
        QTest::addColumn<QStringList>("backupSql"); // run on a good backup
        // Damage done to the live records file before the restore.
        QTest::addColumn<QString>("liveDamage");    // done to the records file first
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("copied"); // the records replaced kept beside them
        QStringList students;
        // Rebuilds the Students column definitions from the schema, so that the recreated table
        // differs from ours only by the Extra column.
        for (const Schema::Column& c : Schema::FindTable(QStringLiteral("Students"))->columns)
            students << c.name + QLatin1Char(' ') + c.declaration;
        // none runs no statements, and intact matches none of the damage names, so no damage is
        // done.
        const QStringList none;
        const QString intact;

        // Rows marked restored and copied must come back as records of our own making, without the
        // added trigger, index, column or log mode. The checks after the restore prove it.
        QTest::newRow("trigger deleting the students at a sign-off")
            << QStringList{QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON Student_Courses BEGIN "
                                          "DELETE FROM Students; END")}
            << intact << true << true;
        QTest::newRow("trigger blanking the photos at an add")
            << QStringList{QStringLiteral("CREATE TRIGGER blank AFTER INSERT ON Students BEGIN "
                                          "UPDATE Students SET photo=x''; END")}
            << intact << true << true;
        QTest::newRow("extra NOT NULL column")
            << QStringList{QStringLiteral("ALTER TABLE Students RENAME TO Old"),
                           QStringLiteral("CREATE TABLE Students (%1, Extra TEXT NOT NULL)")
                               .arg(students.join(QStringLiteral(", "))),
                           QStringLiteral("INSERT INTO Students SELECT *, 'x' FROM Old"),
                           QStringLiteral("DROP TABLE Old")}
            << intact << true << true;
        // quick_check does not compare an index with its table.
        QTest::newRow("table and index disagree")
            << QStringList{QStringLiteral("CREATE INDEX byName ON Students(First_Name, Last_Name)"),
                           QStringLiteral("PRAGMA writable_schema=ON"),
                           QStringLiteral("UPDATE sqlite_master SET sql='CREATE INDEX byName ON "
                                          "Students(Last_Name, First_Name)' WHERE name='byName'")}
            << intact << true << true;
        QTest::newRow("backup in write-ahead-log mode")
            << QStringList{QStringLiteral("PRAGMA journal_mode=WAL")} << intact << true << true;
        // The rows from here to the photo row must be refused. Each makes a Students table the
        // program cannot work with as its own.
        QTest::newRow("Students a view that drops what is added")
            << QStringList{QStringLiteral("ALTER TABLE Students RENAME TO Kept"),
                           QStringLiteral("CREATE VIEW Students AS SELECT * FROM Kept"),
                           QStringLiteral("CREATE TRIGGER drop_adds INSTEAD OF INSERT ON Students BEGIN "
                                          "SELECT 1; END")}
            << intact << false << false;
        QTest::newRow("ID not a whole number")
            << QStringList{QStringLiteral("DROP TABLE Agencies"),
                           QStringLiteral("CREATE TABLE Agencies (ID NUMERIC, Name TEXT)"),
                           QStringLiteral("INSERT INTO Agencies VALUES (1.5, 'Half')")}
            << intact << false << false;
        // Drops the Students_ID_limit trigger, then inserts the ID 4294967297, which is 2^32 plus
        // one.
        QTest::newRow("ID past 32 bits")
            << QStringList{QStringLiteral("DROP TRIGGER Students_ID_limit"),
                           QStringLiteral("INSERT INTO Students (ID, First_Name, photo) VALUES (4294967297, "
                                          "'Far', x'')")}
            << intact << false << false;
        // Sets the Students ID counter to 2^32, so the next ID would not fit in 32 bits.
        QTest::newRow("ID counter past 32 bits")
            << QStringList{QStringLiteral("UPDATE sqlite_sequence SET seq=4294967296 WHERE name='Students'")}
            << intact << false << false;
        // The photo column holds text instead of bytes.
        QTest::newRow("text in place of the photo")
            << QStringList{QStringLiteral("UPDATE Students SET photo='not a picture'")} << intact << false
            << false;
        // Records the engine cannot read as one are replaced without a copy.
        for (const char* damage : {"replaced by a text file", "first page zeroed", "cut in half"})
            QTest::newRow(qPrintable(QStringLiteral("records file %1").arg(QLatin1String(damage))))
                << none << QString::fromLatin1(damage) << true << false;
    }
    void restoreOfCraftedBackups()
    {
        QFETCH(QStringList, backupSql);
        QFETCH(QString, liveDamage);
        QFETCH(bool, restored);
        QFETCH(bool, copied);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/backup.mdb"), QStringLiteral("Olga"));
        // Dumped before backupSql runs, so the restored rows must match the good backup, seen
        // through our columns only.
        const QStringList backupRows = Dump(backup);
        RunAll(backup, backupSql);
        // The backup's bytes after the statements, used to show the restore only read it.
        const QByteArray backupBytes = ReadBytes(backup);
        MainWindow* main = env.startMainWindow();

        QByteArray live = ReadBytes(env.storePath());
        if (liveDamage == QLatin1String("replaced by a text file"))
            WriteBytes(env.storePath(), QByteArray("Dear diary,\r\nno records here.\r\n"));
        else if (liveDamage == QLatin1String("first page zeroed"))
            WriteBytes(env.storePath(), live.replace(0, 4096, QByteArray(4096, '\0')));
        else if (liveDamage == QLatin1String("cut in half"))
            WriteBytes(env.storePath(), live.left(live.size() / 2));
        // The live file as it is just before the restore. A kept copy must equal it.
        const QByteArray liveBefore = ReadBytes(env.storePath());
        const QStringList entries = AllEntries(env.folder());

        DialogDriver dialogs;
        // The second dialog is either the question, answered Yes, or the refusal, closed with Ok.
        dialogs.file(backup).button(restored ? QMessageBox::Yes : QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Exactly two dialogs appear, whichever way it goes.
        QCOMPARE(dialogs.texts().size(), 2);
        QCOMPARE(dialogs.texts().at(1), restored ? kRestoreQuestion : kNotOurs);
        // The backup was only read; nothing is left beside it or the
        // records but the copy of those replaced.
        QCOMPARE(ReadBytes(backup), backupBytes);
        const QStringList kept = KeptCopies(env.folder());
        QStringList now = AllEntries(env.folder());
        // Any new entry in the folder must be a kept copy, so nothing else is left behind.
        QStringList expected = entries + kept;
        now.sort();
        expected.sort();
        QCOMPARE(now, expected);
        // A refused file leaves the live records byte for byte as they were.
        if (!restored) {
            QCOMPARE(ReadBytes(env.storePath()), liveBefore);
            return;
        }
        // Told before the answer whether a copy can be kept, and after it
        // whether one was.
        QCOMPARE(dialogs.seen().at(1).informativeText.endsWith(
                     QLatin1String("The records in use now cannot be read: no copy of them can be kept.")),
                 !copied);
        QCOMPARE(kept.size(), copied ? 1 : 0);
        if (copied)
            QCOMPARE(ReadBytes(env.folder() + QLatin1Char('/') + kept.first()), liveBefore);
        else
            QCOMPARE(
                StatusMessage(main),
                QStringLiteral("The backup was restored. No copy of the records it replaced could be kept."));

        // The backup's rows were restored.
        QCOMPARE(Dump(env.storePath()), backupRows);
        const QString fresh = env.folder() + QStringLiteral("/fresh.mdb");
        CreateRecordStore(fresh);
        // The schema matches a fresh file, so the added trigger, index, column and log mode are
        // gone.
        QCOMPARE(SchemaOf(env.storePath()), SchemaOf(fresh));
        // The restored file passes a full integrity check.
        QCOMPARE(IntegrityOf(env.storePath()), QStringLiteral("ok"));
        // Work goes on as in records of our own: a sign-off keeps the
        // students, an add keeps the photos and gets the next ID.
        Database db(env.storePath());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        const QString photos = QStringLiteral("SELECT hex(photo) FROM Students ORDER BY ID");
        const QStringList photosBefore = Column(db, photos);
        // A sign-off with IDs 1 would have emptied Students under the deleting trigger. The later
        // count of two sign-offs shows the trigger is gone.
        seedSignOff(db, 1, 1, 1, 20240101);
        StudentSeed added;
        added.first = QStringLiteral("Newcomer");
        added.photo = QByteArray(100, 'n');
        // The backup's one student has ID 1, so the next student gets ID 2.
        QCOMPARE(seedStudent(db, added), 2);
        // Existing photos are unchanged by the add, and the new photo is stored as given. SQLite's
        // hex() writes uppercase, hence toUpper.
        QCOMPARE(Column(db, photos),
                 photosBefore + QStringList{QString::fromLatin1(added.photo.toHex().toUpper())});
        // The backup's sign-off plus the one just added.
        QCOMPARE(countRows(db, QStringLiteral("Student_Courses")), 2);
    }

    // The file chosen is read before the question: replacing it while the
    // question shows changes nothing of what is restored.
    void restorePutsInPlaceWhatWasAskedAbout()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString asked =
            MakeOtherStore(env.folder() + QStringLiteral("/asked.mdb"), QStringLiteral("Olga"));
        const QString other =
            MakeOtherStore(env.folder() + QStringLiteral("/other.mdb"), QStringLiteral("Bob"));
        const QStringList expected = Dump(asked);
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        // While the question shows, another backup is renamed over the chosen file.
        dialogs.file(asked).button(QMessageBox::Yes, [&] {
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(asked).constData()),
                     0);
        });
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The chosen path now holds the other file's rows.
        QVERIFY(Dump(asked) != expected);
        // Yet the restore used the rows read before the question.
        QCOMPARE(Dump(env.storePath()), expected);
    }

    // Another copy of the program that starts while the question shows
    // clears away only what stopped restores left, not this one's records.
    void anotherStartDuringTheQuestionLeavesTheRestoreAlone()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/backup.mdb"), QStringLiteral("Olga"));
        const QStringList expected = Dump(backup);
        // A leftover folder named like a restore's private folder, with a half-made file inside
        // it.
        const QString stale = env.folder() + QStringLiteral("/.ambrix.mdb.restore-stale1");
        QVERIFY(QDir().mkdir(stale));
        WriteBytes(stale + QStringLiteral("/ambrix.mdb"), QByteArray("half made"));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        // RemoveLeftovers runs while the question shows, as another program starting at that
        // moment would run it.
        dialogs.file(backup).button(QMessageBox::Yes, [] { RemoveLeftovers(); });
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.texts().size(), 2);
        // The restore still finishes with the backup's rows.
        QCOMPARE(Dump(env.storePath()), expected);
        // The stale folder was removed.
        QVERIFY(!QFileInfo::exists(stale));
    }

    // A restore killed at any moment leaves the old records or the new, in
    // rollback-journal mode, and nothing that the next start trips over.
    void restoreKilledLeavesOldOrNewRecords()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        // The backups live in another folder, so AllEntries of the store's folder lists only the
        // records file.
        QTemporaryDir side;
        const QString a = MakeOtherStore(side.filePath(QStringLiteral("a.mdb")), QStringLiteral("Anna"));
        const QString b = MakeOtherStore(side.filePath(QStringLiteral("b.mdb")), QStringLiteral("Bob"));
        {
            Database db(b);
            StudentSeed big;
            // Forty 6000-byte photos make restoring b take long enough to be cut off part-way.
            for (int i = 0; i < 40; ++i) {
                big.photo = QByteArray(6000, char('a' + i % 26));
                seedStudent(db, big);
            }
        }
        // Dumped before b is put in log mode. A dump reads rows, so that change does not alter b's
        // entry.
        const QList<QStringList> allowed{Dump(env.storePath()), Dump(a), Dump(b)};
        // The old fault: a backup's log-mode header came along into the records.
        RunAll(b, {QStringLiteral("PRAGMA journal_mode=WAL")});

        QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
        // This variable makes the child run RestoreLoop instead of the tests.
        childEnv.insert(QStringLiteral("AMBRIX_RESTORE_LOOP"), QStringLiteral("1"));
        for (int i = 0; i < 15; ++i) {
            QProcess child;
            child.setProcessEnvironment(childEnv);
            // The arguments are the store's folder, then the two backups to restore in turn.
            child.start(QCoreApplication::applicationFilePath(), {env.folder(), a, b});
            // Waits for the child's "ready" line.
            QVERIFY(child.waitForReadyRead(10000));
            // bounded's upper limit is exclusive, so the child is killed 1 to 119 ms after it
            // reports ready.
            QThread::msleep(QRandomGenerator::global()->bounded(1, 120));
            // On Unix, kill sends SIGKILL, so the child gets no chance to clean up.
            child.kill();
            QVERIFY(child.waitForFinished(10000));

            RemoveLeftovers(); // as the next start does
            // After the cleanup, only the records file is left.
            QCOMPARE(AllEntries(env.folder()), QStringList{QStringLiteral("ambrix.mdb")});
            // The records are the old ones or one of the two backups. Nothing half-restored may
            // remain.
            QVERIFY2(allowed.contains(Dump(env.storePath())), qPrintable(QStringLiteral("kill %1").arg(i)));
            QCOMPARE(IntegrityOf(env.storePath()), QStringLiteral("ok"));
            Database db(env.storePath(), Database::OpenMode::ReadOnly);
            // Whichever records remain use the rollback journal.
            QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        }
    }

    void restoreOfAMissingFileEndsSilently()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        MainWindow* main = env.startMainWindow();
        const QByteArray before = ReadBytes(env.storePath());
        DialogDriver dialogs;
        dialogs.file(env.folder() + QStringLiteral("/no-such-backup.mdb"));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Only the file dialog appeared; a missing file brings no message.
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(ReadBytes(env.storePath()), before);
    }

    // Another program holding the records file locked: the copy waits, then
    // reports the store's error instead of pretending to have worked.
    void busyRecordsFileIsReported_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("backup") << QStringLiteral("mnuBackup");
        QTest::newRow("restore") << QStringLiteral("mnuRestore");
    }
    void busyRecordsFileIsReported()
    {
        QFETCH(QString, menu);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString other =
            MakeOtherStore(env.folder() + QStringLiteral("/old.mdb"), QStringLiteral("Olga"));
        const QString dest = env.folder() + QStringLiteral("/copy.mdb");
        MainWindow* main = env.startMainWindow();
        const QStringList before = Dump(env.storePath());

        Database holder(env.storePath());
        // An exclusive transaction in rollback mode keeps other connections from reading or
        // writing the file until the ROLLBACK.
        holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        DialogDriver dialogs;
        // For a backup, the error box is closed with Ok.
        if (menu == QLatin1String("mnuBackup"))
            dialogs.file(dest).button(QMessageBox::Ok);
        else
            dialogs.file(other).button(QMessageBox::Yes).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, menu));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // 5 is SQLite's busy result code, and the message passes it on with the text shown.
        QCOMPARE(
            dialogs.seen().last().text,
            QStringLiteral("Error 5: The records file is busy: another program is using it. Please try again "
                           "in a moment."));
        // The lock is released before the checks, which read the store.
        holder.exec(QStringLiteral("ROLLBACK"));
        // A failed backup leaves no destination file.
        QVERIFY(!QFileInfo::exists(dest));
        QCOMPARE(Dump(env.storePath()), before);
        // No partly written file with ".part" in its name is left in the folder.
        QCOMPARE(FolderEntries(env.folder()).filter(QStringLiteral(".part")), QStringList());
    }
};

// The process that the kill test kills: restores two backups in turn.
int RestoreLoop(const QStringList& args)
{
    // Points the program state at the kill test's folder, so that restores replace the records
    // there.
    appState().ProgramFolder = args.value(0);
    appState().DatabaseFileName = DefaultDatabaseFileName();
    // The "ready" line is what the parent's waitForReadyRead waits for. The flush is needed
    // because stdout is a pipe, and output to it is buffered.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // i % 2 alternates between argument 1 and argument 2, so a and b are restored in turn. The
    // loop never ends and stops only when the child is killed.
    for (int i = 0;; ++i)
        RestoreRecordStore(args.value(1 + i % 2));
}

int main(int argc, char** argv)
{
    // In child mode a QCoreApplication is enough, since no widgets are shown.
    if (qEnvironmentVariableIsSet("AMBRIX_RESTORE_LOOP")) {
        QCoreApplication app(argc, argv);
        return RestoreLoop(app.arguments().mid(1));
    }
    // Makes Qt use its own widget dialogs instead of the platform's, so the file dialogs are
    // widgets inside the test process.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    // The organization and application names decide where QSettings and QStandardPaths look.
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    // Test mode gives QStandardPaths separate test locations, so the user's real settings are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    TestMaintenance tc;
    // Runs every test slot of TestMaintenance with the command-line options given.
    return QTest::qExec(&tc, argc, argv);
}
#include "test_maintenance.moc"
