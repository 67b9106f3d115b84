// The main window, its menus and gating, the window registry and the toolkit.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "maintenance/StoreCopy.h"
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmEditAgency.h"
#include "reference/frmInstructors.h"
#include "shell/CommonDialog.h"
#include "shell/Guard.h"
#include "shell/ListView.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"
#include "students/Student_Input.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// A window that counts its load and unload steps.
class ProbeWindow : public ChildWindow
{
    Q_OBJECT
public:
    // The object name is the class name.
    ProbeWindow() { setObjectName(QStringLiteral("ProbeWindow")); }
    void load() override { ++loads; }
    void unload() override { ++unloads; }
    // Static, so the counts survive the window being destroyed and made again; tests reset them
    // before use.
    static inline int loads = 0;
    static inline int unloads = 0;
};

// kGated holds the entries DisableWorkflowMenus turns off; kNeverGated holds entries that must
// stay on.
const QStringList kGated = {"mnuAddAction", "mnuAddStudent",  "mnuSearch", "mnuBackup",
                            "mnuRestore",   "mnuInstructors", "mnuCourses"};
const QStringList kNeverGated = {"mnuAgencies", "mnuImportStudents", "mnuBGImage", "mnuExit", "mnuCompleted",
                                 "mnuEmail",    "mnuExportAll",      "mnuHelp",    "mnuAbout"};

void click(QWidget* window, const char* button)
{
    // The button's name is the failure message when no such child exists.
    auto* b = findChildNamed<QPushButton>(window, QLatin1String(button));
    QVERIFY2(b, button);
    b->click();
}

