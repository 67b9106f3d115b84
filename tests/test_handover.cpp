// Each window works on the record it was opened for, whatever other windows
// or another copy of the program do meanwhile; writes that point at rows
// deleted meanwhile are refused with a message and write nothing.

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
#include "store/Database.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

// Checks that a DialogDriver met every dialog it was set up for and, if not, fails the test with
// the driver's own failure text. Use it after the click or menu action that should have raised
// those dialogs.
#define VERIFY_DIALOGS(d) QVERIFY2((d).done(), qPrintable((d).failure()))

namespace {
// Jane and Otto; Coral Agency with a course and an instructor, and Spare
// Agency with neither, so that it can be deleted. Spare Agency's ID is Otto's.
struct Fixture
{
    // The tests compare Otto's ID with Spare Agency's. This shows that an ID left in the shared
    // state by an agency editor does not reach a student form that is already open.
    qint32 jane = 0, otto = 0;
    // Coral owns openWater and tom. Nothing refers to spare, which is why the deletion tests pick
    // Spare Agency.
    qint32 coral = 0, spare = 0;
    qint32 openWater = 0, tom = 0;
};

// The order of the seeds matters. Otto is the second student and Spare Agency the second agency,
// which gives them the equal IDs that theEntryFormKeepsItsStudent asserts. The course and the
// instructor come after Coral because each takes its ID.
Fixture seedFixture(Database& db)
{
    Fixture f;
    // Jane takes the default StudentSeed. The tests rely on her full name, Jane Smith, and her
    // telephone, 12345.
    f.jane = seedStudent(db);
    StudentSeed otto;
    otto.first = QStringLiteral("Otto");
    otto.last = QStringLiteral("Berg");
    // Otto's telephone differs from Jane's, so a save that reached the wrong card would show up in
    // the file.
    otto.telephone = QStringLiteral("555");
    f.otto = seedStudent(db, otto);
    f.coral = seedAgency(db, QStringLiteral("Coral Agency"));
    f.spare = seedAgency(db, QStringLiteral("Spare Agency"));
    f.openWater = seedCourse(db, QStringLiteral("Open Water"), f.coral);
    f.tom = seedInstructor(db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), f.coral);
    return f;
}

// Another copy of the program writing the same records file.
void otherCopy(const TestEnv& env, const QString& sql)
{
    // Runs the sqlite3 command-line tool on the store file. The change then comes from outside the
    // running program's own connection, as another copy's would.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {env.storePath(), sql});
    // QVERIFY and QCOMPARE return only from this helper, not from the calling test. The failure is
    // still recorded, but the caller goes on to its next step.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

QPushButton* button(QWidget* w, const char* name)
{
    // Buttons are found by object name, so these names must match the widget names on the forms.
    return findChildNamed<QPushButton>(w, QLatin1String(name));
}

QString field(Database& db, const QString& sql, qint32 id)
{
    // The query must hold a single ? placeholder, which id is bound to.
    return db.scalar(sql, {id}).toString();
}

// Row of the list whose first cell is text, selected; -1 when none.
int selectRow(ListView* list, const QString& text)
{
    // A linear scan over the rows. With duplicate texts only the earliest row is selected; with no
    // match nothing is selected.
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i) == text) {
            list->setSelected(i, true);
            return i;
        }
    return -1;
}

void chooseText(QComboBox* box, const QString& text)
{
    // findText gives -1 for a text that is absent, and setCurrentIndex(-1) then leaves the box
    // with no current choice.
    box->setCurrentIndex(box->findText(text));
}

