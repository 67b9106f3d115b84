// Backup and restore of the records file.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "maintenance/StoreCopy.h"
#include "shell/ListView.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "students/Student_Search.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

namespace {
const QString kBackupRefusal =
    QStringLiteral("You cannot overwrite the program's database, please choose another filename");
const QString kRestoreRefusal = QStringLiteral(
    "You cannot restore the database that is currently in use, please choose another file to restore from!");
const QString kRestoreQuestion = QStringLiteral(
    "Are you sure you wish to restore the selected backup database, overwriting the current data?");
const QString kNotOurs = QStringLiteral("The chosen file is not an Ambrix backup.");

// Every row of every table, as text, to compare two records files.
QStringList Dump(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    QStringList rows;
    for (const QString& table : Schema::TableNames()) {
        Statement q(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
        while (q.step()) {
            QStringList cells{table};
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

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
    CreateRecordStore(path);
    Database db(path);
    SeedSome(db, first);
    return path;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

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
        writer->exec(QStringLiteral("BEGIN IMMEDIATE"));
        SeedSome(*writer, QStringLiteral("Uncommitted"));
        const QString dest = env.folder() + QStringLiteral("/during.mdb");
        BackupRecordStore(dest);
        writer->exec(QStringLiteral("COMMIT"));
        QCOMPARE(Dump(dest), before);
        QCOMPARE(CheckBackupFile(dest), BackupCheck::Ok);
        QVERIFY(Dump(env.storePath()) != before);
    }

    void backupHoldsTheSameRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << QStringLiteral("copy.mdb") << false;
        QTest::newRow("onto an existing file") << QStringLiteral("copy.mdb") << true;
        QTest::newRow("name without extension") << QStringLiteral("copy") << false;
    }
    void backupHoldsTheSameRows()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        MainWindow* main = env.startMainWindow();
        const QString dest = env.folder() + QLatin1Char('/') + name;
        if (existing)
            WriteBytes(dest, QByteArray("an older file that is much longer than nothing"));

        DialogDriver dialogs;
        dialogs.file(dest);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().size(), 1); // no message on success
        const SeenDialog& dialog = dialogs.seen().first();
        QVERIFY(dialog.saveForm);
        QCOMPARE(dialog.directory, env.folder());
        QCOMPARE(dialog.nameFilters, QStringList{QStringLiteral("Database Files (*.mdb)")});

        QCOMPARE(Dump(dest), Dump(env.storePath()));
        QCOMPARE(ReadBytes(dest), ReadBytes(env.storePath())); // byte for byte
        QCOMPARE(CheckBackupFile(dest), BackupCheck::Ok);
        // Only the store and its copy: no temporary file left beside them.
        QCOMPARE(FolderEntries(env.folder()), (QStringList{QStringLiteral("ambrix.mdb"), name}));
    }