// Selects the row of a list window's list that shows text.
void selectRow(QWidget* window, const char* list, const QString& text)
{
    // Selects the first row whose text matches and stops; fails when no row matches.
    auto* view = findChildNamed<ListView>(window, QLatin1String(list));
    QVERIFY2(view, list);
    for (int i = 0; i < view->count(); ++i)
        if (view->text(i) == text) {
            view->setSelected(i, true);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row %1").arg(text)));
}

// Every row of every table, to see that nothing was deleted.
qint64 allRows(const TestEnv& env)
{
    auto db = env.open();
    qint64 n = 0;
    // Sums the five record tables, so a delete in any of them changes the total.
    for (const char* table : {"Students", "Student_Courses", "Agencies", "Courses", "Instructors"})
        n += countRows(*db, QLatin1String(table));
    return n;
}

QString column(const TestEnv& env, const QString& sql)
{
    // The first column of the first row as text.
    return env.open()->scalar(sql).toString();
}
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
        // The menu bar's count and order must match, not just its contents.
        QCOMPARE(menus.size(), expected.size());
        for (int i = 0; i < menus.size(); ++i) {
            QCOMPARE(shownCaption(menus.at(i)->text()), expected.at(i).first);
            QStringList entries;
            for (QAction* a : menus.at(i)->menu()->actions())
                entries << shownCaption(a->text());
            QCOMPARE(entries, expected.at(i).second);
        }
        // Each gated and never-gated entry exists under its object name.
        for (const QString& name : kGated + kNeverGated)
            QVERIFY2(menuEntry(main, name), qPrintable(name));
        saveScreenshot(main, QStringLiteral("main"));
    }

    // The count follows the records whoever changes them, a restore
    // included, without any window setting it.
    void statusBarFollowsTheCount_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        // One student is seeded, so adding gives 2, deleting gives 0, and restoring a file with
        // three students gives 3.
        QTest::newRow("a student added") << QStringLiteral("add") << 2;
        QTest::newRow("a student deleted") << QStringLiteral("delete") << 0;
        QTest::newRow("a backup restored") << QStringLiteral("restore") << 3;
    }
    void statusBarFollowsTheCount()
    {
        QFETCH(QString, change);
        QFETCH(int, count);
        TestEnv env;
        const qint32 first = seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        auto* panel = findChildNamed<QLabel>(main, QStringLiteral("StatusPanel1"));
        QVERIFY(panel);
        // The panel text ends with a space.
        QCOMPARE(panel->text(), QStringLiteral("Total number of students in database: 1 "));
        StudentCard card;
        card.firstName = QStringLiteral("Ann");
        card.lastName = QStringLiteral("Bay");
        // Dates of birth are given to AddStudent as yyyymmdd text.
        card.dateOfBirth = QStringLiteral("19800305");
        if (change == QLatin1String("add")) {
            AddStudent(card, std::nullopt);
        } else if (change == QLatin1String("delete")) {
            // DeleteStudent needs the stamp just loaded; Deleted means the row went.
            QCOMPARE(DeleteStudent(first, LoadStudent(first)->stamp), CardDelete::Deleted);
        } else {
            const QString backup = env.folder() + QStringLiteral("/three.mdb");
            // Creates an empty store at the backup path, fills it with three students, closes it,
            // then restores it.
            CreateRecordStore(backup);
            {
                Database db(backup);
                for (int i = 0; i < 3; ++i)
                    seedStudent(db);
            }
            RestoreRecordStore(backup);
        }
        // QTRY_COMPARE runs the event loop while it waits, so an update that arrives through an
        // event still counts.
        QTRY_COMPARE(panel->text(), QStringLiteral("Total number of students in database: %1 ").arg(count));
    }

    void gatingIsAPlainSwitch()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // Disabling twice and then enabling once shows that the calls are not counted.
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
        // The quit question has its own title and no icon.
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Are you sure you wish to quit the program?"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Quit Program?"));
        QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
        // Answering No keeps the main window shown.
        QVERIFY(main->isVisible());
    }

    // Questions whose Yes deletes or replaces records have No as the
    // default button, so that a hurried Return keeps them; other questions
    // keep Yes.
    void questionsThatDeleteDefaultToNo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("defaultButton");
        // The default button is kept as an int so the data column has one type.
        const int no = QMessageBox::No;
        QTest::newRow("delete a student") << "student"
                                          << "Are you sure you wish to delete the student Jane Smith?" << no;
        QTest::newRow("delete sign-offs")
            << "sign-offs"
            << "Are you sure you wish to delete the selected courses for this student?" << no;
        QTest::newRow("delete an agency") << "agency"
                                          << "Are you sure you wish to delete the selected agency?" << no;
        QTest::newRow("delete a course") << "course"
                                         << "Are you sure you wish to delete the selected course?" << no;
        QTest::newRow("delete an instructor")
            << "instructor"
            << "Are you sure you wish to delete the selected instructor?" << no;
        QTest::newRow("restore a backup")
            << "restore"
            << "Are you sure you wish to restore the selected backup database, overwriting the current data?"
            << no;
        QTest::newRow("quit, which deletes nothing")
            << "quit"
            << "Are you sure you wish to quit the program?" << int(QMessageBox::Yes);
    }
    void questionsThatDeleteDefaultToNo()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        QFETCH(int, defaultButton);
        TestEnv env;
        qint32 jane = 0;
        {
            auto db = env.open();
            jane = seedStudent(*db);
            // The rows the test deletes ("Empty", "Spare Course", "Spare Instructor") have nothing
            // that refers to them. The sign-off joins Jane, the first course and Ian.
            const qint32 used = seedAgency(*db, QStringLiteral("Coral"));
            seedAgency(*db, QStringLiteral("Empty"));
            const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), used);
            seedCourse(*db, QStringLiteral("Spare Course"), used);
            const qint32 instructor = seedInstructor(*db, QStringLiteral("Ian"), QStringLiteral("1"), used);
            seedInstructor(*db, QStringLiteral("Spare Instructor"), QStringLiteral("2"), used);
            seedSignOff(*db, jane, course, instructor, 20200101);
        }
        const QString backup = env.folder() + QStringLiteral("/backup.mdb");
        // A new empty store serves as the backup the restore case chooses.
        CreateRecordStore(backup);
        MainWindow* main = env.startMainWindow();
        // Counted after the window has started, so only the command's effect is compared.
        const qint64 before = allRows(env);

        DialogDriver dialogs;
        if (command == QLatin1String("restore"))
            dialogs.file(backup);
        // For restore the chooser picks the backup first; every case then answers No.
        dialogs.button(QMessageBox::No);
        const StudentRef student{jane, QStringLiteral("Jane Smith")};
        if (command == QLatin1String("student")) {
            main->openStudentDetails(student);
            click(main->findWindow<Student_view>(), "btnDelete");
        } else if (command == QLatin1String("sign-offs")) {
            main->openCourseEditor(student, false);
            auto* editor = main->findWindow<Course_Input>();
            // Selects the first sign-off in the editor's list before deleting.
            findChildNamed<ListView>(editor, QStringLiteral("courseList"))->setSelected(0, true);
            click(editor, "btnDelete");
        } else if (command == QLatin1String("agency")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
            selectRow(main->findWindow<frmAgencies>(), "lstAgencies", QStringLiteral("Empty"));
            click(main->findWindow<frmAgencies>(), "cmdDelete");
        } else if (command == QLatin1String("course")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuCourses")));
            selectRow(main->findWindow<frmCourses>(), "lstCourses", QStringLiteral("Spare Course"));
            click(main->findWindow<frmCourses>(), "cmdDelete");
        } else if (command == QLatin1String("instructor")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuInstructors")));
            selectRow(main->findWindow<frmInstructors>(), "lstInstructors",
                      QStringLiteral("Spare Instructor"));
            click(main->findWindow<frmInstructors>(), "cmdDelete");
        } else {
            QVERIFY(triggerMenu(main, command == QLatin1String("quit") ? QStringLiteral("mnuExit")
                                                                       : QStringLiteral("mnuRestore")));
        }
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The last box seen is the question itself, after any earlier file chooser.
        const SeenDialog& asked = dialogs.seen().last();
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(int(asked.defaultButton), defaultButton);
        // Since No was answered, the total row count is unchanged.
        QCOMPARE(allRows(env), before);
        QVERIFY(main->isVisible());
    }

    // Ending the program by the close box (Alt+F4) or File > Exit with a
    // form that holds unsaved changes asks about that form first: Save saves
    // it as its own button would and ends the program only when that
    // worked; Discard ends it; Cancel keeps it open. (Exit's own ending is
    // not run here: it would end every later test's event loops too.)
    void quittingWithAnUnsavedForm_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("answer"); // to the form's question; 0: not asked
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("students"); // first names afterwards
        QTest::addColumn<QString>("agencies");
        const int save = QMessageBox::Save, discard = QMessageBox::Discard, cancel = QMessageBox::Cancel;
        // Save adds Nora, so students read "Jane,Nora".
        QTest::newRow("close box, new student, Save") << "close"
                                                      << "new" << save << true << "Jane,Nora"
                                                      << "Coral";
        QTest::newRow("close box, new student, Discard") << "close"
                                                         << "new" << discard << true << "Jane"
                                                         << "Coral";
        QTest::newRow("close box, new student, Cancel") << "close"
                                                        << "new" << cancel << false << "Jane"
                                                        << "Coral";
        // Only the first name is filled in. Save is asked, the form refuses with an Ok box, and
        // the program stays open.
        QTest::newRow("close box, incomplete student, Save refused")
            << "close"
            << "incomplete" << save << false << "Jane"
            << "Coral";
        QTest::newRow("close box, changed card, Save") << "close"
                                                       << "edit" << save << true << "Janet"
                                                       << "Coral";
        QTest::newRow("close box, agency typed, Save") << "close"
                                                       << "agency" << save << true << "Jane"
                                                       << "Coral,Reef";
        // An untouched form raises no question, so the close box ends the program at once.
        QTest::newRow("close box, form left empty") << "close"
                                                    << "untouched" << 0 << true << "Jane"
                                                    << "Coral";
        QTest::newRow("close box, no form") << "close"
                                            << "none" << 0 << true << "Jane"
                                            << "Coral";
        QTest::newRow("Exit, new student, Cancel") << "exit"
                                                   << "new" << cancel << false << "Jane"
                                                   << "Coral";
        // Exit with an empty form asks only the quit question; it is answered No so the test's
        // program keeps running.
        QTest::newRow("Exit, form left empty: its own question") << "exit"
                                                                 << "untouched" << 0 << false << "Jane"
                                                                 << "Coral";
    }
    void quittingWithAnUnsavedForm()
    {
        QFETCH(QString, route);
        QFETCH(QString, form);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(QString, students);
        QFETCH(QString, agencies);
        TestEnv env;
        qint32 jane = 0;
        {
            auto db = env.open();
            jane = seedStudent(*db);
            seedAgency(*db, QStringLiteral("Coral"));
        }
        MainWindow* main = env.startMainWindow();
        // The form's title as it must appear in the question.
        QString title;
        if (form == QLatin1String("new") || form == QLatin1String("incomplete") ||
            form == QLatin1String("untouched")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAddStudent")));
            auto* w = main->findWindow<Student_Input>();
            title = QStringLiteral("New Student Input");
            // Every form except "untouched" gets a first name; only "new" gets all the required
            // fields.
            if (form != QLatin1String("untouched"))
                findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(QStringLiteral("Nora"));
            if (form == QLatin1String("new")) {
                findChildNamed<QLineEdit>(w, QStringLiteral("last_name"))->setText(QStringLiteral("Sea"));
                findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->setEditText(QStringLiteral("5"));
                findChildNamed<QComboBox>(w, QStringLiteral("dobyear"))->setEditText(QStringLiteral("1990"));
                findChildNamed<QPlainTextEdit>(w, QStringLiteral("address"))
                    ->setPlainText(QStringLiteral("1 Quay"));
                findChildNamed<QLineEdit>(w, QStringLiteral("country"))->setText(QStringLiteral("Malta"));
            }
        } else if (form == QLatin1String("edit")) {
            main->openStudentEditor(StudentRef{jane, QStringLiteral("Jane Smith")});
            auto* w = main->findWindow<Student_Input>();
            title = QStringLiteral("Edit Student");
            findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(QStringLiteral("Janet"));
        } else if (form == QLatin1String("agency")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
            click(main->findWindow<frmAgencies>(), "cmdAdd");
            auto* editor = main->findWindow<frmEditAgency>();
            title = QStringLiteral("Add New Agency");
            QTest::keyClicks(findChildNamed<QLineEdit>(editor, QStringLiteral("txtName")),
                             QStringLiteral("Reef"));
        }

        DialogDriver dialogs;
        // Answers are queued in the order the boxes appear: the form's question, then its refusal,
        // then the quit question.
        if (answer)
            dialogs.button(QMessageBox::StandardButton(answer));
        if (form == QLatin1String("incomplete"))
            dialogs.button(QMessageBox::Ok); // the form's own refusal
        if (route == QLatin1String("exit") && !answer)
            dialogs.button(QMessageBox::No);
        bool closed = false;
        // QWidget::close returns whether the window accepted closing, which must equal ends.
        if (route == QLatin1String("close"))
            closed = main->close();
        else
            QVERIFY(triggerMenu(main, QStringLiteral("mnuExit")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(closed, ends);
        // The main window stays visible exactly when the program does not end.
        QCOMPARE(main->isVisible(), !ends);
        if (answer) {
            const SeenDialog& asked = dialogs.seen().first();
            QCOMPARE(asked.text,
                     QStringLiteral("The form \"%1\" has changes that have not been saved.").arg(title));
            QCOMPARE(asked.informativeText,
                     QStringLiteral("Do you want to save them before the program ends?"));
            QCOMPARE(asked.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            QCOMPARE(asked.defaultButton, QMessageBox::Save);
        } else if (route == QLatin1String("exit")) {
            QCOMPARE(dialogs.texts(),
                     QStringList{QStringLiteral("Are you sure you wish to quit the program?")});
        } else {
            QCOMPARE(dialogs.seen().size(), 0);
        }
        // Cancel keeps the form open with its typed text.
        if (answer == QMessageBox::Cancel)
            QCOMPARE(
                findChildNamed<QLineEdit>(main->findWindow<Student_Input>(), QStringLiteral("first_name"))
                    ->text(),
                QStringLiteral("Nora"));
        // group_concat over an ID-ordered subquery joins names with commas, for example
        // "Jane,Nora".
        QCOMPARE(column(env, QStringLiteral(
                                 "SELECT group_concat(First_Name) FROM (SELECT First_Name FROM Students "
                                 "ORDER BY ID)")),
                 students);
        QCOMPARE(column(env, QStringLiteral(
                                 "SELECT group_concat(Name) FROM (SELECT Name FROM Agencies ORDER BY ID)")),
                 agencies);
    }

    void helpAndMailGoToTheDesktop()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // Collects the URLs opened during its life in place of the desktop.
        UrlCatcher catcher;
        QVERIFY(triggerMenu(main, QStringLiteral("mnuHelp")));
        OpenMailLink(QStringLiteral("jane@example.org"));
        QCOMPARE(catcher.urls.size(), 2);
        // Help opens the local index page under the env folder; the mail link becomes a mailto
        // URL.
        QCOMPARE(catcher.urls.at(0), QUrl::fromLocalFile(env.folder() + QStringLiteral("/help/index.html")));
        QCOMPARE(catcher.urls.at(1).toString(), QStringLiteral("mailto:jane@example.org"));
    }

    void registryLoadsOnceAndUnloadsByEveryRoute()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // The counters are static, so they are reset before this test counts.
        ProbeWindow::loads = ProbeWindow::unloads = 0;
        auto* w = main->showWindow<ProbeWindow>();
        QVERIFY(w);
        // A second show returns the same window and does not load again.
        QCOMPARE(main->showWindow<ProbeWindow>(), w);
        QCOMPARE(ProbeWindow::loads, 1);
        // Hiding keeps the window loaded but not shown; only unloadWindow calls unload.
        main->hideWindow<ProbeWindow>();
        QVERIFY(main->isLoaded<ProbeWindow>());
        QVERIFY(!main->isShown<ProbeWindow>());
        main->unloadWindow<ProbeWindow>();
        QCOMPARE(ProbeWindow::unloads, 1);
        QVERIFY(!main->isLoaded<ProbeWindow>());
        // The close box unloads too; the next show starts afresh.
        w = main->showWindow<ProbeWindow>();
        QCOMPARE(ProbeWindow::loads, 2);
        // Closing the window's parent frame, as the close box does, must unload it too.
        w->parentWidget()->close();
        // The unload may come from a queued event, hence processEvents and QTRY_VERIFY.
        QApplication::processEvents();
        QCOMPARE(ProbeWindow::unloads, 2);
        QTRY_VERIFY(!main->isLoaded<ProbeWindow>());
    }

    void storeErrorBecomesAMessage()
    {
        TestEnv env;
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        // With a null parent, RunGuarded turns the StoreError into a box reading "Error <code>:
        // <message>" titled "Ambrix".
        RunGuarded(nullptr, [] { throw StoreError(5, QStringLiteral("database is locked")); });
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Error 5: database is locked"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
    }

    void listViewSortRules()
    {
        ListView list;
        list.addColumn(QStringLiteral("Last Name"));
        // The third argument marks the column as holding dates.
        list.addColumn(QStringLiteral("Date of Birth"), -1, true);
        // Each row is its text, its key and its further columns.
        list.addRow(QStringLiteral("smith"), QStringLiteral("1K"), {QStringLiteral("02/01/2010")});
        list.addRow(QStringLiteral("Adams"), QStringLiteral("2K"), {QStringLiteral("30/12/1999")});
        list.addRow(QStringLiteral("brown"), QStringLiteral("3K"), {QStringLiteral("15/06/2005")});
        // Rows stay in insertion order until a header is clicked.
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
        // Each record row gives its ID, the key suffix, the shown columns and the stored yyyymmdd
        // date. The row shown as "?" still sorts by 19991230.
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
        // The key is the ID followed by the suffix: 40000 and "ID" make "40000ID".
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
        // The selection follows the row: "c" was at index 0 and ends at index 2 after the
        // ascending sort.
        QCOMPARE(list.selectedRows(), QList<int>{2});
        QCOMPARE(list.key(list.selectedRow()), QStringLiteral("cID"));
    }

    void idFromKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        // The leading digits give the ID whatever the suffix. 40000 is above the 65535 that 16
        // bits hold, and a key without digits gives 0.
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
        // The input is description|pattern pairs and the output keeps only the descriptions.
        // Commas inside the brackets become spaces: "(*.jpg, *.gif)" becomes "(*.jpg *.gif)".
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
        // The first run picks first.txt; the second is cancelled and returns an empty string.
        dialogs.file(path).cancelFile();
        FileDialogSetup setup;
        setup.filter = QStringLiteral("Text Files (*.txt)|*.txt");
        QCOMPARE(main->commonDialog().run(main, setup), path);
        QCOMPARE(main->commonDialog().run(main, setup), QString());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The second dialog opens in the folder of the first choice, with its name preselected.
        QCOMPARE(dialogs.seen().at(1).directory, env.folder());
        QCOMPARE(dialogs.seen().at(1).preselectedName, QStringLiteral("first.txt"));
    }
};

AMBRIX_TEST_MAIN(TestShell)
#include "test_shell.moc"
