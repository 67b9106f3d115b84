// The course editor: choice lists, adding and removing sign-offs, the list of
// a student's courses, and the way back to the details view.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"
#include "training/SignOffRecords.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Two agencies (named so that the second added sorts first), each with its
// own courses and instructors, and one agency with neither.
struct Reference
{
    // IDs returned by the seed helpers: agencies on the first line, courses on the second,
    // instructors on the third. All stay 0 until seedReference fills them.
    qint32 coral = 0, abyss = 0, empty = 0;
    qint32 openWater = 0, advanced = 0, wreck = 0;
    qint32 mara = 0, tom = 0, ines = 0;
};

// Coral Agency is seeded first. In a fresh database its ID then equals that of a student seeded
// before it, which staysWithItsStudentWhenTheAgencyListReusesTheSharedId checks and relies on.
Reference seedReference(Database& db)
{
    Reference r;
    r.coral = seedAgency(db, QStringLiteral("Coral Agency"));
    // The lower-case name is added second but comes before "Coral Agency" in a case-insensitive
    // order. The opening test checks that the agency list follows that order, not the order of the
    // IDs.
    r.abyss = seedAgency(db, QStringLiteral("abyss agency"));
    r.empty = seedAgency(db, QStringLiteral("Zephyr Agency"));
    r.openWater = seedCourse(db, QStringLiteral("Open Water"), r.coral);
    r.advanced = seedCourse(db, QStringLiteral("Advanced"), r.coral);
    r.wreck = seedCourse(db, QStringLiteral("Wreck Diver"), r.abyss);
    // Tom is seeded before Mara, and Open Water before Advanced. ID order therefore differs from
    // name order, and a list sorted by name can be told apart from one sorted by ID.
    r.tom = seedInstructor(db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), r.coral);
    r.mara = seedInstructor(db, QStringLiteral("Mara Deep"), QStringLiteral("C-2"), r.coral);
    r.ines = seedInstructor(db, QStringLiteral("Ines Blue"), QStringLiteral("A-9"), r.abyss);
    return r;
}

// Collects each entry's display text in list order. An empty box gives an empty list.
QStringList entries(const QComboBox* box)
{
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
        t << box->itemText(i);
    return t;
}

// Reads each entry's item data as qint32. An entry that has no data gives 0, because a null
// QVariant converts to 0.
QList<qint32> entryIds(const QComboBox* box)
{
    QList<qint32> ids;
    for (int i = 0; i < box->count(); ++i)
        ids << box->itemData(i).value<qint32>();
    return ids;
}

