/*
 * The course editor for one student: it fills the agency, course and instructor choices from the
 * reference records, presets the date boxes to today, and lists the student's sign-offs newest
 * first. load must run first, since it fills the day and year lists before presetToday indexes
 * them, and it connects the change announcements that reread the choices and the list. Add Course
 * checks the choices, the date and duplicates before writing, then handles a student, course or
 * instructor deleted meanwhile. Delete removes the selected sign-offs by their ids. Every write
 * and read uses the student in m_task, fixed when the window opened.
 */
#include "training/Course_Input.h"
#include "reference/ReferenceRecords.h"
#include "shell/ChoiceList.h"
#include "shell/Guard.h"
#include "shell/ListView.h"
#include "shell/Messages.h"
#include "shell/MonthNames.h"
#include "shell/ScreenDates.h"
#include "shell/Workflow.h"
#include "store/ChangeNotifier.h"
#include "store/DateKey.h"
#include "training/SignOffRecords.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The year list starts here: presetToday takes today's year minus this as the year box's index, so
// a year five after it sits at index 5.
constexpr int kFirstYear = 1980;

// Only the day, month and year boxes are made editable; the agency, course and instructor boxes
// allow only listed entries.
QComboBox* makeCombo(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // A typed day or year is read as typed; it must not grow the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Each choice supplies a name and an id; ChoiceData later reads the id of the current item back,
// and refreshChoices finds entries by that id.
template <class Choices> void fillChoices(QComboBox* box, const Choices& choices)
{
    for (const auto& c : choices)
        AddChoice(box, c.name, c.id);
}
} // namespace

// Each row carries its sign-off id, which btnDelete_Click reads back with courseList->id. The raw
// date key is passed alongside the shown columns.
void LoadStudentCourseList(ListView* courseList, qint32 studentId)
{
    const QVector<SignOff> rows = StudentSignOffs(studentId, SignOffOrder::NewestFirst);
    QVector<ListRow> listRows;
    listRows.reserve(rows.size());
    for (const SignOff& s : rows)
        listRows.append(
            RecordRow(s.id, "ID", {s.course, s.agency, s.instructor, DateKeyToScreen(s.dateKey)}, s.dateKey));
    // The whole list is replaced on each call: after an add, after a delete and on every announced
    // change.
    courseList->clear();
    courseList->addRows(std::move(listRows));
}