    void chosenRecordsFileIsRefused_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("refusal");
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
            chosen = env.folder() + QStringLiteral("/sub/../ambrix.mdb");
        } else if (spelling == QLatin1String("symbolic link")) {
            chosen = env.folder() + QStringLiteral("/link.mdb");
            QVERIFY(QFile::link(env.storePath(), chosen));
        } else if (spelling == QLatin1String("hard link")) {
            chosen = env.folder() + QStringLiteral("/hard.mdb");
            QCOMPARE(
                ::link(QFile::encodeName(env.storePath()).constData(), QFile::encodeName(chosen).constData()),
                0);
        }
        const QByteArray before = ReadBytes(env.storePath());
        const QStringList entries = FolderEntries(env.folder());

        // Refused, the dialog again, refused again, then cancelled.
        DialogDriver dialogs;
        dialogs.file(chosen).button(QMessageBox::Ok).file(chosen).button(QMessageBox::Ok).cancelFile();
        QVERIFY(triggerMenu(main, menu));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().size(), 5);
        for (int i : {1, 3}) {
            QCOMPARE(dialogs.seen().at(i).text, refusal);
            QCOMPARE(dialogs.seen().at(i).title, QStringLiteral("Ambrix"));
            QCOMPARE(dialogs.seen().at(i).icon, QMessageBox::NoIcon);
            QCOMPARE(dialogs.seen().at(i).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(ReadBytes(env.storePath()), before);
        QCOMPARE(FolderEntries(env.folder()), entries);
    }

    void restoreAnsweredNoChangesNothing()
    {
        TestEnv env;
        SeedSome(*env.open(), QStringLiteral("Jane"));
        const QString backup =
            MakeOtherStore(env.folder() + QStringLiteral("/old.mdb"), QStringLiteral("Olga"));
        MainWindow* main = env.startMainWindow();
        const QByteArray before = ReadBytes(env.storePath());
        DialogDriver dialogs;
        dialogs.file(backup).button(QMessageBox::No);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& dialog = dialogs.seen().first();
        QVERIFY(!dialog.saveForm);
        QCOMPARE(dialog.directory, env.folder());
        QCOMPARE(dialogs.seen().at(1).text, kRestoreQuestion);
        QCOMPARE(dialogs.seen().at(1).title, QStringLiteral("Restore Database?"));
        QCOMPARE(dialogs.seen().at(1).icon, QMessageBox::NoIcon);
        QCOMPARE(dialogs.seen().at(1).buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(ReadBytes(env.storePath()), before);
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
        auto* status = findChildNamed<QLabel>(main, QStringLiteral("StatusPanel1"));
        const QString statusBefore = status->text();

        DialogDriver dialogs;
        dialogs.file(backup).button(QMessageBox::Yes);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().size(), 2); // no message on success
        QCOMPARE(Dump(env.storePath()), expected);
        QCOMPARE(CountStudents(), 2);
        Database db(env.storePath());
        QCOMPARE(db.scalar(QStringLiteral("SELECT First_Name FROM Students ORDER BY ID DESC")).toString(),
                 QStringLiteral("Oscar"));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        // The status bar is left as it was.
        QCOMPARE(status->text(), statusBefore);

        // The next search reads the restored records, and sets the count anew.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        QVERIFY(search);
        findChildNamed<QLineEdit>(search, QStringLiteral("first_name"))->setText(QStringLiteral("O"));
        findChildNamed<QPushButton>(search, QStringLiteral("Command1"))->click();
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        QStringList found;
        for (int i = 0; i < list->count(); ++i)
            found << list->subItem(i, 1); // first names
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("Olga"), QStringLiteral("Oscar")}));
        QCOMPARE(status->text(), QStringLiteral("Total number of students in database: 2 "));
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
            Database db(chosen, Database::OpenMode::ReadWriteCreate);
            db.exec(QStringLiteral("CREATE TABLE Students (ID INTEGER PRIMARY KEY, Name TEXT)"));
            db.exec(QStringLiteral("INSERT INTO Students (Name) VALUES ('x')"));
        } else if (kind == QLatin1String("short")) {
            const QString whole =
                MakeOtherStore(env.folder() + QStringLiteral("/whole.mdb"), QStringLiteral("Olga"));
            WriteBytes(chosen, ReadBytes(whole).chopped(1));
        } else if (kind == QLatin1String("mark") || kind == QLatin1String("table")) {
            MakeOtherStore(chosen, QStringLiteral("Olga"));
            Database db(chosen);
            db.exec(kind == QLatin1String("mark") ? QStringLiteral("PRAGMA application_id=305419896")
                                                  : QStringLiteral("DROP TABLE Student_Courses"));
        } else {
            // A backup cut short: its header promises pages that are not there.
            const QString whole =
                MakeOtherStore(env.folder() + QStringLiteral("/whole.mdb"), QStringLiteral("Olga"));
            {
                Database db(whole);
                StudentSeed big;
                for (int i = 0; i < 20; ++i) {
                    big.photo = QByteArray(4000, char('a' + i));
                    seedStudent(db, big);
                }
            }
            const QByteArray bytes = ReadBytes(whole);
            WriteBytes(chosen, bytes.left(bytes.size() / 2));
        }
        MainWindow* main = env.startMainWindow();
        const QByteArray before = ReadBytes(env.storePath());

        DialogDriver dialogs;
        dialogs.file(chosen).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuRestore")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().size(), 2); // no question asked
        const SeenDialog& refusal = dialogs.seen().at(1);
        QCOMPARE(refusal.text, kNotOurs);
        QCOMPARE(refusal.title, QStringLiteral("Ambrix"));
        QCOMPARE(refusal.icon, QMessageBox::Warning);
        QCOMPARE(refusal.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(ReadBytes(env.storePath()), before);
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
        holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        DialogDriver dialogs;
        if (menu == QLatin1String("mnuBackup"))
            dialogs.file(dest).button(QMessageBox::Ok);
        else
            dialogs.file(other).button(QMessageBox::Yes).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, menu));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(
            dialogs.seen().last().text,
            QStringLiteral("Error 5: The records file is busy: another program is using it. Please try again "
                           "in a moment."));
        holder.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(!QFileInfo::exists(dest));
        QCOMPARE(Dump(env.storePath()), before);
        QCOMPARE(FolderEntries(env.folder()).filter(QStringLiteral(".part")), QStringList());
    }
};

AMBRIX_TEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