// Picks an entry of a drop-down list with the keyboard, as a user would.
void chooseEntry(QComboBox* box, int index)
{
    // Focus is needed so that the key clicks reach the box. Each Down or Up key moves the current
    // index by one, so the box emits the same signals a user's keystroke would. The index must lie
    // within 0..count()-1, otherwise the loop never reaches it.
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// Replaces the text of an editable box by typing.
void typeInto(QComboBox* box, const QString& text)
{
    // The box must be editable, since lineEdit() is null otherwise. Selecting all and deleting
    // first makes the typed text replace the old value: with "15" shown, typing "7" leaves "7",
    // not "157".
    QLineEdit* edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The editor window together with its widgets, looked up by object name once the window is shown.
struct Editor
{
    Course_Input* window = nullptr;
    QComboBox* agency = nullptr;
    QComboBox* course = nullptr;
    QComboBox* day = nullptr;
    QComboBox* month = nullptr;
    QComboBox* year = nullptr;
    QComboBox* instructor = nullptr;
    ListView* list = nullptr;

    // Looks the button up by object name on each call, so callers pass the widget's object name,
    // e.g. "Command1".
    QPushButton* button(const char* name) const
    {
        return findChildNamed<QPushButton>(window, QLatin1String(name));
    }
    // Joins the four columns of each row with '|'. The Wreck Diver sign-off, for example, reads
    // "Wreck Diver|abyss agency|Ines Blue|05/01/2003". Whole rows can then be compared in one
    // QCOMPARE.
    QStringList rowTexts() const
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << QStringLiteral("%1|%2|%3|%4")
                     .arg(list->text(i), list->subItem(i, 1), list->subItem(i, 2), list->subItem(i, 3));
        return t;
    }
};

// The shared app state is set before the window is shown, and the CourseTask carries the same
// student. editingStudent decides whether Close leads back to the details view. Lookups happen
// after showWindow because the widgets exist only then.
Editor openEditor(MainWindow* main, qint32 student, bool editingStudent = true)
{
    AppState& s = appState();
    s.CurrentId = student;
    s.CurrentStudentName = QStringLiteral("Jane Smith");
    s.EditingStudent = editingStudent;
    Editor e;
    e.window =
        main->showWindow<Course_Input>(CourseTask{StudentRef{student, s.CurrentStudentName}, editingStudent});
    e.agency = findChildNamed<QComboBox>(e.window, QStringLiteral("cmbAgency"));
    e.course = findChildNamed<QComboBox>(e.window, QStringLiteral("coursename"));
    e.day = findChildNamed<QComboBox>(e.window, QStringLiteral("dateday"));
    e.month = findChildNamed<QComboBox>(e.window, QStringLiteral("datemonth"));
    e.year = findChildNamed<QComboBox>(e.window, QStringLiteral("dateyear"));
    e.instructor = findChildNamed<QComboBox>(e.window, QStringLiteral("instructor"));
    e.list = findChildNamed<ListView>(e.window, QStringLiteral("courseList"));
    return e;
}

// Main-menu entries, by object name, that the tests expect to be disabled while the course editor
// is open.
const QStringList kGated = {"mnuAddAction", "mnuSearch",      "mnuBackup",
                            "mnuRestore",   "mnuInstructors", "mnuCourses"};

// Returns true only when every gated entry is enabled. A single disabled entry gives false, so
// !workflowMenusEnabled means at least one is disabled.
bool workflowMenusEnabled(MainWindow* main)
{
    for (const QString& name : kGated)
        if (!menuEntry(main, name)->isEnabled())
            return false;
    return true;
}
} // namespace

class TestTraining : public QObject
{
    Q_OBJECT
private slots:
    void opensWithHeadingListsAndToday()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        Editor e = openEditor(main, student);

        QCOMPARE(e.window->windowTitle(), QStringLiteral("Course Edit"));
        QCOMPARE(findChildNamed<QLabel>(e.window, QStringLiteral("Header"))->text(),
                 QStringLiteral("Add/Edit courses for Jane Smith"));
        // At least one gated menu entry is disabled while the editor is shown.
        QVERIFY(!workflowMenusEnabled(main));
        // Names in a person's order; each entry carries its record's ID.
        QCOMPARE(entries(e.agency), (QStringList{"abyss agency", "Coral Agency", "Zephyr Agency"}));
        // The ID list follows the name order: abyss, though seeded second, comes first.
        QCOMPARE(entryIds(e.agency), (QList<qint32>{r.abyss, r.coral, r.empty}));
        // Only the first agency's courses and instructors are loaded at start, so Coral's two
        // courses and the empty agency play no part yet.
        QCOMPARE(entries(e.course), QStringList{"Wreck Diver"});
        QCOMPARE(entryIds(e.instructor), QList<qint32>{r.ines});
        QCOMPARE(e.course->currentIndex(), 0);
        QCOMPARE(e.instructor->currentIndex(), 0);

        // Today is always in the lists, the year list running to this year.
        const QDate today = QDate::currentDate();
        // The day list always has 31 entries whatever the month. Impossible dates are caught when
        // adding, as dateIsCheckedAndStored shows.
        QCOMPARE(e.day->count(), 31);
        QCOMPARE(e.day->currentText(), QString::number(today.day()));
        QCOMPARE(entries(e.month), MonthNames());
        QCOMPARE(e.month->currentIndex(), today.month() - 1);
        // The year list runs from 1980 up to the current year.
        QCOMPARE(e.year->itemText(0), QStringLiteral("1980"));
        QCOMPARE(e.year->itemText(e.year->count() - 1), QString::number(today.year()));
        QCOMPARE(e.year->currentText(), QString::number(today.year()));

        QCOMPARE(e.list->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Date Signed Off"));
        // Extended selection lets several rows be picked at once for deleting.
        QCOMPARE(e.list->selectionMode(), QAbstractItemView::ExtendedSelection);
        saveScreenshot(e.window->parentWidget(), QStringLiteral("course_input"));
    }

