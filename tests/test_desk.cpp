// A day at the front desk: the Window menu, the keyboard (Escape, Return,
// Delete, access keys, standard shortcuts) and what is remembered between
// runs, driven through the real windows.
#include "app/Startup.h"
#include "app/frmAbout.h"
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmEditAgency.h"
#include "reference/frmEditCourse.h"
#include "reference/frmEditInstructor.h"
#include "reference/frmInstructors.h"
#include "reports/frmCoursesCompleted.h"
#include "shell/CommonDialog.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include <functional>

// These declarations let std::function values travel through QTest data columns, added with
// addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(std::function<QWidget*(TestEnv&, MainWindow*)>)
Q_DECLARE_METATYPE(std::function<void(TestEnv&, MainWindow*)>)
Q_DECLARE_METATYPE(std::function<bool(MainWindow*)>)

#define VERIFY_DIALOGS(d)                                                                                    \
    QVERIFY2((d).done(), qPrintable((d).failure() + " pending: " + QString::number((d).pending())))

namespace {
QMdiSubWindow* frameOf(QWidget* window)
{
    // The MDI frame is the child window's parent widget; the result is null for a null window or
    // for one not inside a subwindow.
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

// The widget a key press goes to, as the platform would deliver it; fails
// the test when the focus is not inside the given window.
QWidget* focusIn(MainWindow* main, QWidget* window)
{
    // The main window is activated first so that the focus widget is the one inside it. Focus
    // outside the window's frame gives null, which callers turn into a failure.
    QApplication::setActiveWindow(main);
    QWidget* focus = QApplication::focusWidget();
    QMdiSubWindow* frame = frameOf(window);
    if (!focus || !frame || !(focus == frame || frame->isAncestorOf(focus)))
        return nullptr;
    return focus;
}

// The menu's entries as shown: captions without access-key markers, a
// check mark as "[x] ", separators as "-".
QStringList shownEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << (a->isChecked() ? QStringLiteral("[x] ") : QString()) + shownCaption(a->text());
    }
    return entries;
}

// Opens a menu of the menu bar with its access key, as a user would.
QMenu* openWithAltKey(MainWindow* main, Qt::Key key)
{
    // Activating the main window sends the Alt key to its menu bar. The menu is read back as the
    // active popup, which is null when none opened.
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, key, Qt::AltModifier);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void closePopups()
{
    // A loop is used because closing one popup can leave another one active beneath it.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// A window with nothing in it that takes the focus, and no buttons.
class BareWindow : public ChildWindow
{
    Q_OBJECT
public:
    BareWindow() { setObjectName(QStringLiteral("BareWindow")); }
    // unloads is shared by all instances and persists across tests, so a test resets it before
    // counting.
    void unload() override { ++unloads; }
    static inline int unloads = 0;
};

// What a shortcut case opens first; returns the control the user works in.
using Scene = std::function<QWidget*(TestEnv&, MainWindow*)>;
// What the key must have done.
using Outcome = std::function<void(TestEnv&, MainWindow*)>;

// ID 1 is the ID the first student seeded in a fresh store receives; shortcutDoesItsJob checks
// that with a QCOMPARE.
const StudentRef kJane{1, QStringLiteral("Jane Smith")};

// A start of the program's main window, as the splash window starts it.
MainWindow* startAgain()
{
    // Unlike TestEnv::startMainWindow, this neither resizes nor maximises, leaving the placement
    // to ShowMainWindow, and the fixture does not own the window.
    MainWindow* main = ShowMainWindow();
    QApplication::processEvents();
    return main;
}

// The user closes the main window; it is gone once this returns true.
bool closeMainWindow(MainWindow* main)
{
    main->close();
    // qWaitFor returns false if the instance is still there when its default timeout runs out.
    return QTest::qWaitFor([] { return MainWindow::instance() == nullptr; });
}

void forgetEverything()
{
    // QSettings() opens the file that TestEnv redirected into its temporary folder. Removing it
    // drops everything remembered, and a failed removal fails the test with the file's name.
    const QString file = QSettings().fileName();
    QVERIFY2(QFile::remove(file), qPrintable(file));
}

// Opens the file dialog of one kind of file; returns false when it could not.
using OpenDialog = std::function<bool(MainWindow*)>;

void seedTwoAgencies(TestEnv& env)
{
    // Beta is inserted before Alpha, so the ID order and the name order differ and the sort tests
    // can tell them apart.
    auto db = env.open();
    seedAgency(*db, QStringLiteral("Beta"));
    seedAgency(*db, QStringLiteral("Alpha"));
}
} // namespace