// Search, View, as a user would: the details view of the named student.
Student_view* openDetails(MainWindow* main, const QString& first)
{
    // Returns nullptr as soon as any step fails, so callers must QVERIFY the result before using
    // it.
    if (!triggerMenu(main, QStringLiteral("mnuSearch")))
        return nullptr;
    auto* search = main->findWindow<Student_Search>();
    findChildNamed<QLineEdit>(search, QStringLiteral("first_name"))->setText(first);
    // Command1 starts the search.
    button(search, "Command1")->click();
    // The rows arrive from a worker.
    if (!QTest::qWaitFor([search] { return !search->searching(); }))
        return nullptr;
    auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
    // Exactly one match is required, so the first name given must be unique among the seeded
    // students.
    if (list->count() != 1)
        return nullptr;
    list->setSelected(0, true);
    button(search, "btnViewStudent")->click();
    return main->findWindow<Student_view>();
}

// Deletes an unused agency through its list window, as a user would.
void deleteAgencyInItsList(MainWindow* main, const QString& name)
{
    QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
    auto* list = main->findWindow<frmAgencies>();
    QVERIFY(selectRow(findChildNamed<ListView>(list, QStringLiteral("lstAgencies")), name) >= 0);
    // The answers are queued before the click, so the delete confirmation is answered with Yes.
    DialogDriver dialogs;
    dialogs.button(QMessageBox::Yes);
    button(list, "cmdDelete")->click();
    VERIFY_DIALOGS(dialogs);
    // Closing the list afterwards lets callers open it, or other list windows, again through the
    // menus.
    button(list, "cmdClose")->click();
}
} // namespace

// Each slot builds its own TestEnv, so every test starts from a fresh records file. Each _data
// slot supplies the rows for the slot of the same name without the suffix.
class TestHandover : public QObject
{
    Q_OBJECT
private slots:
    // Editing a reference row sets the shared ID to the row's ID; the open
    // entry form keeps working on its own student.
    void theEntryFormKeepsItsStudent_data()
    {
        // How the edit ends: a plain save; cancelling and then deleting Jane from the view; or
        // asking for a new student first and then saving.
        QTest::addColumn<QString>("ending");
        QTest::newRow("save") << "save";
        QTest::newRow("cancel, then delete from the view") << "cancel";
        QTest::newRow("Add New Student, then save") << "add";
    }

