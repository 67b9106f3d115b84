// Agencies, courses and instructors: the list windows, their editors, the
// in-use refusals and the menu gating, driven through the real windows.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmEditAgency.h"
#include "reference/frmEditCourse.h"
#include "reference/frmEditInstructor.h"
#include "reference/frmInstructors.h"
#include "shell/ListView.h"
#include "store/AppState.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
// What a user sees of each of the three variations.
struct Variation
{
    // Object name of the main-menu action that opens this kind's list; triggerMenu and menuEntry
    // find the action by this name.
    QString menu;
    // Table name that is pasted straight into SQL text by tableRows, the count and max(ID) queries
    // and the direct UPDATE and DELETE writes, so it must match the store's table exactly.
    QString table;
    // Class meta objects that MainWindow::findChildWindow uses to find the open list or editor
    // window; the tests read a null result as "that window is not open".
    const QMetaObject* list;
    const QMetaObject* editor;
    // Object name of the ListView inside the list window, looked up by listOf.
    QString listControl;
    QString listCaption;
    // Header texts expected in column order; listShowsItsRows also checks that the column titled
    // "Agency ID" is the only hidden one.
    QStringList columns;
    // Window titles the editor must show after Edit and after Add.
    QString editCaption;
    QString addCaption;
    // Message shown in place of the confirmation when other rows still refer to this one; the
    // in-use tests compare it word for word.
    QString inUse;
    // Text and title of the Yes/No question asked before a delete goes ahead.
    QString ask;
    QString askTitle;
    // The saved row as (name, agency, agency number); NULL where the table has no such field.
    QString rowQuery;
};

// The table is a function-local static, built once on the first call, so the returned reference
// stays valid for the whole run; its keys are the kind strings used by the data rows.
const Variation& variation(const QString& name)
{
    static const QHash<QString, Variation> all = {
        {"agencies",
         {"mnuAgencies",
          "Agencies",
          &frmAgencies::staticMetaObject,
          &frmEditAgency::staticMetaObject,
          "lstAgencies",
          "Agencies",
          {"Agency Name"},
          "Edit Agency",
          "Add New Agency",
          "Instructors or courses are using this agency, you cannot delete this agency as it will break "
          "database integrety!",
          "Are you sure you wish to delete the selected agency?",
          "Delete Agency?",
          "SELECT Name, NULL, NULL FROM Agencies WHERE ID = ?1"}},
        {"courses",
         {"mnuCourses",
          "Courses",
          &frmCourses::staticMetaObject,
          &frmEditCourse::staticMetaObject,
          "lstCourses",
          "Courses",
          {"Course Name", "Agency", "Agency ID"},
          "Edit Course",
          "Add New Course",
          "Students have completed this course, you cannot delete this course as it will break database "
          "integrety!",
          "Are you sure you wish to delete the selected course?",
          "Delete Course?",
          "SELECT Name, Agency, NULL FROM Courses WHERE ID = ?1"}},
        {"instructors",
         {"mnuInstructors",
          "Instructors",
          &frmInstructors::staticMetaObject,
          &frmEditInstructor::staticMetaObject,
          "lstInstructors",
          "Instructors",
          {"Instructor", "Agency", "Agency Number", "Agency ID"},
          "Edit Instructor",
          "Add New Instructor",
          "This Instructor has students who have completed courses under them, you cannot delete this "
          "instructor!",
          "Are you sure you wish to delete the selected instructor?",
          "Delete Instructor?",
          "SELECT Instructor, Agency, Agency_No FROM Instructors WHERE ID = ?1"}},
    };
    return *all.find(name);
}

// Menu entries that a list window disables while it is open and enables again when it closes;
// mnuAgencies is not in this list, and the gating test checks that it stays enabled.
const QStringList kGated = {"mnuAddAction", "mnuSearch",      "mnuBackup",
                            "mnuRestore",   "mnuInstructors", "mnuCourses"};

// Returns true only when every entry in kGated has the requested enabled state, and stops at the
// first entry that differs.
bool gatedEnabled(MainWindow* main, bool enabled)
{
    for (const QString& name : kGated)
        if (menuEntry(main, name)->isEnabled() != enabled)
            return false;
    return true;
}

// Agencies in the order a person sorts them: abyss, Coral, Élan, Free. Each
// is used differently, so that every in-use rule has a row that shows it.
struct Fixture
{
    // IDs returned by the seed helpers; listShowsItsRows checks that the agencies come out as 1, 2
    // and 3 in seeding order, which its expected Agency ID columns depend on.
    qint32 coral, abyss, elan, freeAgency;
    qint32 openWater, rescue, nitrox;
    qint32 ann, bob;
};

Fixture seedFixture(Database& db)
{
    Fixture f;
    // Each agency is used in a different way, so that each in-use rule has a matching row.
    f.coral = seedAgency(db, "Coral Union");      // only an instructor
    f.abyss = seedAgency(db, "abyss league");     // only a course
    f.elan = seedAgency(db, "Élan Diving");       // both
    f.freeAgency = seedAgency(db, "Free Agency"); // neither
    f.openWater = seedCourse(db, "Open Water", f.abyss);
    f.rescue = seedCourse(db, "Rescue", f.elan);
    f.nitrox = seedCourse(db, "Nitrox", f.elan);
    f.ann = seedInstructor(db, "Ann Lee", "CU-1", f.coral);
    f.bob = seedInstructor(db, "Bob Ray", "ED-2", f.elan);
    // The single sign-off links Rescue and Ann Lee to a completed course, which makes them the
    // in-use course and the in-use instructor; Open Water and Bob Ray have no sign-off.
    const qint32 student = seedStudent(db);
    seedSignOff(db, student, f.rescue, f.ann, 20240105);
    return f;
}

