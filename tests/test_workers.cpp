// Work that runs off the window's thread: the e-mail list and the backup
// behind a progress dialog, the search and the card's photo read on a worker.
// What must hold: the same rows, nothing left behind on Cancel, one task at a
// time, errors shown as the usual box, and never a superseded search's rows.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "maintenance/StoreCopy.h"
#include "shell/ListView.h"
#include "students/Student_Search.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>

namespace {
const QString kBusy = QStringLiteral(
    "Error 5: The records file is busy: another program is using it. Please try again in a moment.");

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Calls step with the progress dialog each time the timer finds one showing;
// the answers of a user who acts while a task runs.
class WhileProgress : public QObject
{
public:
    explicit WhileProgress(std::function<void(QProgressDialog*)> step) : m_step(std::move(step))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* p = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                p && p->isVisible())
                m_step(p);
        });
        m_timer.start(5);
    }

private:
    std::function<void(QProgressDialog*)> m_step;
    QTimer m_timer;
};

void Search(Student_Search* w, const QString& first)
{
    findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(first);
    findChildNamed<QPushButton>(w, QStringLiteral("Command1"))->click();
}

QStringList FirstNames(const ListView* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->subItem(i, 1);
    return names;
}
} // namespace

class TestWorkers : public QObject
{
    Q_OBJECT
private slots:
    void cancelLeavesNothingAndTheNextRunWritesTheSameRows_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::newRow("e-mail list") << QStringLiteral("mnuEmail") << QStringLiteral("list.txt");
        QTest::newRow("backup") << QStringLiteral("mnuBackup") << QStringLiteral("copy.mdb");
    }
    // The worker is held at the records file by another program's lock until
    // the user has pressed Cancel: it must then stop without a trace.
    void cancelLeavesNothingAndTheNextRunWritesTheSameRows()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        TestEnv env;
        {
            auto db = env.open();
            for (const char* email : {"ann@example.org", "", "carl@example.org"}) {
                StudentSeed s;
                s.email = QLatin1String(email);
                seedStudent(*db, s);
            }
        }
        MainWindow* main = env.startMainWindow();
        const QString dest = env.folder() + QLatin1Char('/') + name;
        {
            Database holder(env.storePath());
            holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            bool released = false;
            WhileProgress whileRunning([&](QProgressDialog* p) {
                if (!released && p->labelText() == QLatin1String("Cancelling...")) {
                    released = true;
                    holder.exec(QStringLiteral("ROLLBACK"));
                }
            });
            DialogDriver dialogs;
            dialogs.file(dest).cancelProgress();
            QVERIFY(triggerMenu(main, menu));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            QVERIFY(released);
            QCOMPARE(dialogs.seen().size(), 2); // the file dialog, the progress dialog: no message
        }
        QCOMPARE(FolderEntries(env.folder()), QStringList{QStringLiteral("ambrix.mdb")});

        DialogDriver again;
        again.file(dest);
        if (menu == QLatin1String("mnuEmail"))
            again.button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, menu));
        QVERIFY2(again.done(), qPrintable(again.failure()));
        if (menu == QLatin1String("mnuEmail"))
            QCOMPARE(ReadBytes(dest), QByteArray("ann@example.org\r\n\r\ncarl@example.org\r\n"));
        else
            QCOMPARE(ReadBytes(dest), ReadBytes(env.storePath()));
        QCOMPARE(FolderEntries(env.folder()), (QStringList{QStringLiteral("ambrix.mdb"), name}));
    }

    // Only one task runs at a time: an export asked for while the backup
    // runs is refused with a word, and writes nothing; the backup completes.
    void aSecondTaskWhileOneRunsIsRefused()
    {
        TestEnv env;
        seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        const QString backup = env.folder() + QStringLiteral("/copy.mdb");
        const QString list = env.folder() + QStringLiteral("/list.txt");
        Database holder(env.storePath());
        holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        bool asked = false;
        WhileProgress whileRunning([&](QProgressDialog*) {
            if (asked)
                return;
            asked = true;
            // As a shortcut would, while the backup waits for the lock.
            QMetaObject::invokeMethod(
                main,
                [&] {
                    triggerMenu(main, QStringLiteral("mnuEmail"));
                    holder.exec(QStringLiteral("ROLLBACK"));
                },
                Qt::QueuedConnection);
        });
        DialogDriver dialogs;
        dialogs.file(backup).file(list).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
        QTRY_VERIFY(dialogs.done());
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().last().text,
                 QStringLiteral("Please wait until the task that is running has finished."));
        QVERIFY(!QFileInfo::exists(list));
        QTRY_COMPARE(CheckBackupFile(backup), BackupCheck::Ok);
    }

    // An error on the worker is the usual box, with the same words as when
    // the work ran on the window's thread.
    void anErrorOnTheWorkerIsTheUsualBox()
    {
        TestEnv env;
        seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        const QString list = env.folder() + QStringLiteral("/list.txt");
        {
            // Held past the busy timeout: the list cannot be read.
            Database holder(env.storePath());
            holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            DialogDriver dialogs;
            dialogs.file(list).button(QMessageBox::Ok);
            QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            QCOMPARE(dialogs.seen().last().text, kBusy);
            QCOMPARE(dialogs.seen().last().title, QStringLiteral("Ambrix"));
            holder.exec(QStringLiteral("ROLLBACK"));
        }
        QVERIFY(!QFileInfo::exists(list));

        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        QVERIFY(QFile::remove(env.storePath()));
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        Search(search, QStringLiteral("Jane"));
        QTRY_VERIFY(!search->searching());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QVERIFY2(dialogs.seen().last().text.startsWith(QStringLiteral("Error 14: ")),
                 qPrintable(dialogs.seen().last().text));
        QCOMPARE(findChildNamed<ListView>(search, QStringLiteral("searchList"))->count(), 0);
    }

    // A search started while another still reads supersedes it: whichever
    // ends first, the list shows the newer search's rows, and only them.
    void aNewerSearchIsNeverOverwrittenByAnOlderOne()
    {
        TestEnv env;
        {
            auto db = env.open();
            db->exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                "INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Email_address) "
                "SELECT 'Ann', 'Smith', '19800101', '' FROM n"));
            StudentSeed zed;
            zed.first = QStringLiteral("Zed");
            seedStudent(*db, zed);
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        int finished = 0;
        connect(search, &Student_Search::searchFinished, this, [&] { ++finished; });
        for (const QString& older : {QString(), QStringLiteral("n"), QStringLiteral("a")}) {
            finished = 0;
            Search(search, older);
            QCOMPARE(list->count(), 0); // no rows of an earlier question meanwhile
            Search(search, QStringLiteral("Zed"));
            QTRY_VERIFY(!search->searching());
            // Time for the older search's rows to arrive, if they were going to.
            QTest::qWait(300);
            QCOMPARE(finished, 1);
            QCOMPARE(FirstNames(list), QStringList{QStringLiteral("Zed")});
        }
    }
};

AMBRIX_TEST_MAIN(TestWorkers)
#include "test_workers.moc"