    void theEntryFormKeepsItsStudent()
    {
        QFETCH(QString, ending);
        TestEnv env;
        const Fixture f = seedFixture(*env.open());
        // If these IDs differed, the test could not tell a form that picked up the shared ID from
        // one that kept Jane.
        QCOMPARE(f.spare, f.otto);
        MainWindow* main = env.startMainWindow();
        Student_view* view = openDetails(main, QStringLiteral("Jane"));
        QVERIFY(view);
        button(view, "btnEditStudent")->click();
        auto* form = main->findWindow<Student_Input>();
        QVERIFY(form);
        // An unsaved change typed before the agency edit. It must end up on Jane's card only.
        findChildNamed<QLineEdit>(form, QStringLiteral("telephone"))->setText(QStringLiteral("999"));

        // Meanwhile: edit Spare Agency and save it unchanged.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        auto* agencies = main->findWindow<frmAgencies>();
        QVERIFY(selectRow(findChildNamed<ListView>(agencies, QStringLiteral("lstAgencies")),
                          QStringLiteral("Spare Agency")) >= 0);
        button(agencies, "cmdEdit")->click();
        // Editing the agency puts Otto's ID into the shared state while Jane's form is still open.
        QCOMPARE(appState().CurrentId, f.spare);
        button(main->findWindow<frmEditAgency>(), "cmdSave")->click();
        button(main->findWindow<frmAgencies>(), "cmdClose")->click();

        DialogDriver dialogs;
        if (ending == QLatin1String("add")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAddStudent")));
            // The open form comes forward, still editing Jane: no duplicate question.
            QCOMPARE(main->findWindow<Student_Input>(), form);
            QCOMPARE(form->parentWidget()->windowTitle(), QStringLiteral("Edit Student"));
        }
        // Cancel is confirmed with Yes. The view that returns must still be Jane's, and its
        // Delete, also confirmed, must remove Jane. That leaves one student, and that student is
        // Otto.
        if (ending == QLatin1String("cancel")) {
            dialogs.button(QMessageBox::Yes);
            button(form, "btnCancel")->click();
            view = main->findWindow<Student_view>();
            QCOMPARE(view->parentWidget()->windowTitle(), QStringLiteral("Viewing Details for Jane Smith"));
            QCOMPARE(findChildNamed<QLabel>(view, QStringLiteral("First_Name"))->text(),
                     QStringLiteral("Jane"));
            dialogs.button(QMessageBox::Yes);
            button(view, "btnDelete")->click();
            VERIFY_DIALOGS(dialogs);
            auto db = env.open();
            QCOMPARE(countRows(*db, QStringLiteral("Students")), 1);
            QCOMPARE(field(*db, QStringLiteral("SELECT First_Name FROM Students WHERE ID = ?"), f.otto),
                     QStringLiteral("Otto"));
            // This ending checks only the deletion, so the save checks below do not apply.
            return;
        }
        // Both remaining endings save. The form closes and the view shows the new telephone. In
        // the file Jane has 999, Otto keeps his own telephone and name, and there are still two
        // students.
        button(form, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!main->isLoaded<Student_Input>());
        QCOMPARE(
            findChildNamed<QLabel>(main->findWindow<Student_view>(), QStringLiteral("Telephone"))->text(),
            QStringLiteral("999"));
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 2);
        QCOMPARE(field(*db, QStringLiteral("SELECT Telephone FROM Students WHERE ID = ?"), f.jane),
                 QStringLiteral("999"));
        QCOMPARE(field(*db, QStringLiteral("SELECT Telephone FROM Students WHERE ID = ?"), f.otto),
                 QStringLiteral("555"));
        QCOMPARE(field(*db, QStringLiteral("SELECT First_Name FROM Students WHERE ID = ?"), f.otto),
                 QStringLiteral("Otto"));
    }

    // A course added under an agency that was deleted in its list meanwhile.
    void aCourseIsNotAddedUnderADeletedAgency()
    {
        TestEnv env;
        seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCourses")));
        // The course editor is filled in before the agency goes, so Spare Agency is still its
        // choice when Save is pressed.
        button(main->findWindow<frmCourses>(), "cmdAdd")->click();
        auto* editor = main->findWindow<frmEditCourse>();
        findChildNamed<QLineEdit>(editor, QStringLiteral("txtName"))->setText(QStringLiteral("Night Diver"));
        auto* agency = findChildNamed<QComboBox>(editor, QStringLiteral("cmbAgency"));
        chooseText(agency, QStringLiteral("Spare Agency"));

        // The deletion runs in this same program, through the agency list, while the course editor
        // stays open.
        deleteAgencyInItsList(main, QStringLiteral("Spare Agency"));

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        button(editor, "cmdSave")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("The agency Spare Agency no longer exists. Choose another."));
        // After the refusal the same editor stays open, its agency list no longer offers Spare
        // Agency, and the seeded course is still the only one in the file.
        QCOMPARE(main->findWindow<frmEditCourse>(), editor);
        QCOMPARE(agency->findText(QStringLiteral("Spare Agency")), -1);
        QCOMPARE(countRows(*env.open(), QStringLiteral("Courses")), 1);

        // Another agency chosen, it saves.
        chooseText(agency, QStringLiteral("Coral Agency"));
        button(editor, "cmdSave")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(countRows(*env.open(), QStringLiteral("Courses")), 2);
    }

    // A sign-off for a course deleted through the menus while the course
    // editor was open.
    void noSignOffForACourseDeletedMeanwhile()
    {
        TestEnv env;
        {
            auto db = env.open();
            // Advanced is a second Coral course with no sign-offs, so the course list can delete
            // it while Open Water stays.
            seedCourse(*db, QStringLiteral("Advanced"), seedFixture(*db).coral);
        }
        MainWindow* main = env.startMainWindow();
        Student_view* view = openDetails(main, QStringLiteral("Jane"));
        QVERIFY(view);
        // Opens Course_Input, the sign-off editor, for Jane.
        button(view, "btnEditCourses")->click();
        auto* editor = main->findWindow<Course_Input>();
        auto* course = findChildNamed<QComboBox>(editor, QStringLiteral("coursename"));
        chooseText(course, QStringLiteral("Advanced"));

        // The gating is a plain switch: an agency list opened and closed
        // enables the menus again.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        button(main->findWindow<frmAgencies>(), "cmdClose")->click();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCourses")));
        auto* courses = main->findWindow<frmCourses>();
        QVERIFY(selectRow(findChildNamed<ListView>(courses, QStringLiteral("lstCourses")),
                          QStringLiteral("Advanced")) >= 0);
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes);
        // The Yes is queued for the delete confirmation, and the list is closed before the dialogs
        // are checked.
        button(courses, "cmdDelete")->click();
        button(courses, "cmdClose")->click();
        VERIFY_DIALOGS(dialogs);

        // The editor's choices were read afresh when the course went, so the
        // user is asked to choose and nothing is written.
        QCOMPARE(course->findText(QStringLiteral("Advanced")), -1);
        // With no course chosen, the editor's save button, Command1, shows the choose message
        // instead of writing. Student_Courses stays empty and the editor stays open.
        QCOMPARE(course->currentIndex(), -1);
        dialogs.button(QMessageBox::Ok);
        button(editor, "Command1")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().last().text,
                 QStringLiteral("Please make sure you have selected a course or instructor!"));
        QCOMPARE(countRows(*env.open(), QStringLiteral("Student_Courses")), 0);
        QCOMPARE(main->findWindow<Course_Input>(), editor);
    }

    // Rows deleted by another copy of the program while an editor is open:
    // nothing is written, the message names what went, the editor stays.
    void rowsDeletedMeanwhile_data()
    {
        // deletion is the SQL the other copy runs. message must end the first dialog's text. table
        // is the table whose row count must not grow.
        QTest::addColumn<QString>("editor"); // agency, course, instructor, signoff
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table");
        // Here the deletion removes the very row being edited, so the Agencies count drops by one.
        // In every other row the count stays the same.
        QTest::newRow("agency edited, agency gone") << "agency"
                                                    << "DELETE FROM Agencies WHERE Name = 'Spare Agency'"
                                                    << "This agency is no longer in the records file: it "
                                                       "was deleted after you opened it, perhaps by another "
                                                       "copy of Ambrix. Nothing was saved."
                                                    << "Agencies";
        QTest::newRow("course added, agency gone")
            << "course"
            << "DELETE FROM Agencies WHERE Name = 'Spare Agency'"
            << "The agency Spare Agency no longer exists. Choose another."
            << "Courses";
        QTest::newRow("instructor added, agency gone")
            << "instructor"
            << "DELETE FROM Agencies WHERE Name = 'Spare Agency'"
            << "The agency Spare Agency no longer exists. Choose another."
            << "Instructors";
        // The fixture has one course and one instructor, so these deletions empty the editor's
        // course or instructor box.
        QTest::newRow("sign-off, course gone") << "signoff"
                                               << "DELETE FROM Courses"
                                               << "The course Open Water no longer exists. Choose another."
                                               << "Student_Courses";
        QTest::newRow("sign-off, instructor gone")
            << "signoff"
            << "DELETE FROM Instructors"
            << "The instructor Tom Reef no longer exists. Choose another."
            << "Student_Courses";
        // The message uses the display name passed in the StudentRef below.
        QTest::newRow("sign-off, student gone")
            << "signoff"
            << "DELETE FROM Students WHERE First_Name = 'Jane'"
            << "The student Jane Smith no longer exists: the card was deleted meanwhile. Nothing was saved."
            << "Student_Courses";
    }

    void rowsDeletedMeanwhile()
    {
        QFETCH(QString, editor);
        QFETCH(QString, deletion);
        QFETCH(QString, message);
        QFETCH(QString, table);
        TestEnv env;
        const Fixture f = seedFixture(*env.open());
        const qint64 before = countRows(*env.open(), table);
        MainWindow* main = env.startMainWindow();
        QWidget* window = nullptr;
        const char* save = "cmdSave";
        if (editor == QLatin1String("signoff")) {
            // Opens the sign-off editor for Jane directly, by ID and display name. Its save button
            // is Command1 rather than cmdSave.
            main->openCourseEditor(StudentRef{f.jane, QStringLiteral("Jane Smith")}, false);
            window = main->findWindow<Course_Input>();
            save = "Command1";
        } else if (editor == QLatin1String("agency")) {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
            auto* list = main->findWindow<frmAgencies>();
            selectRow(findChildNamed<ListView>(list, QStringLiteral("lstAgencies")),
                      QStringLiteral("Spare Agency"));
            button(list, "cmdEdit")->click();
            window = main->findWindow<frmEditAgency>();
        } else {
            const bool course = editor == QLatin1String("course");
            QVERIFY(
                triggerMenu(main, course ? QStringLiteral("mnuCourses") : QStringLiteral("mnuInstructors")));
            // The cast gives both branches of ?: the same type, QWidget*.
            QWidget* list = course ? static_cast<QWidget*>(main->findWindow<frmCourses>())
                                   : main->findWindow<frmInstructors>();
            button(list, "cmdAdd")->click();
            window = course ? static_cast<QWidget*>(main->findWindow<frmEditCourse>())
                            : main->findWindow<frmEditInstructor>();
            findChildNamed<QLineEdit>(window, QStringLiteral("txtName"))->setText(QStringLiteral("New"));
            chooseText(findChildNamed<QComboBox>(window, QStringLiteral("cmbAgency")),
                       QStringLiteral("Spare Agency"));
        }
        QVERIFY(window);
        // The deletion comes only after the editor is open and filled, so the editor's choices
        // were read while the row still existed.
        otherCopy(env, deletion);

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        button(window, save)->click();
        VERIFY_DIALOGS(dialogs);
        // Only the ending of the message is fixed, so any text before it is allowed.
        QVERIFY2(dialogs.seen().first().text.endsWith(message), qPrintable(dialogs.seen().first().text));
        QVERIFY(window->isVisible());
        // For example, the fixture's two agencies give before = 2, so after Spare Agency goes the
        // Agencies count must be 1.
        const qint64 expected = editor == QLatin1String("agency") ? before - 1 : before;
        QCOMPARE(countRows(*env.open(), table), expected);
        // The choice lists were read afresh: what went is not offered.
        if (editor == QLatin1String("signoff") && !deletion.contains(QLatin1String("Students"))) {
            const auto* box = findChildNamed<QComboBox>(window, deletion.contains(QLatin1String("Courses"))
                                                                    ? QStringLiteral("coursename")
                                                                    : QStringLiteral("instructor"));
            QCOMPARE(box->count(), 0);
            QCOMPARE(box->currentIndex(), -1);
        }
        // The course and instructor editors must have dropped Spare Agency from their agency
        // lists.
        if (editor == QLatin1String("course") || editor == QLatin1String("instructor"))
            QCOMPARE(findChildNamed<QComboBox>(window, QStringLiteral("cmbAgency"))
                         ->findText(QStringLiteral("Spare Agency")),
                     -1);
    }

    // A card changed by another copy since the form loaded it is never
    // overwritten; the user may reload it.
    void aCardChangedByAnotherCopyIsNotOverwritten()
    {
        TestEnv env;
        const Fixture f = seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        Student_view* view = openDetails(main, QStringLiteral("Jane"));
        QVERIFY(view);
        button(view, "btnEditStudent")->click();
        auto* form = main->findWindow<Student_Input>();
        auto* telephone = findChildNamed<QLineEdit>(form, QStringLiteral("telephone"));
        telephone->setText(QStringLiteral("999"));
        // The other copy changes a field the user did not touch. The save must still notice that
        // the card differs from what the form loaded.
        otherCopy(env, QStringLiteral("UPDATE Students SET Country = 'Gozo' WHERE First_Name = 'Jane'"));

        // No: nothing written, the form keeps what was typed.
        DialogDriver dialogs;
        dialogs.button(QMessageBox::No);
        button(form, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(dialogs.seen().first().text.startsWith(
            QStringLiteral("This card was changed by another copy of Ambrix since you opened it.")));
        QCOMPARE(main->findWindow<Student_Input>(), form);
        QCOMPARE(telephone->text(), QStringLiteral("999"));
        {
            auto db = env.open();
            // The file keeps the other copy's Gozo and Jane's old telephone, 12345; the 999 typed
            // in the form was not written.
            QCOMPARE(field(*db, QStringLiteral("SELECT Country FROM Students WHERE ID = ?"), f.jane),
                     QStringLiteral("Gozo"));
            QCOMPARE(field(*db, QStringLiteral("SELECT Telephone FROM Students WHERE ID = ?"), f.jane),
                     QStringLiteral("12345"));
        }

        // Yes: the card as it is now; then a save goes through.
        dialogs.button(QMessageBox::Yes);
        button(form, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(findChildNamed<QLineEdit>(form, QStringLiteral("country"))->text(), QStringLiteral("Gozo"));
        QCOMPARE(telephone->text(), QStringLiteral("12345"));
        // After the reload the form matches the file. A new edit then saves, the form closes, and
        // the file holds both 777 and Gozo.
        telephone->setText(QStringLiteral("777"));
        button(form, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!main->isLoaded<Student_Input>());
        auto db = env.open();
        QCOMPARE(field(*db, QStringLiteral("SELECT Telephone FROM Students WHERE ID = ?"), f.jane),
                 QStringLiteral("777"));
        QCOMPARE(field(*db, QStringLiteral("SELECT Country FROM Students WHERE ID = ?"), f.jane),
                 QStringLiteral("Gozo"));
    }

    // A course that another copy signs a student off for while "Are you
    // sure?" is showing is not deleted: the sign-off would vanish from view.
    void aCourseThatCameIntoUseDuringTheQuestionStays()
    {
        TestEnv env;
        const Fixture f = seedFixture(*env.open());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCourses")));
        auto* courses = main->findWindow<frmCourses>();
        QVERIFY(selectRow(findChildNamed<ListView>(courses, QStringLiteral("lstCourses")),
                          QStringLiteral("Open Water")) >= 0);
        DialogDriver dialogs;
        // The Yes answer also runs the callback, which inserts a sign-off for Open Water between
        // the question and the deletion. Ok answers the refusal that follows.
        dialogs
            .button(QMessageBox::Yes,
                    [&] {
                        otherCopy(env,
                                  QStringLiteral("INSERT INTO Student_Courses (Student_ID, Course_ID, "
                                                 "Instructor_ID, Date_Started) VALUES (%1, %2, %3, 20240101)")
                                      .arg(f.jane)
                                      .arg(f.openWater)
                                      .arg(f.tom));
                    })
            .button(QMessageBox::Ok);
        button(courses, "cmdDelete")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(dialogs.seen().last().text.startsWith(QStringLiteral("Students have completed this course")));
        auto db = env.open();
        // The fixture has just one course, so a count of 1 means Open Water stayed, together with
        // the sign-off the other copy added.
        QCOMPARE(countRows(*db, QStringLiteral("Courses")), 1);
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 1);
    }
};

// The class declares Q_OBJECT inside this .cpp file, so the moc output included after this macro
// is needed for it to build.
AMBRIX_TEST_MAIN(TestHandover)
#include "test_handover.moc"
