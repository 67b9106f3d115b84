// The main window, its menus and gating, the window registry and the toolkit.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "shell/CommonDialog.h"
#include "shell/Guard.h"
#include "shell/ListView.h"
#include "shell/Workflow.h"
#include "store/AppState.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace {
// A window that counts its load and unload steps.
class ProbeWindow : public ChildWindow
{
    Q_OBJECT
public:
    ProbeWindow() { setObjectName(QStringLiteral("ProbeWindow")); }
    void load() override { ++loads; }
    void unload() override { ++unloads; }
    static inline int loads = 0;
    static inline int unloads = 0;
};

const QStringList kGated = {"mnuAddAction", "mnuAddStudent",  "mnuSearch", "mnuBackup",
                            "mnuRestore",   "mnuInstructors", "mnuCourses"};
const QStringList kNeverGated = {"mnuAgencies", "mnuImportStudents", "mnuBGImage", "mnuExit", "mnuCompleted",
                                 "mnuEmail",    "mnuExportAll",      "mnuHelp",    "mnuAbout"};
} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void menuBarMatchesTheDesign()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QCOMPARE(main->objectName(), QStringLiteral("main"));
        QCOMPARE(main->windowTitle(), QStringLiteral("Vantrel Ambrix"));
        QVERIFY(main->isMaximized());
        const QList<QPair<QString, QStringList>> expected = {
            {"File",
             {"Backup Database", "Restore Backup", "Import Students\u2026", "Set Background Image", "Exit"}},
            {"View", {"Search Students", "View/Edit Instructors", "View/Edit Courses", "View/Edit Agencies"}},
            {"Add", {"Add New Student"}},
            {"Reports", {"List Courses Completed", "Export Email List", "Export All Records\u2026"}},
            {"Window", {"Cascade", "Tile"}},
            {"Help", {"Help", "About"}},
        };
        const QList<QAction*> menus = main->menuBar()->actions();
        QCOMPARE(menus.size(), expected.size());
        for (int i = 0; i < menus.size(); ++i) {
            QCOMPARE(shownCaption(menus.at(i)->text()), expected.at(i).first);
            QStringList entries;
            for (QAction* a : menus.at(i)->menu()->actions())
                entries << shownCaption(a->text());
            QCOMPARE(entries, expected.at(i).second);
        }
        for (const QString& name : kGated + kNeverGated)
            QVERIFY2(menuEntry(main, name), qPrintable(name));
        saveScreenshot(main, QStringLiteral("main"));
    }

    void statusBarShowsTheCount()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto* panel = findChildNamed<QLabel>(main, QStringLiteral("StatusPanel1"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("Total number of students in database: 0 "));
        auto db = env.open();
        seedStudent(*db);
        ShowStudentCount();
        QCOMPARE(panel->text(), QStringLiteral("Total number of students in database: 1 "));
    }

    void gatingIsAPlainSwitch()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        DisableWorkflowMenus();
        DisableWorkflowMenus();
        for (const QString& name : kGated)
            QVERIFY2(!menuEntry(main, name)->isEnabled(), qPrintable(name));
        for (const QString& name : kNeverGated)
            QVERIFY2(menuEntry(main, name)->isEnabled(), qPrintable(name));
        // Two disables, one enable: all six are enabled again.
        EnableWorkflowMenus();
        for (const QString& name : kGated)
            QVERIFY2(menuEntry(main, name)->isEnabled(), qPrintable(name));
    }

    void exitAnsweredNoKeepsEverything()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        dialogs.button(QMessageBox::No);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuExit")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Are you sure you wish to quit the program?"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Quit Program?"));
        QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
        QVERIFY(main->isVisible());
    }

    void helpAndMailGoToTheDesktop()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        UrlCatcher catcher;
        QVERIFY(triggerMenu(main, QStringLiteral("mnuHelp")));
        OpenMailLink(QStringLiteral("jane@example.org"));
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.at(0), QUrl::fromLocalFile(env.folder() + QStringLiteral("/help/index.html")));
        QCOMPARE(catcher.urls.at(1).toString(), QStringLiteral("mailto:jane@example.org"));
    }

    void registryLoadsOnceAndUnloadsByEveryRoute()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        ProbeWindow::loads = ProbeWindow::unloads = 0;
        auto* w = main->showWindow<ProbeWindow>();
        QVERIFY(w);
        QCOMPARE(main->showWindow<ProbeWindow>(), w);
        QCOMPARE(ProbeWindow::loads, 1);
        main->hideWindow<ProbeWindow>();
        QVERIFY(main->isLoaded<ProbeWindow>());
        QVERIFY(!main->isShown<ProbeWindow>());
        main->unloadWindow<ProbeWindow>();
        QCOMPARE(ProbeWindow::unloads, 1);
        QVERIFY(!main->isLoaded<ProbeWindow>());
        // The close box unloads too; the next show starts afresh.
        w = main->showWindow<ProbeWindow>();
        QCOMPARE(ProbeWindow::loads, 2);
        w->parentWidget()->close();
        QApplication::processEvents();
        QCOMPARE(ProbeWindow::unloads, 2);
        QTRY_VERIFY(!main->isLoaded<ProbeWindow>());
    }

    void storeErrorBecomesAMessage()
    {
        TestEnv env;
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        RunGuarded(nullptr, [] { throw StoreError(5, QStringLiteral("database is locked")); });
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Error 5: database is locked"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
    }

    void listViewSortRules()
    {
        ListView list;
        list.addColumn(QStringLiteral("Last Name"));
        list.addColumn(QStringLiteral("Date of Birth"), -1, true);
        list.addRow(QStringLiteral("smith"), QStringLiteral("1K"), {QStringLiteral("02/01/2010")});
        list.addRow(QStringLiteral("Adams"), QStringLiteral("2K"), {QStringLiteral("30/12/1999")});
        list.addRow(QStringLiteral("brown"), QStringLiteral("3K"), {QStringLiteral("15/06/2005")});
        QVERIFY(!list.isSorted());
        QCOMPARE(list.text(0), QStringLiteral("smith"));
        // The first click on the first column flips its ascending default.
        list.columnHeaderClicked(0);
        QCOMPARE(list.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(list.text(0), QStringLiteral("smith"));
        QCOMPARE(list.text(2), QStringLiteral("Adams"));
        list.columnHeaderClicked(0);
        QCOMPARE(list.text(0), QStringLiteral("Adams"));
        QCOMPARE(list.text(1), QStringLiteral("brown"));
        // Another column sorts ascending, dates by date.
        list.columnHeaderClicked(1);
        QCOMPARE(list.sortOrder(), Qt::AscendingOrder);
        QCOMPARE(list.key(0), QStringLiteral("2K"));
        QCOMPARE(list.key(1), QStringLiteral("3K"));
        QCOMPARE(list.key(2), QStringLiteral("1K"));
        // New rows keep the sort.
        list.addRow(QStringLiteral("Old"), QStringLiteral("4K"), {QStringLiteral("01/01/1950")});
        QCOMPARE(list.key(0), QStringLiteral("4K"));
    }

    // Record rows keep their ID as a number beside the key, and a date
    // column sorts on the stored date, whatever the shown text.
    void listViewRecordRowsSortOnTheStoredDate()
    {
        ListView list;
        list.addColumn(QStringLiteral("Last Name"));
        list.addColumn(QStringLiteral("Date Signed Off"), -1, true);
        QVector<ListRow> rows;
        rows << RecordRow(40000, "ID", {QStringLiteral("b"), QStringLiteral("2/1/10")},
                          QStringLiteral("20100102"))
             << RecordRow(7, "ID", {QStringLiteral("a"), QStringLiteral("?")}, QStringLiteral("19991230"))
             << RecordRow(12, "ID", {QStringLiteral("c"), QStringLiteral("1/1/2010")},
                          QStringLiteral("20100101"));
        list.addRows(std::move(rows));
        list.columnHeaderClicked(1);
        QCOMPARE(list.id(0), 7);
        QCOMPARE(list.id(1), 12);
        QCOMPARE(list.id(2), 40000);
        QCOMPARE(list.key(2), QStringLiteral("40000ID"));
    }

    void listViewSelectionFollowsSortedRows()
    {
        ListView list;
        list.setMultiSelect(true);
        list.addColumn(QStringLiteral("Name"));
        for (const char* n : {"c", "a", "b"})
            list.addRow(QString::fromLatin1(n), QString::fromLatin1(n) + QStringLiteral("ID"));
        list.setSelected(0, true);   // "c"
        list.columnHeaderClicked(0); // descending: c, b, a
        list.columnHeaderClicked(0); // ascending: a, b, c
        QCOMPARE(list.selectedRows(), QList<int>{2});
        QCOMPARE(list.key(list.selectedRow()), QStringLiteral("cID"));
    }

    void idFromKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::newRow("student") << "17K" << 17;
        QTest::newRow("reference") << "17ID" << 17;
        QTest::newRow("above 16 bits") << "40000ID" << 40000;
        QTest::newRow("no digits") << "ID" << 0;
    }
    void idFromKey()
    {
        QFETCH(QString, key);
        QFETCH(int, id);
        QCOMPARE(ListView::IdFromKey(key), id);
    }

    void dialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        QTest::newRow("text") << "Text Files (*.txt)|*.txt" << QStringList{"Text Files (*.txt)"};
        QTest::newRow("comma list") << "Image files (*.jpg, *.gif)|*.jpg;*.gif"
                                    << QStringList{"Image files (*.jpg *.gif)"};
        QTest::newRow("two pairs") << "A (*.a)|*.a|B (*.b)|*.b" << QStringList{"A (*.a)", "B (*.b)"};
    }
    void dialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QCOMPARE(CommonDialog::qtFilters(filter), qt);
    }

    void commonDialogKeepsItsLastFolderAndName()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        const QString path = env.folder() + QStringLiteral("/first.txt");
        dialogs.file(path).cancelFile();
        FileDialogSetup setup;
        setup.filter = QStringLiteral("Text Files (*.txt)|*.txt");
        QCOMPARE(main->commonDialog().run(main, setup), path);
        QCOMPARE(main->commonDialog().run(main, setup), QString());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().at(1).directory, env.folder());
        QCOMPARE(dialogs.seen().at(1).preselectedName, QStringLiteral("first.txt"));
    }
};

AMBRIX_TEST_MAIN(TestShell)
#include "test_shell.moc"
