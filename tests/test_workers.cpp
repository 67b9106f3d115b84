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
#include <QFileDialog>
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

// Calls step with the dialog each time the timer finds one showing: a user,
// or another program, acting while a dialog or a task is up.
class WhileModal : public QObject
{
public:
    explicit WhileModal(std::function<void(QWidget*)> step) : m_step(std::move(step))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
                m_step(w);
        });
        m_timer.start(5);
    }

private:
    std::function<void(QWidget*)> m_step;
    QTimer m_timer;
};

// Another program's lock on the records file, taken while the file dialog
// shows (every operation reads the file when it opens it) and released when
// release says so.
class LockAfterFileDialog
{
public:
    LockAfterFileDialog(const QString& store, std::function<bool(QWidget*)> release)
        : m_holder(store), m_watch([this, release](QWidget* modal) {
              if (!m_locked && qobject_cast<QFileDialog*>(modal)) {
                  m_holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                  m_locked = true;
              } else if (m_locked && !m_released && release(modal)) {
                  m_holder.exec(QStringLiteral("ROLLBACK"));
                  m_released = true;
              }
          })
    {
    }
    bool released() const { return m_released; }

private:
    Database m_holder;
    bool m_locked = false;
    bool m_released = false;
    WhileModal m_watch;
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
            // The worker waits at the lock until the user has pressed Cancel.
            LockAfterFileDialog lock(env.storePath(), [](QWidget* modal) {
                auto* p = qobject_cast<QProgressDialog*>(modal);
                return p && p->labelText() == QLatin1String("Cancelling...");
            });
            DialogDriver dialogs;
            dialogs.file(dest).cancelProgress();
            QVERIFY(triggerMenu(main, menu));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            QVERIFY(lock.released());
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

    // Only one task runs at a time: a backup asked for while the e-mail
    // list is written is refused with a word, and writes nothing; the list
    // is written.
    void aSecondTaskWhileOneRunsIsRefused()
    {
        TestEnv env;
        seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        const QString backup = env.folder() + QStringLiteral("/copy.mdb");
        const QString list = env.folder() + QStringLiteral("/list.txt");
        bool asked = false;
        bool refused = false;
        LockAfterFileDialog lock(env.storePath(), [&](QWidget* modal) {
            if (!asked && qobject_cast<QProgressDialog*>(modal)) {
                asked = true;
                // As a shortcut would, while the list waits for the lock.
                QMetaObject::invokeMethod(
                    main, [&] { refused = triggerMenu(main, QStringLiteral("mnuBackup")); },
                    Qt::QueuedConnection);
            }
            return refused;
        });
        DialogDriver dialogs;
        dialogs.file(list).file(backup).button(QMessageBox::Ok).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
        QTRY_VERIFY(dialogs.done());
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.texts().at(2),
                 QStringLiteral("Please wait until the task that is running has finished."));
        QCOMPARE(dialogs.texts().at(3), QStringLiteral("Emails successfully exported to ") + list);
        QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(ReadBytes(list), QByteArray("jane@example.org\r\n"));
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
            LockAfterFileDialog lock(env.storePath(),
                                     [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal); });
            DialogDriver dialogs;
            dialogs.file(list).button(QMessageBox::Ok);
            QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            QCOMPARE(dialogs.seen().last().text, kBusy);
            QCOMPARE(dialogs.seen().last().title, QStringLiteral("Ambrix"));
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