    void agencyChoiceRefillsCoursesAndInstructors()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        Editor e = openEditor(main, seedStudent(*db));

        // Index 1 of the name-sorted agency list.
        chooseEntry(e.agency, 1); // Coral Agency
        // Sorted by name, so Advanced comes before Open Water even though it was seeded after it.
        QCOMPARE(entries(e.course), (QStringList{"Advanced", "Open Water"}));
        QCOMPARE(entryIds(e.course), (QList<qint32>{r.advanced, r.openWater}));
        QCOMPARE(entries(e.instructor), (QStringList{"Mara Deep", "Tom Reef"}));
        QCOMPARE(entryIds(e.instructor), (QList<qint32>{r.mara, r.tom}));
        QCOMPARE(e.course->currentIndex(), 0);
        QCOMPARE(e.instructor->currentIndex(), 0);

        chooseEntry(e.agency, 0); // back to abyss agency: nothing of Coral's stays
        QCOMPARE(entries(e.course), QStringList{"Wreck Diver"});
        QCOMPARE(entries(e.instructor), QStringList{"Ines Blue"});
    }

    // In the last case nothing is seeded, so the agency, course and instructor lists are all
    // empty.
    void addWarnsWithoutCourseOrInstructor_data()
    {
        QTest::addColumn<bool>("withCourse");
        QTest::addColumn<bool>("withInstructor");
        QTest::newRow("no course") << false << true;
        QTest::newRow("no instructor") << true << false;
        QTest::newRow("no agency at all") << false << false;
    }
    void addWarnsWithoutCourseOrInstructor()
    {
        QFETCH(bool, withCourse);
        QFETCH(bool, withInstructor);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        // An agency is seeded only when a course or instructor hangs off it.
        if (withCourse || withInstructor) {
            const qint32 agency = seedAgency(*db, QStringLiteral("Coral Agency"));
            if (withCourse)
                seedCourse(*db, QStringLiteral("Open Water"), agency);
            if (withInstructor)
                seedInstructor(*db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), agency);
        }
        Editor e = openEditor(main, seedStudent(*db));

        DialogDriver dialogs;
        // Ok is scripted as the answer to the one warning expected.
        dialogs.button(QMessageBox::Ok);
        e.button("Command1")->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("Please make sure you have selected a course or instructor!"));
        QCOMPARE(dialogs.seen().first().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
        // The warning stops the add: no row is written.
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 0);
    }

    void dateIsCheckedAndStored_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        // The stored value is the date as a yyyymmdd integer, e.g. 7 March 2004 gives 20040307.
        QTest::addColumn<qint64>("stored"); // 0: refused
        auto row = [](const char* name, const char* day, const char* month, const char* year, qint64 stored) {
            QTest::newRow(name) << QString::fromLatin1(day) << QString::fromLatin1(month)
                                << QString::fromLatin1(year) << stored;
        };
        row("single-digit day", "7", "March", "2004", 20040307);
        // The month is accepted as a full name, as three lower-case letters or as a number.
        row("month typed as three letters", "15", "nov", "1999", 19991115);
        row("month typed as a number", "1", "12", "2010", 20101201);
        // 2004 is a leap year and 2003 is not, so only the first 29 February is accepted.
        row("29 February, leap year", "29", "February", "2004", 20040229);
        row("29 February, common year", "29", "February", "2003", 0);
        row("31 February", "31", "February", "2004", 0);
        row("31 April", "31", "April", "2004", 0);
        row("month not in the list", "5", "Smarch", "2004", 0);
        // A two-digit year is refused, not widened to four digits.
        row("two-digit year", "5", "May", "04", 0);
        row("day not a number", "x", "May", "2004", 0);
    }
    void dateIsCheckedAndStored()
    {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(qint64, stored);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        Editor e = openEditor(main, student);

        // Typing rather than picking lets values outside the lists, such as "Smarch" or "x", reach
        // the check.
        typeInto(e.day, day);
        typeInto(e.month, month);
        typeInto(e.year, year);
        DialogDriver dialogs;
        // Only a refused date brings up a message box. A stored date expects no dialog at all.
        if (stored == 0)
            dialogs.button(QMessageBox::Ok);
        e.button("Command1")->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        if (stored == 0) {
            QCOMPARE(dialogs.seen().first().text, QStringLiteral("You have entered an incorrect date!"));
            QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
            QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 0);
            return;
        }
        // typeof confirms the date is stored as an INTEGER, not as text, so ordering by it follows
        // the calendar.
        Statement st(*db, QStringLiteral("SELECT Student_ID, Course_ID, Instructor_ID, Date_Started, "
                                         "typeof(Date_Started) FROM Student_Courses"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), student);
        // With the agency left at its first entry, abyss, the defaults are Wreck Diver and Ines
        // Blue.
        QCOMPARE(st.integer(1), r.wreck);
        QCOMPARE(st.integer(2), r.ines);
        QCOMPARE(st.integer(3), stored);
        QCOMPARE(st.text(4), QStringLiteral("integer"));
        // Exactly one row is written.
        QVERIFY(!st.step());
        QCOMPARE(e.list->count(), 1);
        // The list shows the stored key through DateKeyToDisplay, day/month/year, as in 05/01/2003
        // for 20030105.
        QCOMPARE(e.list->subItem(0, 3), DateKeyToDisplay(QString::number(stored)));
        // The choices stay for the next entry.
        QCOMPARE(e.day->currentText(), day);
    }

    // The same course from the same instructor on the same date again is
    // asked about first, with No as the default; one that differs in any of
    // the three, or that another student has, is added without a word.
    void repeatedSignOffAsksFirst_data()
    {
        QTest::addColumn<QString>("change"); // before the second add
        QTest::addColumn<int>("answer");     // to the question; 0: none expected
        QTest::addColumn<int>("rows");       // the student's sign-offs after it
        // An answer of 0 means no question is expected for that row.
        QTest::newRow("the same again, Yes adds it") << QString() << int(QMessageBox::Yes) << 2;
        QTest::newRow("the same again, No adds nothing") << QString() << int(QMessageBox::No) << 1;
        QTest::newRow("another date") << QStringLiteral("date") << 0 << 2;
        QTest::newRow("another instructor") << QStringLiteral("instructor") << 0 << 2;
        QTest::newRow("another course") << QStringLiteral("course") << 0 << 2;
        // The other student's identical sign-off is seeded directly. The editor adds only once, so
        // this student ends with one row.
        QTest::newRow("only another student has it") << QStringLiteral("student") << 0 << 1;
    }
    void repeatedSignOffAsksFirst()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(int, rows);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        StudentSeed otto;
        otto.first = QStringLiteral("Otto");
        const qint32 other = seedStudent(*db, otto);
        Editor e = openEditor(main, student);
        chooseEntry(e.agency, 1); // Coral Agency: two courses, two instructors
        typeInto(e.day, QStringLiteral("7"));
        // Index 2 of the month list is March, since the list follows MonthNames.
        chooseEntry(e.month, 2);
        typeInto(e.year, QStringLiteral("2021"));
        const qint32 course = r.advanced; // first in the list
        const qint32 instructor = r.mara; // first in the list
        QCOMPARE(e.course->currentData().value<qint32>(), course);
        QCOMPARE(e.instructor->currentData().value<qint32>(), instructor);
        // The seeded sign-off has the same course, instructor and date as the one entered: 7 March
        // 2021 is 20210307.
        if (change == QLatin1String("student"))
            seedSignOff(*db, other, course, instructor, 20210307);
        else
            e.button("Command1")->click();
        // The change comes after the first add. Otherwise the choices kept from that add are
        // reused unchanged.
        if (change == QLatin1String("date"))
            typeInto(e.day, QStringLiteral("8"));
        else if (change == QLatin1String("instructor"))
            chooseEntry(e.instructor, 1);
        else if (change == QLatin1String("course"))
            chooseEntry(e.course, 1);

        // Set up after the first add, so only the dialogs of the second add are scripted and
        // checked.
        DialogDriver dialogs;
        if (answer)
            dialogs.button(QMessageBox::StandardButton(answer));
        e.button("Command1")->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        if (answer) {
            const SeenDialog& question = dialogs.seen().first();
            QCOMPARE(question.text, QStringLiteral("This student already has this course from this "
                                                   "instructor on this date. Add it again?"));
            // No is the default, so pressing Enter does not add a duplicate.
            QCOMPARE(question.defaultButton, QMessageBox::No);
            // The details name the course, the instructor and the date in day/month/year form.
            QCOMPARE(question.informativeText,
                     QStringLiteral("Course: Advanced\nInstructor: Mara Deep\nDate: 07/03/2021"));
        }
        // Counts only this student's rows, so the other student's sign-off in the last case is
        // left out.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Student_Courses WHERE Student_ID = ?1"),
                            {student})
                     .toInt(),
                 rows);
        QCOMPARE(e.list->count(), rows);
        // The two identical rows show the same texts but keep different keys, one per record.
        if (change.isEmpty() && rows == 2) {
            // Both kept, as two rows of their own.
            QCOMPARE(e.rowTexts().at(0), e.rowTexts().at(1));
            QVERIFY(e.list->key(0) != e.list->key(1));
        }
    }

    void listsTheStudentsCoursesNewestFirst()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        StudentSeed otto;
        otto.first = QStringLiteral("Otto");
        const qint32 other = seedStudent(*db, otto);
        // Sign-offs are seeded out of date order, so the listed order must come from the stored
        // date.
        const qint32 old = seedSignOff(*db, student, r.openWater, r.tom, 19980412);
        const qint32 recent = seedSignOff(*db, student, r.wreck, r.ines, 20030105);
        const qint32 middle = seedSignOff(*db, student, r.advanced, r.mara, 20010930);
        // Another student's sign-off, which must not appear in this list.
        seedSignOff(*db, other, r.advanced, r.mara, 20020101);
        // Rows whose instructor or course is gone are not listed.
        const qint32 gone = seedInstructor(*db, QStringLiteral("Gone"), QStringLiteral("X"), r.coral);
        seedSignOff(*db, student, r.openWater, gone, 20050101);
        // The instructor is deleted after its sign-off is written, leaving the row pointing at a
        // missing instructor.
        db->exec(QStringLiteral("DELETE FROM Instructors WHERE ID = ?"), {gone});
        seedSignOff(*db, student, 999, r.tom, 20060101);

        Editor e = openEditor(main, student);
        QCOMPARE(e.rowTexts(), (QStringList{"Wreck Diver|abyss agency|Ines Blue|05/01/2003",
                                            "Advanced|Coral Agency|Mara Deep|30/09/2001",
                                            "Open Water|Coral Agency|Tom Reef|12/04/1998"}));
        // Each row's key is the record ID followed by "ID".
        QCOMPARE(e.list->key(0), QString::number(recent) + QStringLiteral("ID"));
        QCOMPARE(e.list->key(1), QString::number(middle) + QStringLiteral("ID"));
        QCOMPARE(e.list->key(2), QString::number(old) + QStringLiteral("ID"));
        saveScreenshot(e.window->parentWidget(), QStringLiteral("course_input_rows"));

        // The date column sorts by date, not by its day/month/year text.
        QHeaderView* header = e.list->header();
        // Clicks 5 pixels inside the fourth section, halfway down the header, to hit the date
        // column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        // The first click sorts ascending.
        QCOMPARE(e.list->sortOrder(), Qt::AscendingOrder);
        // Sorting the text instead would put "05/01/2003" first and "30/09/2001" last. The check
        // sees 1998 first and 2003 last, so the sort follows the stored date.
        QCOMPARE(e.list->key(0), QString::number(old) + QStringLiteral("ID"));
        QCOMPARE(e.list->key(2), QString::number(recent) + QStringLiteral("ID"));
    }

    void oneStudentsCoursesComeFromTheIndex_data()
    {
        // Held as int and cast back to SignOffOrder, so the enum needs no registration as a test
        // data type.
        QTest::addColumn<int>("order");
        QTest::newRow("newest first") << int(SignOffOrder::NewestFirst);
        QTest::newRow("oldest first") << int(SignOffOrder::OldestFirst);
    }
    void oneStudentsCoursesComeFromTheIndex()
    {
        // Read in index order, no scan of the table and no sort: the list
        // loads as quickly with a million sign-offs as with a few.
        QFETCH(int, order);
        TestEnv env;
        auto db = env.open();
        // Each row of an SQLite EXPLAIN QUERY PLAN has its description in column 3.
        Statement st(*db, QStringLiteral("EXPLAIN QUERY PLAN ") + StudentSignOffsSql(SignOffOrder(order)),
                     Params{{":Student_ID", 1}});
        QStringList plan;
        while (st.step())
            plan << st.text(3);
        const QString all = plan.join(QLatin1Char('\n'));
        // The lookup goes through the Student_ID index.
        QVERIFY2(all.contains(QStringLiteral("idx_student_courses_student (Student_ID=?)")), qPrintable(all));
        // No temporary B-tree means the index order already serves the ORDER BY in both
        // directions.
        QVERIFY2(!all.contains(QStringLiteral("TEMP B-TREE")), qPrintable(all));
        // No SCAN step means no full pass over a table.
        QVERIFY2(!all.contains(QStringLiteral("SCAN")), qPrintable(all));
    }

    void deletesTheSelectedRows()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        const qint32 a = seedSignOff(*db, student, r.openWater, r.tom, 20010101);
        seedSignOff(*db, student, r.advanced, r.tom, 20020101);
        const qint32 c = seedSignOff(*db, student, r.wreck, r.ines, 20030101);
        Editor e = openEditor(main, student);

        // Rows 0 and 2: c (2003) and a (2001).
        e.list->setSelected(0, true);
        e.list->setSelected(2, true);
        // Two answers are scripted in order: No for the first delete, Yes for the second.
        DialogDriver dialogs;
        dialogs.button(QMessageBox::No).button(QMessageBox::Yes);
        e.button("btnDelete")->click();
        // After No, all three rows are still there.
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 3);
        e.button("btnDelete")->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("Are you sure you wish to delete the selected courses for this student?"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Delete Courses?"));
        // The question offers exactly Yes and No.
        QCOMPARE(dialogs.seen().first().buttons, QMessageBox::Yes | QMessageBox::No);
        // Both selected records are gone from the table.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Student_Courses WHERE ID IN (?, ?)"), {a, c})
                     .toInt(),
                 0);
        // The list is reloaded, and only the unselected 2002 row remains.
        QCOMPARE(e.rowTexts(), QStringList{"Advanced|Coral Agency|Tom Reef|01/01/2002"});
    }

    void deleteWithNothingSelectedAsksAndKeepsAll()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        const Reference r = seedReference(*db);
        const qint32 student = seedStudent(*db);
        seedSignOff(*db, student, r.openWater, r.tom, 20010101);
        Editor e = openEditor(main, student);
        // Cleared explicitly so the test does not depend on what the list selects on load.
        e.list->clearSelection();
        DialogDriver dialogs;
        // The question still comes up with nothing selected. Answering Yes removes nothing.
        dialogs.button(QMessageBox::Yes);
        e.button("btnDelete")->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 1);
        QCOMPARE(e.list->count(), 1);
    }

    void deleteOnAnEmptyListAsksNothing()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        seedReference(*db);
        Editor e = openEditor(main, seedStudent(*db));
        DialogDriver dialogs; // any dialog would be a failure
        e.button("btnDelete")->click();
        // Lets any queued dialog appear before the driver is checked.
        QApplication::processEvents();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QVERIFY(dialogs.seen().isEmpty());
    }

    void closeReturnsToAFreshDetailsViewWhenEditing()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        seedReference(*db);
        AppState& s = appState();
        s.CurrentId = seedStudent(*db);
        s.CurrentStudentName = QStringLiteral("Jane Smith");
        // Opened from the details view, so the editor comes up through that view's button as in
        // normal use.
        main->openStudentDetails(StudentRef{s.CurrentId, s.CurrentStudentName});
        QPointer<Student_view> before = main->findWindow<Student_view>();
        findChildNamed<QPushButton>(before, QStringLiteral("btnEditCourses"))->click();
        QVERIFY(main->isShown<Course_Input>());
        // The editor takes the place of the details view on screen.
        QVERIFY(!main->isShown<Student_view>());
        QVERIFY(!workflowMenusEnabled(main));

        auto* editor = main->findWindow<Course_Input>();
        // Adds a sign-off with the default choices.
        findChildNamed<QPushButton>(editor, QStringLiteral("Command1"))->click();
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 1);
        // Changed elsewhere meanwhile: the view must show it after Close.
        db->exec(QStringLiteral("UPDATE Students SET Country = 'Gozo' WHERE ID = ?"), {s.CurrentId});
        findChildNamed<QPushButton>(editor, QStringLiteral("Command2"))->click();

        // Close unloads the editor, not just hides it.
        QVERIFY(!main->isLoaded<Course_Input>());
        // The same view, which reads the card again as it comes back.
        QCOMPARE(main->findWindow<Student_view>(), before.data());
        QVERIFY(main->isShown<Student_view>());
        QCOMPARE(findChildNamed<QLabel>(main->findWindow<Student_view>(), QStringLiteral("Country"))->text(),
                 QStringLiteral("Gozo"));
        // The gated menus are enabled again once the editor is gone.
        QVERIFY(workflowMenusEnabled(main));
    }

    void staysWithItsStudentWhenTheAgencyListReusesTheSharedId()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        StudentSeed otto;
        otto.first = QStringLiteral("Otto");
        const qint32 ottoId = seedStudent(*db, otto);
        const Reference r = seedReference(*db);
        QCOMPARE(r.coral, ottoId); // the agency's ID is also Otto's
        AppState& s = appState();
        s.CurrentId = seedStudent(*db);
        s.CurrentStudentName = QStringLiteral("Jane Smith");
        const qint32 jane = s.CurrentId;
        main->openStudentDetails(StudentRef{s.CurrentId, s.CurrentStudentName});
        findChildNamed<QPushButton>(main->findWindow<Student_view>(), QStringLiteral("btnEditCourses"))
            ->click();
        auto* editor = main->findWindow<Course_Input>();

        // "View/Edit Agencies" stays available; editing Coral Agency sets the shared ID.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        auto* agencies =
            findChildNamed<ListView>(main->findWindow<frmAgencies>(), QStringLiteral("lstAgencies"));
        // Row 1 is Coral Agency, because the lower-case abyss agency sorts first.
        agencies->setSelected(1, true);
        QCOMPARE(agencies->text(1), QStringLiteral("Coral Agency"));
        findChildNamed<QPushButton>(main->findWindow<frmAgencies>(), QStringLiteral("cmdEdit"))->click();
        // The shared CurrentId now holds Otto's ID while the editor is still open for the other
        // student.
        QCOMPARE(s.CurrentId, ottoId);

        // The add must keep the student the editor was opened with. The stored row and the list
        // show that it does not use the changed shared ID.
        findChildNamed<QPushButton>(editor, QStringLiteral("Command1"))->click();
        QCOMPARE(db->scalar(QStringLiteral("SELECT Student_ID FROM Student_Courses")).toInt(), jane);
        QCOMPARE(findChildNamed<ListView>(editor, QStringLiteral("courseList"))->count(), 1);
        // Close returns to the details of the editor's own student, not to the one the shared ID
        // now names.
        findChildNamed<QPushButton>(editor, QStringLiteral("Command2"))->click();
        QCOMPARE(
            findChildNamed<QLabel>(main->findWindow<Student_view>(), QStringLiteral("First_Name"))->text(),
            QStringLiteral("Jane"));
    }

    void closeAfterANewStudentJustCloses()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        seedReference(*db);
        // Opened as for a new student: editingStudent is false.
        Editor e = openEditor(main, seedStudent(*db), false);
        // A real press and release: the window goes away inside its own click.
        QTest::mouseClick(e.button("Command2"), Qt::LeftButton);
        QVERIFY(!main->isLoaded<Course_Input>());
        // No details view is loaded on Close in this case.
        QVERIFY(!main->isLoaded<Student_view>());
        QVERIFY(workflowMenusEnabled(main));
    }

    void closeBoxOnlyUnloads()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        auto db = env.open();
        Editor e = openEditor(main, seedStudent(*db), true);
        // Closes the window's frame through its close box instead of pressing Close.
        e.window->parentWidget()->close();
        // QTRY_VERIFY keeps processing events, since the unload may finish after the close event
        // returns.
        QTRY_VERIFY(!main->isLoaded<Course_Input>());
        // Even with editingStudent true, the close box does not bring back a details view.
        QVERIFY(!main->isLoaded<Student_view>());
        QVERIFY(workflowMenusEnabled(main));
    }
};

// Supplies main() for the test class. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
AMBRIX_TEST_MAIN(TestTraining)
#include "test_training.moc"