class TestDesk : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // cleanup runs after each test function and each data row, so every test starts with no
        // popup and no main window.
        closePopups();
        delete MainWindow::instance();
    }

    // ------------------------------------------------------------ Window menu

    void windowMenuBringsAHiddenWindowBack()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // The opening order gives the windows their numbers in the Window menu: 1 Agencies, 2
        // Courses Completed, 3 About.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCompleted")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        QMdiSubWindow* agencies = frameOf(main->findWindow<frmAgencies>());
        QMdiSubWindow* about = frameOf(main->findWindow<frmAbout>());
        QVERIFY(agencies && about);
        // All three are centred: the agencies list lies under the others.
        QCOMPARE(main->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), about);

        QMenu* menu = openWithAltKey(main, Qt::Key_W);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuWindow"));
        // About is checked because, having been opened last, it is the active window.
        QCOMPARE(shownEntries(menu), (QStringList{"Cascade", "Tile", "-", "1 Agencies", "2 Courses Completed",
                                                  "[x] 3 About Ambrix"}));
        saveScreenshot(menu, QStringLiteral("window-menu"));
        // Chosen with the mouse, as a user would.
        QAction* entry = menu->actions().at(3);
        // Index 3 is the first window entry, after Cascade, Tile and the separator.
        QCOMPARE(entry->objectName(), QStringLiteral("mnuWindow_frmAgencies"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
        // Choosing the entry activates the agencies window and raises it to the top of the
        // stacking order.
        QCOMPARE(main->mdiArea()->activeSubWindow(), agencies);
        QCOMPARE(main->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), agencies);

        // The check follows the active window; a closed window leaves the list.
        QTest::mouseClick(findChildNamed<QPushButton>(main->findWindow<frmAbout>(), "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!main->isLoaded<frmAbout>());
        menu = openWithAltKey(main, Qt::Key_W);
        QVERIFY(menu);
        // Which of the two remaining windows becomes active after About closes is not fixed. So
        // the fourth entry is compared with itself, and the check mark only has to land on exactly
        // one of the two.
        const QStringList entries = shownEntries(menu);
        QCOMPARE(entries.mid(0, 4), (QStringList{"Cascade", "Tile", "-", entries.at(3)}));
        // There are five entries: Cascade, Tile, the separator and the two windows still open.
        QCOMPARE(entries.size(), 5);
        QVERIFY2(entries.contains("[x] 1 Agencies") || entries.contains("[x] 2 Courses Completed"),
                 qPrintable(entries.join(", ")));
        QCOMPARE(QStringList(entries).filter("[x]").size(), 1);
    }

    void windowMenuWithoutWindows()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QMenu* menu = openWithAltKey(main, Qt::Key_W);
        QVERIFY(menu);
        // With no window open, no separator follows the two commands.
        QCOMPARE(shownEntries(menu), (QStringList{"Cascade", "Tile"}));
    }

    void cascadeAndTileArrangeTheWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Cascade") << "mnuCascade";
        QTest::newRow("Tile") << "mnuTile";
    }

    void cascadeAndTileArrangeTheWindows()
    {
        QFETCH(QString, command);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCompleted")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        const QList<QMdiSubWindow*> frames = main->mdiArea()->subWindowList();
        QCOMPARE(frames.size(), 3);
        // Opened centred, they cover each other.
        QVERIFY(frames.at(0)->geometry().intersects(frames.at(1)->geometry()));
        QVERIFY(triggerMenu(main, command));
        saveScreenshot(main, QStringLiteral("arranged-") + QTest::currentDataTag());
        // The viewport is the space the arranged windows must stay inside.
        const QRect area = main->mdiArea()->viewport()->rect();
        QList<QRect> placed;
        for (QMdiSubWindow* f : frames) {
            // Every frame must end up wholly inside the viewport after the arrangement.
            QVERIFY2(area.contains(f->geometry()), qPrintable(f->objectName()));
            placed << f->geometry();
        }
        // Sorting by the top edge puts the frames in cascade order, so each frame is compared with
        // the one above it.
        std::sort(placed.begin(), placed.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
        if (command == "mnuCascade") {
            // Each title bar shows below and right of the one before.
            for (int i = 1; i < placed.size(); ++i) {
                QVERIFY(placed.at(i).x() > placed.at(i - 1).x());
                QVERIFY(placed.at(i).y() > placed.at(i - 1).y());
            }
        } else {
            // For Tile, each pair i < j is checked once, and no two frames may overlap.
            for (int i = 0; i < placed.size(); ++i)
                for (int j = i + 1; j < placed.size(); ++j)
                    QVERIFY(!placed.at(i).intersects(placed.at(j)));
        }
    }

    // ------------------------------------------------------------ keys in the windows

    // Escape goes the way of the window's Close button.
    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        // What the Close button leads to: the search again after the details view.
        QTest::addColumn<QString>("shownAfter");
        // An empty menu means the window is opened directly, by openStudentDetails or
        // openCourseEditor.
        QTest::newRow("details view") << ""
                                      << "Student_view"
                                      << "Student_Search";
        QTest::newRow("agencies") << "mnuAgencies"
                                  << "frmAgencies"
                                  << "";
        QTest::newRow("courses") << "mnuCourses"
                                 << "frmCourses"
                                 << "";
        QTest::newRow("instructors") << "mnuInstructors"
                                     << "frmInstructors"
                                     << "";
        QTest::newRow("courses completed") << "mnuCompleted"
                                           << "frmCoursesCompleted"
                                           << "";
        QTest::newRow("search") << "mnuSearch"
                                << "Student_Search"
                                << "";
        // After the course editor closes, the details view is the window expected to show.
        QTest::newRow("course editor") << ""
                                       << "Course_Input"
                                       << "Student_view";
    }

    void escapeClosesTheWindow()
    {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, shownAfter);
        TestEnv env;
        qint32 student = 0;
        {
            // The block ends the test's own Database before the main window starts.
            auto db = env.open();
            student = seedStudent(*db);
        }
        MainWindow* main = env.startMainWindow();
        const StudentRef ref{student, QStringLiteral("Jane Smith")};
        if (!menu.isEmpty())
            QVERIFY(triggerMenu(main, menu));
        else if (window == "Student_view")
            main->openStudentDetails(ref);
        else
            main->openCourseEditor(ref, true);
        // Each window is found by its object name, which is the class name the data row gives.
        auto* w = main->findChild<ChildWindow*>(window);
        QVERIFY(w && w->isVisible());
        QWidget* focus = focusIn(main, w);
        QVERIFY2(focus, qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                               : QStringLiteral("no focus")));
        // The driver exists before the key is sent but holds no expectation, so any dialog Escape
        // opened counts as unexpected.
        DialogDriver dialogs;
        QTest::keyClick(focus, Qt::Key_Escape);
        VERIFY_DIALOGS(dialogs);
        // A closed window may be hidden or destroyed; either outcome passes.
        QTRY_VERIFY(!main->findChild<ChildWindow*>(window) ||
                    !main->findChild<ChildWindow*>(window)->isVisible());
        if (!shownAfter.isEmpty()) {
            auto* after = main->findChild<ChildWindow*>(shownAfter);
            QVERIFY(after && after->isVisible());
        }
    }

    // Escape from inside the list, the control a user works in most.
    void escapeFromTheListClosesIt()
    {
        TestEnv env;
        seedTwoAgencies(env);
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        auto* list = findChildNamed<ListView>(main->findWindow<frmAgencies>(), "lstAgencies");
        list->setFocus();
        // A row is selected so that Escape comes while the list holds a selection, as it does when
        // the user works in it.
        list->setSelected(0, true);
        // Escape goes to the list itself, not to the window's frame.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!main->isLoaded<frmAgencies>());
    }
    // A window without a Close button closes as its close box closes it,
    // even when the focus is on its frame.
    void escapeClosesAWindowWithoutButtons()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        BareWindow::unloads = 0;
        auto* w = main->showWindow<BareWindow>();
        QWidget* focus = focusIn(main, w);
        // BareWindow has nothing that takes the focus, so the focus rests on its frame.
        QCOMPARE(focus, frameOf(w));
        QTest::keyClick(focus, Qt::Key_Escape);
        // The count is checked without waiting: unload runs during the key press itself.
        QCOMPARE(BareWindow::unloads, 1);
        QTRY_VERIFY(!main->isLoaded<BareWindow>());
    }

    void returnOpensTheSelectedRow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("box"); // the editor's box that shows the row
        QTest::addColumn<bool>("select");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("agency") << "mnuAgencies"
                                << "lstAgencies"
                                << "frmEditAgency"
                                << "txtName" << true << Qt::Key_Return;
        QTest::newRow("course") << "mnuCourses"
                                << "lstCourses"
                                << "frmEditCourse"
                                << "txtName" << true << Qt::Key_Return;
        // The keypad Enter key must open the editor just as Return does.
        QTest::newRow("instructor, Enter") << "mnuInstructors"
                                           << "lstInstructors"
                                           << "frmEditInstructor"
                                           << "txtName" << true << Qt::Key_Enter;
        // With nothing selected, Return must open no editor: the list stays and is the only
        // subwindow.
        QTest::newRow("nothing selected") << "mnuAgencies"
                                          << "lstAgencies"
                                          << ""
                                          << "" << false << Qt::Key_Return;
    }

    void returnOpensTheSelectedRow()
    {
        QFETCH(QString, menu);
        QFETCH(QString, list);
        QFETCH(QString, editor);
        QFETCH(QString, box);
        QFETCH(bool, select);
        QFETCH(Qt::Key, key);
        TestEnv env;
        {
            auto db = env.open();
            // The agency, course and instructor are all named "Reef", so each editor's txtName
            // shows the same text.
            const qint32 agency = seedAgency(*db, QStringLiteral("Reef"));
            seedCourse(*db, QStringLiteral("Reef"), agency);
            seedInstructor(*db, QStringLiteral("Reef"), QStringLiteral("R-1"), agency);
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, menu));
        auto* view = main->findChild<ListView*>(list);
        // Each list holds the one seeded row.
        QVERIFY(view && view->count() == 1);
        view->setFocus();
        if (select)
            view->setSelected(0, true);
        else
            view->setCurrentIndex(QModelIndex());
        QTest::keyClick(view, key);
        if (editor.isEmpty()) {
            QVERIFY(view->isVisible());
            QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
            return;
        }
        auto* w = main->findChild<ChildWindow*>(editor);
        QVERIFY(w && w->isVisible());
        // The editor's box shows the name of the row that the key opened.
        QCOMPARE(findChildNamed<QLineEdit>(w, box)->text(), QStringLiteral("Reef"));
    }

    // ------------------------------------------------------------ access keys

    void altKeyOpensItsMenu_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << Qt::Key_F << "mnuFile";
        QTest::newRow("Alt+V") << Qt::Key_V << "mnuView";
        QTest::newRow("Alt+A") << Qt::Key_A << "mnuAdd";
        QTest::newRow("Alt+R") << Qt::Key_R << "mnuReports";
        QTest::newRow("Alt+W") << Qt::Key_W << "mnuWindow";
        QTest::newRow("Alt+H") << Qt::Key_H << "mnuAboutMenu";
    }

    void altKeyOpensItsMenu()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, menu);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QMenu* opened = openWithAltKey(main, key);
        QVERIFY(opened);
        QCOMPARE(opened->objectName(), menu);
        // Only the File menu is photographed.
        if (menu == "mnuFile")
            saveScreenshot(opened, QStringLiteral("file-menu"));
    }

    // Inside an open menu, an entry's letter chooses it.
    void entryLetterChoosesTheEntry()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QMenu* file = openWithAltKey(main, Qt::Key_F);
        QVERIFY(file);
        DialogDriver dialogs;
        // The quit question is answered No so the program keeps running for the rest of the test.
        dialogs.button(QMessageBox::No);
        // X is the access key of the File menu entry that asks to quit; the question's text
        // confirms that this entry was chosen.
        QTest::keyClick(file, Qt::Key_X);
        QTRY_VERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Are you sure you wish to quit the program?"));
    }

    // ------------------------------------------------------------ shortcuts

    void shortcutDoesItsJob_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<Outcome>("outcome");

        // The key goes to the main window itself.
        const Scene mainWindow = [](TestEnv&, MainWindow* main) -> QWidget* { return main; };
        // shown builds an outcome that checks that a child window with that object name is
        // visible.
        const auto shown = [](const char* window) -> Outcome {
            return [window](TestEnv&, MainWindow* main) {
                auto* w = main->findChild<ChildWindow*>(QLatin1String(window));
                QVERIFY2(w && w->isVisible(), window);
            };
        };
        // rows builds an outcome that counts a table's rows through a fresh connection.
        const auto rows = [](const char* table, int count) -> Outcome {
            return [table, count](TestEnv& env, MainWindow*) {
                auto db = env.open();
                QCOMPARE(countRows(*db, QLatin1String(table)), qint64(count));
            };
        };
        // This scene opens the course editor for Jane with its list focused and its first row
        // selected; the one seeded sign-off is that row.
        const Scene courseEditorOnItsList = [](TestEnv&, MainWindow* main) -> QWidget* {
            main->openCourseEditor(kJane, true);
            auto* list = findChildNamed<ListView>(main->findWindow<Course_Input>(), "courseList");
            list->setFocus();
            list->setSelected(0, true);
            return list;
        };

        QTest::newRow("Ctrl+F searches students") << mainWindow << QKeySequence(QKeySequence::Find) << ""
                                                  << QMessageBox::NoButton << shown("Student_Search");
        QTest::newRow("Ctrl+N adds a student") << mainWindow << QKeySequence(QKeySequence::New) << ""
                                               << QMessageBox::NoButton << shown("Student_Input");
        // Answered No, the program must not quit: the main window stays visible.
        QTest::newRow("Ctrl+Q asks before quitting")
            << mainWindow << QKeySequence(Qt::CTRL | Qt::Key_Q)
            << "Are you sure you wish to quit the program?" << QMessageBox::No
            << Outcome([](TestEnv&, MainWindow* main) { QVERIFY(main->isVisible()); });
        // The row expects the question about saving as PDF; answered No, the details view stays
        // shown.
        QTest::newRow("Ctrl+P prints the details")
            << Scene([](TestEnv&, MainWindow* main) -> QWidget* {
                   main->openStudentDetails(kJane);
                   return focusIn(main, main->findWindow<Student_view>());
               })
            << QKeySequence(QKeySequence::Print)
            << "No printer is available. Save the record as a PDF file instead?" << QMessageBox::No
            << shown("Student_view");
        // The search runs once before Dan is seeded, so its list holds only Jane; only a new
        // search started by F5 can show both students.
        QTest::newRow("F5 searches again")
            << Scene([](TestEnv& env, MainWindow* main) -> QWidget* {
                   if (!triggerMenu(main, QStringLiteral("mnuSearch")))
                       return nullptr;
                   auto* search = main->findWindow<Student_Search>();
                   search->runSearch();
                   // Waiting for the first search to end keeps Dan out of its result.
                   if (!QTest::qWaitFor([search] { return !search->searching(); }))
                       return nullptr;
                   auto db = env.open();
                   StudentSeed dan;
                   dan.first = QStringLiteral("Dan");
                   dan.last = QStringLiteral("Brown");
                   seedStudent(*db, dan);
                   return focusIn(main, search);
               })
            << QKeySequence(Qt::Key_F5) << "" << QMessageBox::NoButton
            << Outcome([](TestEnv&, MainWindow* main) {
                   auto* search = main->findWindow<Student_Search>();
                   QTRY_VERIFY(!search->searching());
                   // F5 must have searched again, so Jane and Dan are both listed.
                   QCOMPARE(findChildNamed<ListView>(search, "searchList")->count(), 2);
               });
        // With Spare added there are two agencies; the last row is deleted and one remains.
        QTest::newRow("Delete on an agency asks, then deletes")
            << Scene([](TestEnv& env, MainWindow* main) -> QWidget* {
                   auto db = env.open();
                   seedAgency(*db, QStringLiteral("Spare"));
                   if (!triggerMenu(main, QStringLiteral("mnuAgencies")))
                       return nullptr;
                   auto* list = findChildNamed<ListView>(main->findWindow<frmAgencies>(), "lstAgencies");
                   list->setFocus();
                   list->setSelected(list->count() - 1, true);
                   return list;
               })
            << QKeySequence(QKeySequence::Delete) << "Are you sure you wish to delete the selected agency?"
            << QMessageBox::Yes << rows("Agencies", 1);
        // Yes deletes the only sign-off, leaving no rows; the next row answers No and the sign-off
        // stays.
        QTest::newRow("Delete on a sign-off asks, then deletes")
            << courseEditorOnItsList << QKeySequence(QKeySequence::Delete)
            << "Are you sure you wish to delete the selected courses for this student?" << QMessageBox::Yes
            << rows("Student_Courses", 0);
        QTest::newRow("Delete on a sign-off answered No keeps it")
            << courseEditorOnItsList << QKeySequence(QKeySequence::Delete)
            << "Are you sure you wish to delete the selected courses for this student?" << QMessageBox::No
            << rows("Student_Courses", 1);
        // With the cursor before "12", Delete must remove the "1" from the day box, leaving "2",
        // and delete no sign-off.
        QTest::newRow("Delete in a box edits the box")
            << Scene([](TestEnv&, MainWindow* main) -> QWidget* {
                   main->openCourseEditor(kJane, true);
                   auto* editor = main->findWindow<Course_Input>();
                   findChildNamed<ListView>(editor, "courseList")->setSelected(0, true);
                   QLineEdit* day = findChildNamed<QComboBox>(editor, "dateday")->lineEdit();
                   day->setFocus();
                   day->setText(QStringLiteral("12"));
                   day->setCursorPosition(0);
                   return day;
               })
            << QKeySequence(QKeySequence::Delete) << "" << QMessageBox::NoButton
            << Outcome([rows](TestEnv& env, MainWindow* main) {
                   rows("Student_Courses", 1)(env, main);
                   auto* day = findChildNamed<QComboBox>(main->findWindow<Course_Input>(), "dateday");
                   QCOMPARE(day->currentText(), QStringLiteral("2"));
               });
    }

    void shortcutDoesItsJob()
    {
        QFETCH(Scene, scene);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, question);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(Outcome, outcome);
        TestEnv env;
        {
            auto db = env.open();
            // Every case gets the same rows: Jane, agency Reef, course Open Water, instructor Ann
            // and one sign-off dated 20240105.
            const qint32 student = seedStudent(*db);
            // Scenes address Jane through kJane, so her ID must be the 1 that kJane holds.
            QCOMPARE(student, kJane.id);
            const qint32 agency = seedAgency(*db, QStringLiteral("Reef"));
            const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), agency);
            seedSignOff(*db, student, course, seedInstructor(*db, QStringLiteral("Ann"), "R-1", agency),
                        20240105);
        }
        MainWindow* main = env.startMainWindow();
        QApplication::setActiveWindow(main);
        QWidget* target = scene(env, main);
        // A failure recorded while the scene ran ends the case here, before a null target is
        // checked.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(target);
        DialogDriver dialogs;
        // Only a row with a question queues an answer; otherwise any dialog counts as unexpected.
        if (!question.isEmpty())
            dialogs.button(answer);
        QTest::keySequence(target, keys);
        // QTRY waits because the driver answers from its timer in the event loop.
        QTRY_VERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        if (!question.isEmpty())
            QCOMPARE(dialogs.seen().first().text, question);
        outcome(env, main);
    }

    // ------------------------------------------------------------ remembered

    void mainWindowPlaceRemembered_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("moved and resized") << false;
        QTest::newRow("maximised") << true;
    }

    void mainWindowPlaceRemembered()
    {
        QFETCH(bool, maximised);
        TestEnv env;
        MainWindow* main = startAgain();
        // Nothing remembered yet: the first start is maximised.
        QVERIFY(main->isMaximized());
        const QRect placed(60, 50, 700, 500);
        if (!maximised) {
            // The window leaves the maximised state before it is placed, so the given geometry
            // applies to the normal window.
            main->showNormal();
            main->setGeometry(placed);
            QApplication::processEvents();
        }
        QVERIFY(closeMainWindow(main));

        main = startAgain();
        // The second start must come back as the first one closed: maximised, or normal at exactly
        // the placed geometry.
        QCOMPARE(main->isMaximized(), maximised);
        if (!maximised)
            QCOMPARE(main->geometry(), placed);
        QVERIFY(closeMainWindow(main));

        // With the settings file gone, the window starts maximised again, as on a first start.
        forgetEverything();
        main = startAgain();
        QVERIFY(main->isMaximized());
    }

    // Each kind of file dialog starts in the folder of its own kind.
    void dialogStartsInItsKindsFolder_data()
    {
        // key is the settings key under which the kind's folder is stored, and it also names the
        // expected folder.
        QTest::addColumn<QString>("key");
        QTest::addColumn<OpenDialog>("open");
        QTest::addColumn<bool>("askedFirst"); // a question comes before the dialog, answered Yes

        // menu opens the dialog from a main-menu entry.
        const auto menu = [](const char* name) -> OpenDialog {
            return [name](MainWindow* main) { return triggerMenu(main, QLatin1String(name)); };
        };
        // button opens a window from a menu entry, then clicks one of that window's buttons; it
        // returns false when either the entry or the button is missing.
        const auto button = [](const char* menuName, const char* window, const char* name) -> OpenDialog {
            return [=](MainWindow* main) {
                if (!triggerMenu(main, QLatin1String(menuName)))
                    return false;
                auto* b = findChildNamed<QPushButton>(main->findChild<ChildWindow*>(window), name);
                if (!b)
                    return false;
                b->click();
                return true;
            };
        };
        QTest::newRow("e-mail list") << LastFolder::EmailList << menu("mnuEmail") << false;
        QTest::newRow("all records") << LastFolder::Workbook << menu("mnuExportAll") << false;
        QTest::newRow("courses completed")
            << LastFolder::Workbook << button("mnuCompleted", "frmCoursesCompleted", "btnExport") << false;
        QTest::newRow("import") << LastFolder::Import << menu("mnuImportStudents") << false;
        QTest::newRow("background picture") << LastFolder::BackgroundPicture << menu("mnuBGImage") << false;
        QTest::newRow("photo") << LastFolder::Photo << button("mnuAddStudent", "Student_Input", "btnUpload")
                               << false;
        // Print asks a question before its file dialog, so askedFirst has that question answered
        // Yes.
        QTest::newRow("printed record as PDF") << LastFolder::Pdf << OpenDialog([](MainWindow* main) {
            main->openStudentDetails(kJane);
            auto* print = findChildNamed<QPushButton>(main->findWindow<Student_view>(), "btnPrint");
            if (!print)
                return false;
            print->click();
            return true;
        }) << true;
    }

    void dialogStartsInItsKindsFolder()
    {
        QFETCH(QString, key);
        QFETCH(OpenDialog, open);
        QFETCH(bool, askedFirst);
        TestEnv env;
        {
            auto db = env.open();
            seedStudent(*db);
        }
        // Every kind remembers a folder of its own.
        const QStringList kinds = {LastFolder::Photo,     LastFolder::Pdf,    LastFolder::Workbook,
                                   LastFolder::EmailList, LastFolder::Import, LastFolder::BackgroundPicture};
        // Each kind gets a folder of its own, with any space in the key turned into '-'. A dialog
        // that opens the folder of another kind therefore fails the compare.
        for (const QString& kind : kinds) {
            const QString folder = env.folder() + QLatin1Char('/') + QString(kind).replace(' ', '-');
            QVERIFY(QDir().mkpath(folder));
            // The folders are written before the main window starts, as if remembered from an
            // earlier run.
            QSettings().setValue(kind, folder);
        }
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        if (askedFirst)
            dialogs.button(QMessageBox::Yes);
        // The dialog is cancelled, so nothing is saved or read.
        dialogs.cancelFile();
        QVERIFY(open(main));
        QTRY_VERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The last dialog seen is the file dialog, since a question may come before it.
        const SeenDialog& chooser = dialogs.seen().last();
        QVERIFY(chooser.isFileDialog);
        // The dialog must open in the folder stored under its own key.
        QCOMPARE(chooser.directory, env.folder() + QLatin1Char('/') + QString(key).replace(' ', '-'));
    }

    // The folder chosen is there at the next start, and gone with the settings.
    void dialogFolderRemembered()
    {
        TestEnv env;
        const QString lists = env.folder() + QStringLiteral("/lists");
        QVERIFY(QDir().mkpath(lists));
        MainWindow* main = startAgain();
        {
            DialogDriver dialogs;
            // The path is typed into the e-mail list's file dialog and the OK box that follows is
            // pressed; choosing a file there is what makes lists the remembered folder.
            dialogs.file(lists + QStringLiteral("/email.txt")).button(QMessageBox::Ok);
            QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
            QTRY_VERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        }
        QVERIFY(closeMainWindow(main));

        // startFolder cancels the dialog and returns the folder it opened in, or "no dialog" when
        // the entry fails or the dialog is not handled in time.
        const auto startFolder = [](MainWindow* main, const char* command) {
            DialogDriver dialogs;
            dialogs.cancelFile();
            if (!triggerMenu(main, QLatin1String(command)) ||
                !QTest::qWaitFor([&] { return dialogs.done(); }))
                return QStringLiteral("no dialog");
            return dialogs.seen().first().directory;
        };
        // Qt keeps the folder of a run's last file dialog for the next one
        // that names none; a new run starts without it. The picture dialog,
        // which starts in the program's folder, stands in for that here.
        const QString programFolder = QDir(env.folder()).absolutePath();
        main = startAgain();
        QCOMPARE(startFolder(main, "mnuBGImage"), programFolder);
        // On the next start, the e-mail list dialog opens in lists, taken from the settings.
        QCOMPARE(startFolder(main, "mnuEmail"), lists);
        QVERIFY(closeMainWindow(main));

        forgetEverything();
        main = startAgain();
        QCOMPARE(startFolder(main, "mnuBGImage"), programFolder);
        // With the settings gone, the e-mail list dialog no longer opens in lists.
        QVERIFY(startFolder(main, "mnuEmail") != lists);
    }

    void listSortRemembered()
    {
        TestEnv env;
        seedTwoAgencies(env);
        {
            auto db = env.open();
            // The smallest ID is Beta's, since Beta was inserted first.
            const qint32 agency = db->scalar(QStringLiteral("SELECT min(ID) FROM Agencies")).toInt();
            // Wreck is inserted before Cave, so the store's order and the name order differ.
            seedCourse(*db, QStringLiteral("Wreck"), agency);
            seedCourse(*db, QStringLiteral("Cave"), agency);
        }
        const auto firstRow = [](MainWindow* main, const char* menu, const char* list) {
            if (!triggerMenu(main, QLatin1String(menu)))
                return QStringLiteral("no list");
            auto* view = main->findChild<ListView*>(QLatin1String(list));
            return view ? view->text(0) : QStringLiteral("no list");
        };

        MainWindow* main = startAgain();
        // With no sort remembered, the agencies list starts with Alpha.
        QCOMPARE(firstRow(main, "mnuAgencies", "lstAgencies"), QStringLiteral("Alpha"));
        auto* list = main->findChild<ListView*>(QStringLiteral("lstAgencies"));
        QHeaderView* header = list->header();
        // The first click on the first column sorts it descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        QCOMPARE(list->text(0), QStringLiteral("Beta"));
        QVERIFY(closeMainWindow(main));

        main = startAgain();
        // The descending sort, with its indicator, comes back on the next start.
        QCOMPARE(firstRow(main, "mnuAgencies", "lstAgencies"), QStringLiteral("Beta"));
        list = main->findChild<ListView*>(QStringLiteral("lstAgencies"));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(list->header()->isSortIndicatorShown());
        // Another list keeps its own order (the store's).
        QTest::mouseClick(findChildNamed<QPushButton>(main->findWindow<frmAgencies>(), "cmdClose"),
                          Qt::LeftButton);
        // The courses list shows Wreck first, in store order, and has no sort indicator, so the
        // agencies sort does not carry over to it.
        QCOMPARE(firstRow(main, "mnuCourses", "lstCourses"), QStringLiteral("Wreck"));
        QVERIFY(!main->findChild<ListView*>(QStringLiteral("lstCourses"))->header()->isSortIndicatorShown());
        QVERIFY(closeMainWindow(main));

        forgetEverything();
        main = startAgain();
        // With the settings forgotten, the agencies list is back to Alpha first.
        QCOMPARE(firstRow(main, "mnuAgencies", "lstAgencies"), QStringLiteral("Alpha"));
    }
};

// The macro expands to main, which sets the application attributes and runs TestDesk through
// QTest::qExec.
AMBRIX_TEST_MAIN(TestDesk)
#include "test_desk.moc"