ChildWindow* listWindow(MainWindow* main, const Variation& v)
{
    return main->findChildWindow(v.list);
}

// After any action that reloads or reopens the list, the tests call this again rather than keep an
// older pointer.
ListView* listOf(MainWindow* main, const Variation& v)
{
    return findChildNamed<ListView>(listWindow(main, v), v.listControl);
}

ChildWindow* editorWindow(MainWindow* main, const Variation& v)
{
    return main->findChildWindow(v.editor);
}

// Scans the rows in display order and returns the first row with this text, so a row with a
// duplicate text further down is never found; returns -1 when no row matches.
int rowOf(ListView* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i) == text)
            return i;
    return -1;
}

// Row texts in the list's current display order.
QStringList rowTexts(ListView* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->text(i);
    return t;
}

// Item texts in the combo's order, used to check which agencies are offered and in what order.
QStringList comboTexts(QComboBox* box)
{
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
        t << box->itemText(i);
    return t;
}

// The button must exist and be visible, otherwise the check fails and reports the button's name;
// QVERIFY2 then returns from this helper only, and the calling test carries on.
void click(QWidget* window, const char* button)
{
    auto* b = findChildNamed<QPushButton>(window, QLatin1String(button));
    QVERIFY2(b && b->isVisible(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clears the selection first so nothing selected earlier is carried over; each text is found with
// rowOf, so the texts must match list rows exactly.
void selectOnly(ListView* list, const QStringList& texts)
{
    list->clearSelection();
    for (const QString& t : texts)
        list->setSelected(rowOf(list, t), true);
}

// Agency and number are held as QVariant so that a NULL column stays different from an empty or
// zero value.
struct SavedRow
{
    QString name;
    QVariant agency;
    QVariant number;
};

// Binds the ID to ?1 in the variation's query; when no row has that ID it returns a default
// SavedRow with an empty name and null variants, which deleteRefusesRowsInUse reads as "row
// deleted".
SavedRow savedRow(Database& db, const Variation& v, qint32 id)
{
    Statement q(db, v.rowQuery, {id});
    if (!q.step())
        return {};
    return {q.text(0), q.value(1), q.value(2)};
}
// "agency" for "agencies": how the texts name one row of the kind.
QString kindNoun(const QString& kind)
{
    // For example, "courses" loses its last letter and becomes "course", and "instructors" becomes
    // "instructor"; "agencies" needs its own case because cutting one letter would give "agencie".
    return kind == QLatin1String("agencies") ? QStringLiteral("agency") : kind.chopped(1);
}

// Every row of a table as text, to show that nothing was written.
QStringList tableRows(const TestEnv& env, const QString& table)
{
    // Uses a separate connection; rows come out ordered by ID with their cells joined by '|', so
    // two snapshots compare equal only when no cell in any row has changed.
    auto db = env.open();
    Statement q(*db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    QStringList rows;
    while (q.step()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each slot that has a _data twin runs once per data row, and each run builds its own TestEnv and
// seeds its own rows.
class TestReference : public QObject
{
    Q_OBJECT
private slots:
    void listShowsItsRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("rows"); // text and sub-items joined by '|', in list order when sorted
        // When sorted is true, the list's own order is checked as it is; when false, the shown
        // rows are sorted before comparing, so only their content counts.
        QTest::addColumn<bool>("sorted");
        // The expected order puts lowercase "abyss" first and "Élan" before "Free", which a plain
        // comparison of the raw bytes would not do.
        QTest::newRow("agencies by name as a person reads them")
            << "agencies" << QStringList{"abyss league", "Coral Union", "Élan Diving", "Free Agency"} << true;
        // Each course row ends with the hidden agency ID: Nitrox and Rescue belong to Élan Diving
        // (3), and Open Water belongs to abyss league (2).
        QTest::newRow("courses with their agency")
            << "courses"
            << QStringList{"Nitrox|Élan Diving|3", "Open Water|abyss league|2", "Rescue|Élan Diving|3"}
            << false;
        // Instructor rows hold the name, the agency name, the agency number and the hidden agency
        // ID; Ann's Coral Union is 1 and Bob's Élan Diving is 3.
        QTest::newRow("instructors with agency and number")
            << "instructors" << QStringList{"Ann Lee|Coral Union|CU-1|1", "Bob Ray|Élan Diving|ED-2|3"}
            << false;
    }
    void listShowsItsRows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, rows);
        QFETCH(bool, sorted);
        const Variation& v = variation(kind);
        TestEnv env;
        {
            auto db = env.open();
            const Fixture f = seedFixture(*db);
            // These checks fix the IDs that the expected rows above spell out.
            QCOMPARE(f.coral, 1);
            QCOMPARE(f.abyss, 2);
            QCOMPARE(f.elan, 3);
            // Rows whose agency is gone are left out of the joined lists.
            seedCourse(*db, "Orphan course", 99);
            seedInstructor(*db, "Orphan instructor", "X", 99);
        }
        // All seeding happens in the block above, so its handle has gone out of scope before the
        // main window starts.
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ChildWindow* w = listWindow(main, v);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), v.listCaption);
        ListView* list = listOf(main, v);
        QVERIFY(list);

        QStringList headers;
        // Headers are read from the model, so hidden columns are counted as well.
        for (int c = 0; c < list->model()->columnCount(); ++c)
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, v.columns);
        // The agency ID column is there but not visible.
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(list->isColumnHidden(c), headers.at(c) == QStringLiteral("Agency ID"));

        QStringList shown;
        // Column 0 is the row text, and subItem gives columns 1 onward, hidden ones included; the
        // cells are joined with '|' to match the form of the data strings.
        for (int i = 0; i < list->count(); ++i) {
            QStringList cells{list->text(i)};
            for (int c = 1; c < headers.size(); ++c)
                cells << list->subItem(i, c);
            shown << cells.join(QLatin1Char('|'));
            QVERIFY(list->key(i).endsWith(QStringLiteral("ID")));
        }
        // QStringList::sort is case-sensitive; the expected course and instructor lists are
        // already in that order.
        if (!sorted)
            shown.sort();
        QCOMPARE(shown, rows);
        // The key carries the row's own ID.
        auto db = env.open();
        // Takes the ID from the first row's key and reads that row from the store; getting back
        // the same name shows that the key and the row agree.
        const qint32 id = ListView::IdFromKey(list->key(0));
        QCOMPARE(savedRow(*db, v, id).name, list->text(0));
        saveScreenshot(w->parentWidget(), QStringLiteral("list-") + kind);
    }

    void agencyNumberWithoutValueShowsEmpty()
    {
        TestEnv env;
        {
            auto db = env.open();
            const qint32 a = seedAgency(*db, "Coral Union");
            // Inserted directly so that Agency_No can be NULL; column 2 of the list is the agency
            // number, and it must show an empty string.
            db->exec("INSERT INTO Instructors (Instructor, Agency_No, Agency) VALUES ('Ann Lee', NULL, ?1)",
                     {a});
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, "mnuInstructors"));
        ListView* list = listOf(main, variation("instructors"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->subItem(0, 2), QString());
    }

    void listWindowsGateTheWorkflowMenus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("agencies") << "agencies";
        QTest::newRow("courses") << "courses";
        QTest::newRow("instructors") << "instructors";
    }
    void listWindowsGateTheWorkflowMenus()
    {
        QFETCH(QString, kind);
        const Variation& v = variation(kind);
        TestEnv env;
        // The handle returned by env.open() lives only until the end of this statement, so the
        // seeding connection is gone before the window starts.
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        // While the list is open, every gated entry is disabled and Agencies stays enabled.
        QVERIFY(gatedEnabled(main, false));
        QVERIFY(menuEntry(main, "mnuAgencies")->isEnabled());

        // The editor replaces the list and does not gate.
        click(listWindow(main, v), "cmdAdd");
        QVERIFY(!listWindow(main, v));
        QVERIFY(editorWindow(main, v));
        QVERIFY(gatedEnabled(main, true));

        // Cancel brings the list back, loaded afresh.
        click(editorWindow(main, v), "cmdCancel");
        QVERIFY(!editorWindow(main, v));
        QVERIFY(listWindow(main, v));
        QVERIFY(gatedEnabled(main, false));
        // The reopened list must have its full set of columns again.
        QCOMPARE(listOf(main, v)->model()->columnCount(), v.columns.size());

        click(listWindow(main, v), "cmdClose");
        QVERIFY(!listWindow(main, v));
        QVERIFY(gatedEnabled(main, true));

        // The list's close box enables them too; the editor's close box
        // unloads the editor without bringing the list back.
        QVERIFY(triggerMenu(main, v.menu));
        // Closes the frame around the list window; QTRY_VERIFY handles events and retries, so the
        // check passes whether the window unloads at once or a little later.
        listWindow(main, v)->parentWidget()->close();
        QTRY_VERIFY(!listWindow(main, v));
        QVERIFY(gatedEnabled(main, true));
        QVERIFY(triggerMenu(main, v.menu));
        click(listWindow(main, v), "cmdAdd");
        // The editor's frame is closed this time; the list must not come back, and the menus end
        // up enabled.
        editorWindow(main, v)->parentWidget()->close();
        QTRY_VERIFY(!editorWindow(main, v));
        QVERIFY(!listWindow(main, v));
        QVERIFY(gatedEnabled(main, true));
    }

    void deleteRefusesRowsInUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("inUse");
        // inUse true expects the refusal with a single Ok button; false expects the confirmation,
        // which the test answers Yes.
        QTest::newRow("agency of an instructor only") << "agencies"
                                                      << "Coral Union" << true;
        QTest::newRow("agency of a course only") << "agencies"
                                                 << "abyss league" << true;
        QTest::newRow("agency of both") << "agencies"
                                        << "Élan Diving" << true;
        QTest::newRow("agency of neither") << "agencies"
                                           << "Free Agency" << false;
        QTest::newRow("course with a sign-off") << "courses"
                                                << "Rescue" << true;
        QTest::newRow("course without") << "courses"
                                        << "Open Water" << false;
        QTest::newRow("instructor with a sign-off") << "instructors"
                                                    << "Ann Lee" << true;
        QTest::newRow("instructor without") << "instructors"
                                            << "Bob Ray" << false;
    }
    void deleteRefusesRowsInUse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(bool, inUse);
        const Variation& v = variation(kind);
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        // Counted beforehand so that a delete shows up as exactly one row fewer.
        const int before = list->count();
        selectOnly(list, {row});
        // The ID is read from the key before the click, because a deleted row leaves the list.
        const qint32 id = ListView::IdFromKey(list->key(rowOf(list, row)));

        DialogDriver dialogs;
        // The answer for the one message box this click should raise: Ok dismisses the refusal,
        // and Yes confirms the delete.
        dialogs.button(inUse ? QMessageBox::Ok : QMessageBox::Yes);
        click(listWindow(main, v), "cmdDelete");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& seen = dialogs.seen().first();
        QCOMPARE(seen.text, inUse ? v.inUse : v.ask);
        // The refusal uses the program's name as its title, while the confirmation has the
        // variation's own title.
        QCOMPARE(seen.title, inUse ? QStringLiteral("Ambrix") : v.askTitle);
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, inUse ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                     : QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));

        auto db = env.open();
        // savedRow gives an empty name only when the row is gone, so the row must be deleted
        // exactly when it is not in use.
        QCOMPARE(savedRow(*db, v, id).name.isEmpty(), !inUse);
        // Fetched again because the window reloads its list after the action.
        list = listOf(main, v);
        QCOMPARE(list->count(), inUse ? before : before - 1);
        QCOMPARE(rowOf(list, row) >= 0, inUse);
    }

    void deleteVisitsEverySelectedRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("inUse");
        // The yes row gets deleted, the no row is declined and the inUse row is refused; for
        // agencies, all three are picked from one list.
        QTest::newRow("agencies") << "agencies"
                                  << "Free Agency"
                                  << "Spare Agency"
                                  << "Coral Union";
        QTest::newRow("courses") << "courses"
                                 << "Open Water"
                                 << "Nitrox"
                                 << "Rescue";
        QTest::newRow("instructors") << "instructors"
                                     << "Bob Ray"
                                     << "Cy Doe"
                                     << "Ann Lee";
    }
    void deleteVisitsEverySelectedRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, inUse);
        const Variation& v = variation(kind);
        TestEnv env;
        {
            auto db = env.open();
            const Fixture f = seedFixture(*db);
            // Spare Agency is unused and Cy Doe has no sign-off, so each can be declined instead
            // of refused.
            seedAgency(*db, "Spare Agency");
            seedInstructor(*db, "Cy Doe", "CU-9", f.coral);
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        const QStringList before = rowTexts(list);
        selectOnly(list, {yes, no, inUse});

        // Dialogs come in list order; answer each row as planned.
        QList<QPair<int, QString>> order = {
            {rowOf(list, yes), yes}, {rowOf(list, no), no}, {rowOf(list, inUse), inUse}};
        // Sorting the (position, name) pairs queues the answers in the order the window asks; for
        // agencies, Coral Union at 1, Free Agency at 3 and Spare Agency at 4 give Ok, Yes, No.
        std::sort(order.begin(), order.end());
        DialogDriver dialogs;
        QStringList expectedTexts;
        for (const auto& [pos, name] : order) {
            // The position is only used to order the pairs.
            Q_UNUSED(pos);
            dialogs.button(name == inUse ? QMessageBox::Ok
                           : name == yes ? QMessageBox::Yes
                                         : QMessageBox::No);
            expectedTexts << (name == inUse ? v.inUse : v.ask);
        }
        click(listWindow(main, v), "cmdDelete");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Matching texts in this order show that each selected row got its own question or
        // refusal.
        QCOMPARE(dialogs.texts(), expectedTexts);

        // Only the row answered Yes leaves the list; both sides are sorted because the order after
        // the reload is not what is being tested.
        QStringList after = before;
        after.removeOne(yes);
        QStringList shown = rowTexts(listOf(main, v));
        shown.sort();
        after.sort();
        QCOMPARE(shown, after);
    }

    // Uses the same three kind rows as the gating test.
    void deleteOnEmptyListAsksNothing_data() { listWindowsGateTheWorkflowMenus_data(); }
    void deleteOnEmptyListAsksNothing()
    {
        QFETCH(QString, kind);
        const Variation& v = variation(kind);
        // Nothing is seeded, so every list starts empty.
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        QCOMPARE(listOf(main, v)->count(), 0);
        DialogDriver dialogs;
        click(listWindow(main, v), "cmdDelete");
        // Edit without a selected row does nothing either.
        click(listWindow(main, v), "cmdEdit");
        // Handles pending events so that any dialog raised by the two clicks would show up before
        // the check that none was seen.
        QApplication::processEvents();
        QVERIFY2(dialogs.done() && dialogs.seen().isEmpty(), qPrintable(dialogs.failure()));
        QVERIFY(listWindow(main, v));
        QVERIFY(!editorWindow(main, v));
    }

    void editFillsTheEditorAndSaves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("agency");    // the row's own agency, preselected
        QTest::addColumn<QString>("number");    // the row's agency number
        QTest::addColumn<QString>("newName");   // empty: leave as is
        QTest::addColumn<QString>("newAgency"); // empty: leave as is
        QTest::addColumn<QString>("newNumber"); // empty: leave as is
        // The new name mixes an apostrophe, double quotes, a semicolon and "--", to show that the
        // text is stored exactly as typed.
        QTest::newRow("agency renamed with an apostrophe") << "agencies"
                                                           << "Coral Union"
                                                           << ""
                                                           << ""
                                                           << "O'Neill's \"Deep\" Club; --"
                                                           << ""
                                                           << "";
        QTest::newRow("agency saved unchanged") << "agencies"
                                                << "Free Agency"
                                                << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("course moved to another agency") << "courses"
                                                        << "Open Water"
                                                        << "abyss league"
                                                        << ""
                                                        << "Open Water's Best"
                                                        << "Free Agency"
                                                        << "";
        QTest::newRow("course saved unchanged") << "courses"
                                                << "Rescue"
                                                << "Élan Diving"
                                                << ""
                                                << ""
                                                << ""
                                                << "";
        // The new number has a space at each end and an accented letter; it is compared with the
        // value as typed, so no trimming is expected.
        QTest::newRow("instructor moved with a new number") << "instructors"
                                                            << "Ann Lee"
                                                            << "Coral Union"
                                                            << "CU-1"
                                                            << "Ann O'Lee"
                                                            << "Élan Diving"
                                                            << " É-77 ";
        QTest::newRow("instructor saved unchanged") << "instructors"
                                                    << "Bob Ray"
                                                    << "Élan Diving"
                                                    << "ED-2"
                                                    << ""
                                                    << ""
                                                    << "";
    }
    void editFillsTheEditorAndSaves()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, agency);
        QFETCH(QString, number);
        QFETCH(QString, newName);
        QFETCH(QString, newAgency);
        QFETCH(QString, newNumber);
        const Variation& v = variation(kind);
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        selectOnly(list, {row});
        const qint32 id = ListView::IdFromKey(list->key(rowOf(list, row)));
        SavedRow before;
        {
            auto db = env.open();
            // The row as stored before editing; every field left alone is compared against it.
            before = savedRow(*db, v, id);
        }

        click(listWindow(main, v), "cmdEdit");
        QVERIFY(!listWindow(main, v));
        ChildWindow* editor = editorWindow(main, v);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), v.editCaption);
        // Edit puts the row's ID in the shared app state and sets EditingReference;
        // addPreselectsTheFirstAgency checks that Add clears that flag.
        QCOMPARE(appState().CurrentId, id);
        QVERIFY(appState().EditingReference);
        auto* txtName = findChildNamed<QLineEdit>(editor, "txtName");
        auto* cmbAgency = findChildNamed<QComboBox>(editor, "cmbAgency");
        auto* txtAgencyNo = findChildNamed<QLineEdit>(editor, "txtAgency_No");
        QCOMPARE(txtName->text(), row);
        // Agency editors have no combo and only instructors have a number box; an empty agency or
        // number in the data means that control must not exist.
        QCOMPARE(cmbAgency != nullptr, !agency.isEmpty());
        QCOMPARE(txtAgencyNo != nullptr, !number.isEmpty());
        if (cmbAgency) {
            // The combo cannot be typed into; it lists all four agencies in the same order as the
            // agency list, with the row's own agency selected.
            QVERIFY(!cmbAgency->isEditable());
            QCOMPARE(comboTexts(cmbAgency),
                     (QStringList{"abyss league", "Coral Union", "Élan Diving", "Free Agency"}));
            QCOMPARE(cmbAgency->currentText(), agency);
        }
        if (txtAgencyNo)
            QCOMPARE(txtAgencyNo->text(), number);
        saveScreenshot(editor->parentWidget(), QStringLiteral("edit-") + kind);

        if (!newName.isEmpty())
            txtName->setText(newName);
        if (!newAgency.isEmpty())
            cmbAgency->setCurrentIndex(cmbAgency->findText(newAgency));
        if (!newNumber.isEmpty())
            txtAgencyNo->setText(newNumber);
        // Read before saving, since the editor closes on save; the combo item's data is taken to
        // be the agency ID.
        const qint32 chosenAgency = cmbAgency ? cmbAgency->currentData().toInt() : 0;
        click(editor, "cmdSave");

        QVERIFY(!editorWindow(main, v));
        QVERIFY(listWindow(main, v));
        // After a save the list comes back and the menus are gated again.
        QVERIFY(gatedEnabled(main, false));
        auto db = env.open();
        const SavedRow after = savedRow(*db, v, id);
        QCOMPARE(after.name, newName.isEmpty() ? before.name : newName);
        // For courses and instructors the stored agency must equal the chosen combo data; agencies
        // have no such field, so the query's NULL must not change.
        QCOMPARE(after.agency, cmbAgency ? QVariant(qint64(chosenAgency)) : before.agency);
        QCOMPARE(after.number, newNumber.isEmpty() ? before.number : QVariant(newNumber));
        // When the agency was left alone, the stored agency must not have moved.
        if (cmbAgency && newAgency.isEmpty())
            QCOMPARE(after.agency, before.agency);

        // The fresh list shows the saved row, with its agency's name.
        list = listOf(main, v);
        // The list is rebuilt, so the row is found again by its saved name and matched to the
        // edited row through its key's ID.
        const int shown = rowOf(list, after.name);
        QVERIFY(shown >= 0);
        QCOMPARE(ListView::IdFromKey(list->key(shown)), id);
        if (cmbAgency)
            QCOMPARE(list->subItem(shown, 1), newAgency.isEmpty() ? agency : newAgency);
    }

    void addPreselectsTheFirstAgency_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("save");
        for (const char* kind : {"agencies", "courses", "instructors"}) {
            // Each kind is added twice, once saved and once cancelled.
            QTest::addRow("%s saved", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s cancelled", kind) << QString::fromLatin1(kind) << false;
        }
    }
    void addPreselectsTheFirstAgency()
    {
        QFETCH(QString, kind);
        QFETCH(bool, save);
        const Variation& v = variation(kind);
        TestEnv env;
        qint32 abyss;
        {
            auto db = env.open();
            // Only abyss league's ID is kept, since it comes first in sorted order and Add must
            // select it.
            abyss = seedFixture(*db).abyss;
        }
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        const int before = listOf(main, v)->count();
        // Set beforehand so that the check below shows Add clears it.
        appState().EditingReference = true;
        click(listWindow(main, v), "cmdAdd");
        ChildWindow* editor = editorWindow(main, v);
        QVERIFY(editor);
        QVERIFY(!listWindow(main, v));
        QCOMPARE(editor->windowTitle(), v.addCaption);
        QVERIFY(!appState().EditingReference);
        // Every line edit in a new editor must start empty.
        for (auto* box : editor->findChildren<QLineEdit*>())
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        // Only course and instructor editors have the combo: four agencies, with the first in
        // sorted order selected.
        if (auto* cmb = findChildNamed<QComboBox>(editor, "cmbAgency")) {
            QCOMPARE(cmb->currentText(), QStringLiteral("abyss league"));
            QCOMPARE(cmb->count(), 4);
        }
        saveScreenshot(editor->parentWidget(), QStringLiteral("add-") + kind);

        // The name contains an apostrophe; the number box exists only in the instructor editor.
        findChildNamed<QLineEdit>(editor, "txtName")->setText("D'Arcy Reef");
        if (auto* no = findChildNamed<QLineEdit>(editor, "txtAgency_No"))
            no->setText("AL-5");
        click(editor, save ? "cmdSave" : "cmdCancel");

        QVERIFY(!editorWindow(main, v));
        ListView* list = listOf(main, v);
        QVERIFY(list);
        QCOMPARE(list->count(), save ? before + 1 : before);
        QCOMPARE(rowOf(list, "D'Arcy Reef") >= 0, save);
        if (save) {
            auto db = env.open();
            // The new row is taken to be the one with the highest ID in the table.
            const qint32 id = qint32(db->scalar(QStringLiteral("SELECT max(ID) FROM ") + v.table).toInt());
            const SavedRow added = savedRow(*db, v, id);
            QCOMPARE(added.name, QStringLiteral("D'Arcy Reef"));
            // Agencies have no agency field; added courses and instructors must store the
            // preselected abyss league ID.
            if (kind != QStringLiteral("agencies"))
                QCOMPARE(added.agency.toInt(), abyss);
            if (kind == QStringLiteral("instructors"))
                QCOMPARE(added.number.toString(), QStringLiteral("AL-5"));
        }
    }

    void addWithoutAgencyIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("courses") << "courses";
        QTest::newRow("instructors") << "instructors";
    }
    void addWithoutAgencyIsRefused()
    {
        QFETCH(QString, kind);
        const Variation& v = variation(kind);
        TestEnv env;
        // No agencies are seeded, so Add must refuse with a single Ok message, open no editor and
        // leave the list open.
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        click(listWindow(main, v), "cmdAdd");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text, QStringLiteral("Please add an agency first."));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
        QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
        QVERIFY(!editorWindow(main, v));
        QVERIFY(listWindow(main, v));
    }

    void editorKeepsItsRowWhileOthersEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("other"); // the list edited in between
        for (const char* kind : {"agencies", "courses", "instructors"}) {
            // Agencies are paired with courses and the other two kinds with agencies, so the two
            // editors are of different kinds in every row.
            const char* other = QByteArray(kind) == "agencies" ? "courses" : "agencies";
            QTest::addRow("%s edit", kind)
                << QString::fromLatin1(kind) << false << QString::fromLatin1(other);
            // When this editor adds, the other one edits, and the other way round, so the shared
            // EditingReference flag ends up opposite to this editor's mode.
            QTest::addRow("%s add", kind) << QString::fromLatin1(kind) << true << QString::fromLatin1(other);
        }
    }
    void editorKeepsItsRowWhileOthersEdit()
    {
        QFETCH(QString, kind);
        QFETCH(bool, adding);
        QFETCH(QString, other);
        const Variation& v = variation(kind);
        const Variation& o = variation(other);
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        // The row whose ID is 2 in every table, so that a mix-up would hit a real row.
        int row = 0;
        // Moves to the row whose key holds ID 2; the seeded rows give each list such a row, which
        // the loop needs in order to stop.
        while (ListView::IdFromKey(list->key(row)) != 2)
            ++row;
        selectOnly(list, {list->text(row)});
        qint64 rowsBefore;
        SavedRow before1;
        {
            auto db = env.open();
            rowsBefore = db->scalar(QStringLiteral("SELECT count(*) FROM ") + v.table).toLongLong();
            // Row 1 as stored now, to show later that the save did not land on it.
            before1 = savedRow(*db, v, 1);
        }
        click(listWindow(main, v), adding ? "cmdAdd" : "cmdEdit");
        ChildWindow* editor = editorWindow(main, v);
        QVERIFY(editor);

        // Meanwhile another list hands row 1 to its editor, and a student
        // window hands its own student on; the menus allow both.
        QVERIFY(triggerMenu(main, o.menu));
        ListView* otherList = listOf(main, o);
        for (int i = 0; i < otherList->count(); ++i)
            if (ListView::IdFromKey(otherList->key(i)) == 1)
                selectOnly(otherList, {otherList->text(i)});
        click(listWindow(main, o), adding ? "cmdEdit" : "cmdAdd");
        QVERIFY(editorWindow(main, o));
        // The other editor has replaced the shared flag with its own mode, which is the opposite
        // of this editor's.
        QCOMPARE(appState().EditingReference, adding);
        // The shared current ID now points to row 1, which this editor did not load.
        appState().CurrentId = 1;

        findChildNamed<QLineEdit>(editor, "txtName")->setText("Kept Apart");
        click(editor, "cmdSave");

        auto db = env.open();
        // Row 1 keeps its name, so the save used this editor's own row and mode rather than the
        // shared state.
        QCOMPARE(savedRow(*db, v, 1).name, before1.name);
        const qint64 rowsAfter = db->scalar(QStringLiteral("SELECT count(*) FROM ") + v.table).toLongLong();
        // Adding gives one more row; editing leaves the count as it was and renames row 2.
        QCOMPARE(rowsAfter, adding ? rowsBefore + 1 : rowsBefore);
        if (!adding)
            QCOMPARE(savedRow(*db, v, 2).name, QStringLiteral("Kept Apart"));
        // The other editor is still open and untouched.
        QVERIFY(editorWindow(main, o));
    }

    void addOrEditOverAnOpenEditorStartsFresh()
    {
        const Variation& v = variation("instructors");
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        // Leaves an Add editor half filled before opening the list again over it.
        click(listWindow(main, v), "cmdAdd");
        ChildWindow* editor = editorWindow(main, v);
        findChildNamed<QLineEdit>(editor, "txtName")->setText("Half typed");
        findChildNamed<QLineEdit>(editor, "txtAgency_No")->setText("HT-1");

        // The instructors entry is enabled while only the editor is open.
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        // Bob Ray is row 2, with agency Élan Diving and number ED-2.
        selectOnly(list, {"Bob Ray"});
        click(listWindow(main, v), "cmdEdit");
        editor = editorWindow(main, v);
        QCOMPARE(editor->windowTitle(), v.editCaption);
        QCOMPARE(findChildNamed<QLineEdit>(editor, "txtName")->text(), QStringLiteral("Bob Ray"));
        QCOMPARE(findChildNamed<QLineEdit>(editor, "txtAgency_No")->text(), QStringLiteral("ED-2"));
        QCOMPARE(findChildNamed<QComboBox>(editor, "cmbAgency")->count(), 4);
        QCOMPARE(findChildNamed<QComboBox>(editor, "cmbAgency")->currentText(),
                 QStringLiteral("Élan Diving"));

        QVERIFY(triggerMenu(main, v.menu));
        click(listWindow(main, v), "cmdAdd");
        editor = editorWindow(main, v);
        QCOMPARE(editor->windowTitle(), v.addCaption);
        QCOMPARE(findChildNamed<QLineEdit>(editor, "txtName")->text(), QString());
        QCOMPARE(findChildNamed<QLineEdit>(editor, "txtAgency_No")->text(), QString());
        QCOMPARE(findChildNamed<QComboBox>(editor, "cmbAgency")->count(), 4);
        // The second Add starts empty, with the first agency selected.
        QCOMPARE(findChildNamed<QComboBox>(editor, "cmbAgency")->currentIndex(), 0);

        // Saving now adds a row: the earlier Edit left nothing behind.
        findChildNamed<QLineEdit>(editor, "txtName")->setText("New One");
        click(editor, "cmdSave");
        auto db = env.open();
        // Ann, Bob and the new row make three, and Bob's row 2 is unchanged, so the earlier Edit
        // did not turn this save into an update.
        QCOMPARE(countRows(*db, "Instructors"), 3);
        QCOMPARE(db->scalar("SELECT Instructor FROM Instructors WHERE ID = 2").toString(),
                 QStringLiteral("Bob Ray"));
    }

    void missingStoreIsReportedAndTheListStillOpens()
    {
        const Variation& v = variation("courses");
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // Removing the records file after the window has started makes the next load fail.
        QVERIFY(QFile::remove(env.storePath()));
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, v.menu));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Only the start of the error text is checked.
        QVERIFY(dialogs.seen().first().text.startsWith(QStringLiteral("Error 14: ")));
        QVERIFY(listWindow(main, v));
        QCOMPARE(listOf(main, v)->count(), 0);
        QVERIFY(gatedEnabled(main, false));
        // The list still opens, empty, and gates the menus, and the failed open does not create
        // the file again.
        QVERIFY(!QFile::exists(env.storePath()));
    }

    // A double-click on a row opens its editor; in the editor Return saves
    // and Escape cancels.
    void keyboardAndDoubleClick_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("save");
        QTest::newRow("agencies, Return") << "agencies"
                                          << "Free Agency" << true;
        QTest::newRow("courses, Escape") << "courses"
                                         << "Nitrox" << false;
        QTest::newRow("instructors, Return") << "instructors"
                                             << "Ann Lee" << true;
    }

    void keyboardAndDoubleClick()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(bool, save);
        const Variation& v = variation(kind);
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        // Centre of the row's first cell in viewport coordinates, where both the click and the
        // double-click land.
        const QRect r = list->visualRect(list->model()->index(rowOf(list, row), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ChildWindow* editor = editorWindow(main, v);
        QVERIFY(editor);
        // The caption is checked on the editor's parent widget.
        QCOMPARE(editor->parentWidget()->windowTitle(), v.editCaption);
        auto* name = findChildNamed<QLineEdit>(editor, QStringLiteral("txtName"));
        QCOMPARE(name->text(), row);
        // Focus goes to the name box so that the key press reaches the editor through it.
        name->setFocus();
        name->setText(QStringLiteral("Renamed"));
        QTest::keyClick(name, save ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!editorWindow(main, v));
        QVERIFY(listWindow(main, v));
        // Return saved the new name, so only "Renamed" shows; Escape cancelled, so only the old
        // name shows.
        QCOMPARE(rowOf(listOf(main, v), QStringLiteral("Renamed")) >= 0, save);
        QCOMPARE(rowOf(listOf(main, v), row) >= 0, !save);
    }

    // Two copies of the program on one records file. The other copy writes
    // through a connection of its own between this editor's load and its
    // save: nothing it saved or deleted is undone unseen.
    void saveChecksTheRowItLoaded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("meanwhile"); // what the other copy did to the row
        QTest::addColumn<bool>("reload");       // the answer to the question
        for (const char* kind : {"agencies", "courses", "instructors"}) {
            QTest::addRow("%s changed, reloaded", kind) << QString::fromLatin1(kind) << "changed" << true;
            QTest::addRow("%s changed, edits kept", kind) << QString::fromLatin1(kind) << "changed" << false;
            // A deleted row is always answered Ok, so reload is false for it.
            QTest::addRow("%s deleted", kind) << QString::fromLatin1(kind) << "deleted" << false;
        }
    }
    void saveChecksTheRowItLoaded()
    {
        QFETCH(QString, kind);
        QFETCH(QString, meanwhile);
        QFETCH(bool, reload);
        const Variation& v = variation(kind);
        const QString noun = kindNoun(kind);
        // Instructors keep their name in the Instructor column, and the other two tables in Name.
        const QString nameField = v.table == QLatin1String("Instructors") ? "Instructor" : "Name";
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        // Row 2 of every table, whose neighbours would show a save gone astray.
        for (int i = 0; i < list->count(); ++i)
            if (ListView::IdFromKey(list->key(i)) == 2)
                selectOnly(list, {list->text(i)});
        click(listWindow(main, v), "cmdEdit");
        ChildWindow* editor = editorWindow(main, v);
        QVERIFY(editor);
        auto* txtName = findChildNamed<QLineEdit>(editor, "txtName");
        txtName->setText("Mine");

        {
            // A separate connection writes to row 2 while the editor still holds the copy it
            // loaded.
            auto other = env.open();
            // A course or instructor also moves to the fourth agency.
            const QString agency = v.table == QLatin1String("Agencies") ? QString() : ", Agency = 4";
            if (meanwhile == QLatin1String("changed"))
                other->exec(QStringLiteral("UPDATE %1 SET %2 = 'Theirs'%3 WHERE ID = 2")
                                .arg(v.table, nameField, agency));
            else
                other->exec(QStringLiteral("DELETE FROM %1 WHERE ID = 2").arg(v.table));
        }
        // Snapshot taken after the other write; the refused save must leave the table exactly
        // equal to it.
        const QStringList before = tableRows(env, v.table);

        DialogDriver dialogs;
        // Ok dismisses the deleted notice; Yes or No answers the reload question.
        dialogs.button(meanwhile == QLatin1String("deleted") ? QMessageBox::Ok
                       : reload                              ? QMessageBox::Yes
                                                             : QMessageBox::No);
        click(editor, "cmdSave");
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& seen = dialogs.seen().first();
        QCOMPARE(seen.title, QStringLiteral("Ambrix"));
        if (meanwhile == QLatin1String("changed")) {
            QCOMPARE(seen.text,
                     QStringLiteral("This %1 was changed by another copy of Ambrix since you opened it. "
                                    "Nothing was saved.\n\nReload it as it is now? The changes made "
                                    "in this window will be lost.")
                         .arg(noun));
            QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        } else {
            QCOMPARE(seen.text,
                     QStringLiteral("This %1 is no longer in the records file: it was deleted after "
                                    "you opened it, perhaps by another copy of Ambrix. Nothing was "
                                    "saved.")
                         .arg(noun));
            QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(tableRows(env, v.table), before);
        // The same editor stays open after a refused save.
        QCOMPARE(editorWindow(main, v), editor);
        // Yes reloads the row as the other write left it; No, or a deleted row, keeps the typed
        // text.
        QCOMPARE(txtName->text(), reload ? QStringLiteral("Theirs") : QStringLiteral("Mine"));
        if (!reload)
            return;

        // Reloaded, the editor saves over the row as it now shows it.
        if (auto* cmbAgency = findChildNamed<QComboBox>(editor, "cmbAgency"))
            QCOMPARE(cmbAgency->currentText(), QStringLiteral("Free Agency"));
        // Once reloaded, the editor's copy matches the stored row, so this save goes through and
        // closes the editor.
        txtName->setText("Mine after all");
        click(editor, "cmdSave");
        QVERIFY(!editorWindow(main, v));
        QCOMPARE(savedRow(*env.open(), v, 2).name, QStringLiteral("Mine after all"));
    }

    // The list shows a row that the other copy deleted since: Edit and
    // Delete say so, and the list shows what is left.
    void listActsOnARowDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        // Each kind is paired with a row that is not in use, so Delete gets as far as its
        // confirmation.
        for (const auto& [kind, row] :
             {std::pair{"agencies", "Free Agency"}, std::pair{"courses", "Open Water"},
              std::pair{"instructors", "Bob Ray"}}) {
            QTest::addRow("%s, Edit", kind)
                << QString::fromLatin1(kind) << QString::fromUtf8(row) << "cmdEdit";
            QTest::addRow("%s, Delete", kind)
                << QString::fromLatin1(kind) << QString::fromUtf8(row) << "cmdDelete";
        }
    }
    void listActsOnARowDeletedMeanwhile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, button);
        const Variation& v = variation(kind);
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, v.menu));
        ListView* list = listOf(main, v);
        const int before = list->count();
        selectOnly(list, {row});
        const qint32 id = ListView::IdFromKey(list->key(rowOf(list, row)));
        // Deleted through a separate connection after the list was loaded, so the list still shows
        // the row.
        env.open()->exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?1").arg(v.table), {id});

        DialogDriver dialogs;
        QStringList expected;
        // Delete asks for confirmation first, answered Yes; Edit goes straight to the notice.
        if (button == QLatin1String("cmdDelete")) {
            dialogs.button(QMessageBox::Yes);
            expected << v.ask;
        }
        dialogs.button(QMessageBox::Ok);
        // The notice names the kind in singular and plural, for example "course" and "courses".
        expected << QStringLiteral(
                        "This %1 is no longer in the records file: it was deleted after the list was "
                        "shown, perhaps by another copy of Ambrix. The list now shows the %2 as they "
                        "are.")
                        .arg(kindNoun(kind), kind);
        click(listWindow(main, v), button.toLatin1().constData());
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.texts(), expected);
        QVERIFY(!editorWindow(main, v));
        list = listOf(main, v);
        // The list is reloaded without the deleted row.
        QCOMPARE(list->count(), before - 1);
        QCOMPARE(rowOf(list, row), -1);
    }
};

// The moc output included after this line is needed because TestReference declares Q_OBJECT inside
// this .cpp file.
AMBRIX_TEST_MAIN(TestReference)
#include "test_reference.moc"
