// The program as a desktop program: where the records live at a first start,
// the help page beside the program or in the installed layout (menu and F1),
// what the user sees when no browser starts, and System Information's facts.
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/frmAbout.h"
#include "app/frmSplash.h"
#include "app/frmSysInfo.h"
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "store/AppState.h"
#include "store/RecordStore.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {
// Creates an empty file at the given path, making its parent folders first, and stops the whole
// test run if the file cannot be written.
void touch(const QString& path)
{
    // The parent folders are made first because opening a file inside a missing folder fails.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // WriteOnly creates the file empty, or empties it if it exists; QFile closes it when f leaves
    // scope.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// A home folder of the test's own, so that "the user's data folder" is fresh.
class FreshHome
{
public:
    // m_dir is declared first, so the temporary folder exists before HOME is pointed at it; the
    // old HOME is saved and put back by the destructor.
    FreshHome() : m_old(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toLocal8Bit()); }
    ~FreshHome() { qputenv("HOME", m_old); }
    QString path() const { return m_dir.path(); }

private:
    // The destructor body restores HOME before this member is destroyed, so HOME never names a
    // folder that has already been deleted.
    QTemporaryDir m_dir;
    QByteArray m_old;
};
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and after each data row, so no main window, registry state or
    // AppState carries into the next row.
    void cleanup()
    {
        delete MainWindow::instance();
        Registry::ClearStandIn();
        appState() = AppState();
    }

    // ------------------------------------------------------------ records

    void firstStartKeepsTheRecordsWhereTheyBelong_data()
    {
        // layout picks what is placed in the program folder, beside says whether the records file
        // must end up there, and students is the count the status panel must show.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<int>("students");
        QTest::newRow("installed program: the user's data folder") << "installed" << false << 0;
        QTest::newRow("build folder: beside the program") << "build" << true << 0;
        QTest::newRow("records already beside the program") << "records" << true << 1;
    }

    void firstStartKeepsTheRecordsWhereTheyBelong()
    {
        QFETCH(QString, layout);
        QFETCH(bool, beside);
        QFETCH(int, students);
        FreshHome home;
        QTemporaryDir prefix;
        const QString bin = prefix.path() + "/bin";
        QDir().mkpath(bin);
        // A CMakeCache.txt in the program folder makes it look like a build folder; this row
        // expects the records to be kept beside the program then.
        if (layout == "build")
            touch(bin + "/CMakeCache.txt");
        if (layout == "records") {
            CreateRecordStore(bin + "/ambrix.mdb");
            Database db(bin + "/ambrix.mdb");
            seedStudent(db);
        }
        const QString userStore =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Ambrix/ambrix.mdb";
        // GenericDataLocation must follow HOME, so the user's records file lies in the fresh home
        // and starts absent.
        QVERIFY(userStore.startsWith(home.path()));

        appState().ProgramFolder = bin;
        QVERIFY(StartAmbrix());
        // The visible splash is found among the top-level widgets; pressing Escape on it should
        // bring up the main window.
        frmSplash* splash = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
                splash = s;
        QVERIFY(splash);
        QTest::keyClick(splash, Qt::Key_Escape);
        // QTRY_VERIFY polls, because the main window appears only later through the event loop.
        QTRY_VERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());

        const QString expected = beside ? bin + "/ambrix.mdb" : userStore;
        QCOMPARE(RecordStorePath(), expected);
        QVERIFY(QFile::exists(expected));
        // The other place must not have a records file, so exactly one store was created.
        QCOMPARE(QFile::exists(beside ? userStore : bin + "/ambrix.mdb"), false);
        // A new store shows 0 students; the row with one seeded student shows 1. The text ends
        // with a space.
        QCOMPARE(MainWindow::instance()->statusPanel()->text(),
                 QStringLiteral("Total number of students in database: %1 ").arg(students));
    }

    // ------------------------------------------------------------ help

    void helpPageBesideOrInstalled_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("f1");
        // Paths in the rows are relative to the temporary prefix; opened is the single page
        // expected to be requested.
        const QString beside = "bin/help/index.html";
        const QString installed = "share/ambrix/help/index.html";
        QTest::newRow("beside the program, menu") << QStringList{beside} << beside << false;
        QTest::newRow("installed layout, F1") << QStringList{installed} << installed << true;
        QTest::newRow("both: beside wins, F1") << QStringList{beside, installed} << beside << true;
        // With no page on disk, the page beside the program is still the one expected.
        QTest::newRow("nowhere: the page beside the program") << QStringList{} << beside << true;
    }

    void helpPageBesideOrInstalled()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, opened);
        QFETCH(bool, f1);
        TestEnv env;
        QTemporaryDir prefix;
        appState().ProgramFolder = prefix.path() + "/bin";
        appState().DataFolder = env.folder();
        for (const QString& page : pages)
            touch(prefix.path() + "/" + page);
        UrlCatcher catcher;
        MainWindow* main = env.startMainWindow();
        if (f1) {
            // From inside a child window, as a user working in it would.
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
            QWidget* list = main->findWindow<frmAgencies>();
            QVERIFY(list);
            QApplication::setActiveWindow(main);
            list->setFocus();
            // F1 goes to the focused widget, or to the main window when nothing has focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_F1);
        } else {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuHelp")));
        }
        // Exactly one URL must be requested, and it must be a local file under the prefix.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(prefix.path() + "/" + opened)});
    }

    void helpWithoutABrowserNamesThePage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("Help menu") << "menu";
        QTest::newRow("F1") << "f1";
        QTest::newRow("About's link") << "about";
    }

    void helpWithoutABrowserNamesThePage()
    {
        QFETCH(QString, route);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        // The Ok answer is set before the action that raises the message.
        dialogs.button(QMessageBox::Ok);
        if (route == "menu") {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuHelp")));
        } else if (route == "f1") {
            QApplication::setActiveWindow(main);
            QTest::keyClick(main, Qt::Key_F1);
        } else {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
            // Clicking About's Label4 is the third route to the help page.
            QTest::mouseClick(findChildNamed<QLabel>(main->findWindow<frmAbout>(), "Label4"), Qt::LeftButton);
        }
        QTRY_VERIFY(dialogs.done());
        // The message must name the page under the test environment's folder.
        QCOMPARE(dialogs.texts(),
                 QStringList{"Error 429: No web browser could be started to show the help page.\n\n"
                             "The help page is " +
                             env.folder() + "/help/index.html"});
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
        // The main window must stay open after the message is answered.
        QVERIFY(main->isVisible());
    }

    // ------------------------------------------------------------ system information

    void systemInformationWithoutASystemProgram()
    {
        TestEnv env;
        {
            auto db = env.open();
            seedStudent(*db);
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        DialogDriver dialogs;
        QTest::mouseClick(findChildNamed<QPushButton>(main->findWindow<frmAbout>(), "cmdSysInfo"),
                          Qt::LeftButton);
        auto* info = main->findWindow<frmSysInfo>();
        QVERIFY(info);
        QTRY_VERIFY(info->isVisible());
        // Opening System Information must raise no message box.
        QVERIFY(dialogs.seen().isEmpty());
        QCOMPARE(info->windowTitle(), QStringLiteral("System Information"));
        saveScreenshot(info->parentWidget(), "frmSysInfo");

        const QString facts = findChildNamed<QPlainTextEdit>(info, "txtFacts")->toPlainText();
        // Each line only has to appear somewhere in the text; their order is not checked.
        const QStringList expected = {
            "Ambrix: version " AMBRIX_VERSION_STRING,
            "Operating system: " + QSysInfo::prettyProductName(),
            "Qt: " + QString::fromLatin1(qVersion()),
            "SQLite: " + QString::fromLatin1(sqlite3_libversion()),
            "libxlsxwriter: " + QString::fromLatin1(lxw_version()),
            "Records file: " + env.storePath(),
            QStringLiteral("Records file size: %1 bytes").arg(QFileInfo(env.storePath()).size()),
            "Settings file: " + QSettings().fileName(),
        };
        for (const QString& line : expected)
            QVERIFY2(facts.contains(line), qPrintable(line + " not in:\n" + facts));

        // The clipboard is cleared first, so leftover text cannot make the copy check pass.
        QApplication::clipboard()->clear();
        QTest::mouseClick(findChildNamed<QPushButton>(info, "cmdCopy"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), facts);

        QTest::mouseClick(findChildNamed<QPushButton>(info, "cmdClose"), Qt::LeftButton);
        // Close must unload the window, and no message may appear along the way.
        QVERIFY(!main->isLoaded<frmSysInfo>());
        QVERIFY(dialogs.seen().isEmpty());
    }
};

// test_desktop.moc, included after, holds the meta-object code that Qt needs for a Q_OBJECT class
// defined in a .cpp file.
AMBRIX_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