// Builds the widgets and the layout only; the lists and choices are filled in load.
Course_Input::Course_Input(const CourseTask& task, QWidget* parent) : ChildWindow(parent), m_task(task)
{
    setObjectName(QStringLiteral("Course_Input"));
    setWindowTitle(tr("Course Edit"));
    setDesignSize(7110, 4080);

    Header = makeLabel(this, "Header", tr("Add/Edit Courses for:"));
    QFont headerFont = Header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(9.75);
    Header->setFont(headerFont);

    cmbAgency = makeCombo(this, "cmbAgency", false);
    coursename = makeCombo(this, "coursename", false);
    dateday = makeCombo(this, "dateday", true);
    datemonth = makeCombo(this, "datemonth", true);
    // presetToday picks the month by index month - 1, so this list is taken in calendar order.
    datemonth->addItems(ShownMonthNames());
    dateyear = makeCombo(this, "dateyear", true);
    instructor = makeCombo(this, "instructor", false);
    AcceptWholeDates(dateday, datemonth, dateyear);

    Command1 = new QPushButton(tr("Add Course"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    courseList = new ListView(this);
    courseList->setObjectName(QStringLiteral("courseList"));
    courseList->setMultiSelect(true);
    // A few rows in view keep the window near its designed height; the
    // last column takes the rest of the width so that its title shows whole.
    courseList->setFixedHeight(110);
    courseList->header()->setStretchLastSection(true);

    btnDelete = new QPushButton(tr("Delete Selected Courses"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    Command2 = new QPushButton(tr("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* date = new QHBoxLayout;
    date->addWidget(dateday, 2);
    date->addWidget(datemonth, 4);
    date->addWidget(dateyear, 3);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->addWidget(makeLabel(this, "Label1", tr("Agency:")), 0, 0);
    grid->addWidget(cmbAgency, 0, 1);
    grid->addWidget(makeLabel(this, "Label2", tr("Course Name:")), 1, 0);
    grid->addWidget(coursename, 1, 1);
    grid->addWidget(makeLabel(this, "Label3", tr("Date Signed Off:")), 2, 0);
    grid->addLayout(date, 2, 1);
    grid->addWidget(makeLabel(this, "Label4", tr("Instructor:")), 3, 0);
    grid->addWidget(instructor, 3, 1);
    // The Add button spans the date and instructor rows beside them.
    grid->addWidget(Command1, 2, 2, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(Header);
    layout->addLayout(grid);
    layout->addWidget(courseList, 1);
    layout->addLayout(buttons);

    connect(cmbAgency, &QComboBox::activated, this, &Course_Input::cmbAgency_Click);
    connect(Command1, &QPushButton::clicked, this, &Course_Input::Command1_Click);
    connect(btnDelete, &QPushButton::clicked, this, &Course_Input::btnDelete_Click);
    connect(Command2, &QPushButton::clicked, this, &Course_Input::Command2_Click);
    // The Delete key acts as a click on the delete button, so it asks for the same confirmation
    // first.
    connect(courseList, &ListView::deletePressed, btnDelete, &QPushButton::click);
    setCloseButton(Command2);
}

void Course_Input::load()
{
    DisableWorkflowMenus();
    Header->setText(tr("Add/Edit courses for %1").arg(m_task.student.name));

    dateday->clear();
    // Always 1 to 31, whatever the month; a day the month lacks is caught when ParseDateParts
    // rejects the date on Add.
    for (int d = 1; d <= 31; ++d)
        dateday->addItem(QString::number(d));
    dateyear->clear();
    dateyear->addItems(YearList(kFirstYear));
    // Runs after both lists are filled, because it indexes them.
    presetToday();

    courseList->addColumn(tr("Course Name"), 2000);
    courseList->addColumn(tr("Agency"), 1000);
    courseList->addColumn(tr("Instructor"), 2000);
    // Sorted by date, not by the shown day/month/year text.
    courseList->addColumn(tr("Date Signed Off"), -1, true);

    RunGuarded(this, [&] {
        // With no agency at all the lists stay empty and "Add Course" warns.
        fillChoices(cmbAgency, ReadAgencyChoices());
        // Courses and instructors belong to an agency, so they are filled only once an agency is
        // chosen.
        if (cmbAgency->count() > 0) {
            cmbAgency->setCurrentIndex(0);
            fillForAgency();
        }
        LoadStudentCourseList(courseList, m_task.student.id);
    });
    // Names changed or rows deleted elsewhere show at once, in the choices
    // and in the list (which leaves out sign-offs of deleted rows).
    ChangeNotifier& changes = changeNotifier();
    // refreshChoices keeps what the user had chosen where it still exists, so an announcement does
    // not undo a half-made choice.
    auto reread = [this] {
        RunGuarded(this, [this] {
            refreshChoices();
            LoadStudentCourseList(courseList, m_task.student.id);
        });
    };
    connect(&changes, &ChangeNotifier::referenceChanged, this, reread);
    connect(&changes, &ChangeNotifier::referenceDeleted, this, reread);
    connect(&changes, &ChangeNotifier::recordsReplaced, this, reread);
}

void Course_Input::unload()
{
    EnableWorkflowMenus();
}

void Course_Input::presetToday()
{
    const QDate today = QDate::currentDate();
    // Indexes follow the lists built in load: the 31st is index 30, and a month of 3 is index 2.
    dateday->setCurrentIndex(today.day() - 1);
    datemonth->setCurrentIndex(today.month() - 1);
    dateyear->setCurrentIndex(today.year() - kFirstYear);
}

void Course_Input::fillForAgency()
{
    instructor->clear();
    coursename->clear();
    // The id of the agency now shown; its courses and instructors replace those of the one before.
    const qint32 agency = ChoiceData(cmbAgency);
    fillChoices(coursename, SignOffCourses(agency));
    fillChoices(instructor, SignOffInstructors(agency));
    if (instructor->count() > 0)
        instructor->setCurrentIndex(0);
    if (coursename->count() > 0)
        coursename->setCurrentIndex(0);
}

// If the chosen agency was deleted, findData gives -1 and std::max picks the first agency instead.
void Course_Input::refreshChoices()
{
    const qint32 agency = ChoiceData(cmbAgency);
    const qint32 course = ChoiceData(coursename);
    const qint32 teacher = ChoiceData(instructor);
    cmbAgency->clear();
    fillChoices(cmbAgency, ReadAgencyChoices());
    if (cmbAgency->count() == 0) {
        coursename->clear();
        instructor->clear();
        return;
    }
    cmbAgency->setCurrentIndex(std::max(0, cmbAgency->findData(QVariant::fromValue<qint32>(agency))));
    fillForAgency();
    // A deleted entry leaves nothing chosen, so that "Add Course" asks for a choice.
    const int c = coursename->findData(QVariant::fromValue<qint32>(course));
    coursename->setCurrentIndex(course == 0 ? coursename->currentIndex() : c);
    const int t = instructor->findData(QVariant::fromValue<qint32>(teacher));
    instructor->setCurrentIndex(teacher == 0 ? instructor->currentIndex() : t);
}

void Course_Input::cmbAgency_Click()
{
    RunGuarded(this, [&] { fillForAgency(); });
}

void Course_Input::Command1_Click()
{
    RunGuarded(this, [&] {
        // An index below 0 means an empty list or an entry lost in refreshChoices.
        if (coursename->currentIndex() < 0 || instructor->currentIndex() < 0) {
            Msg::Warn(this, tr("Please make sure you have selected a course or instructor!"));
            return;
        }
        // The month text goes through MonthForDateCheck before parsing, because the box shows
        // month names. The result is empty when the three parts do not form a date.
        const auto date = ParseDateParts(dateday->currentText(), MonthForDateCheck(datemonth->currentText()),
                                         dateyear->currentText());
        if (!date) {
            Msg::Refuse(this, tr("You have entered an incorrect date!"));
            return;
        }
        // The texts are taken before refreshChoices may clear the lists, so that a refusal still
        // names what the user chose.
        const QString course = coursename->currentText();
        const QString teacher = instructor->currentText();
        // A second click on "Add Course" would otherwise record the same
        // sign-off twice without a word.
        if (SignOffExists(m_task.student.id, ChoiceData(coursename), ChoiceData(instructor), *date) &&
            !Msg::AskDefaultNo(this,
                               tr("This student already has this course from this instructor on "
                                  "this date. Add it again?"),
                               tr("Add Course?"),
                               tr("Course: %1\nInstructor: %2\nDate: %3")
                                   .arg(course, teacher, DateKeyToScreen(DateKey(*date)))))
            return;
        // AddSignOff reports which referenced record was missing; only None means the sign-off was
        // written.
        const SignOffAdd added =
            AddSignOff(m_task.student.id, ChoiceData(coursename), ChoiceData(instructor), *date);
        switch (added.missing) {
        case SignOffAdd::None:
            break;
        case SignOffAdd::Student:
            Msg::Refuse(this, tr("The student %1 no longer exists: the card was deleted meanwhile. "
                                 "Nothing was saved.")
                                  .arg(m_task.student.name));
            return;
        case SignOffAdd::Course:
        // Both cases share the reread of the choices and differ only in the message.
        case SignOffAdd::Instructor:
            // Deleted meanwhile: nothing written; the lists show what is left.
            refreshChoices();
            Msg::Refuse(this, added.missing == SignOffAdd::Course
                                  ? tr("The course %1 no longer exists. Choose another.").arg(course)
                                  : tr("The instructor %1 no longer exists. Choose another.").arg(teacher));
            return;
        }
        // The list is reloaded only after a successful add; every refusal above returns before
        // this.
        LoadStudentCourseList(courseList, m_task.student.id);
    });
}

void Course_Input::btnDelete_Click()
{
    RunGuarded(this, [&] {
        // An empty list leaves nothing to delete, so no question is asked.
        if (courseList->count() == 0)
            return;
        // Asked even with nothing selected; Yes then only reloads the list.
        if (!Msg::AskDefaultNo(this,
                               tr("Are you sure you wish to delete the selected courses for this student?"),
                               tr("Delete Courses?")))
            return;
        QVector<qint32> ids;
        // Ids are gathered before the delete, because the reload that follows renumbers the rows.
        for (int row : courseList->selectedRows())
            ids.append(courseList->id(row));
        // With nothing selected, ids is empty and the list is only reloaded.
        DeleteSignOffs(ids);
        LoadStudentCourseList(courseList, m_task.student.id);
    });
}

void Course_Input::Command2_Click()
{
    RunGuarded(this, [this] {
        Host* host = CurrentHost();
        // The details view opens first: the unload below destroys this window, and with it m_task.
        if (m_task.backToDetails)
            host->openStudentDetails(m_task.student);
        // Destroys this window: nothing may touch it afterwards.
        host->unloadWindow<Course_Input>();
    });
}
