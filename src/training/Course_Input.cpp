#include "training/Course_Input.h"
#include "app/MainWindow.h"
#include "reference/ReferenceRecords.h"
#include "shell/ChoiceList.h"
#include "shell/Guard.h"
#include "shell/ListView.h"
#include "shell/Messages.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"
#include "students/Student_view.h"
#include "training/SignOffRecords.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFirstYear = 1980;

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

template <class Choices> void fillChoices(QComboBox* box, const Choices& choices)
{
    for (const auto& c : choices)
        AddChoice(box, c.name, c.id);
}
} // namespace

void LoadStudentCourseList(ListView* courseList, qint32 studentId)
{
    const QVector<SignOff> rows = StudentSignOffs(studentId, SignOffOrder::NewestFirst);
    QVector<ListRow> listRows;
    listRows.reserve(rows.size());
    for (const SignOff& s : rows)
        listRows.append(ListRow{QString::number(s.id) + QStringLiteral("ID"),
                                {s.course, s.agency, s.instructor, DateKeyToDisplay(s.dateKey)}});
    courseList->clear();
    courseList->addRows(std::move(listRows));
}

Course_Input::Course_Input(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Course_Input"));
    setWindowTitle(QStringLiteral("Course Edit"));
    setDesignSize(7110, 4080);

    Header = makeLabel(this, "Header", QStringLiteral("Add/Edit Courses for:"));
    QFont headerFont = Header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(9.75);
    Header->setFont(headerFont);

    cmbAgency = makeCombo(this, "cmbAgency", false);
    coursename = makeCombo(this, "coursename", false);
    dateday = makeCombo(this, "dateday", true);
    datemonth = makeCombo(this, "datemonth", true);
    datemonth->addItems(MonthNames());
    dateyear = makeCombo(this, "dateyear", true);
    instructor = makeCombo(this, "instructor", false);

    Command1 = new QPushButton(QStringLiteral("Add Course"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    courseList = new ListView(this);
    courseList->setObjectName(QStringLiteral("courseList"));
    courseList->setMultiSelect(true);
    // A few rows in view keep the window near its designed height; the
    // last column takes the rest of the width so that its title shows whole.
    courseList->setFixedHeight(110);
    courseList->header()->setStretchLastSection(true);

    btnDelete = new QPushButton(QStringLiteral("Delete Selected Courses"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* date = new QHBoxLayout;
    date->addWidget(dateday, 2);
    date->addWidget(datemonth, 4);
    date->addWidget(dateyear, 3);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->addWidget(makeLabel(this, "Label1", QStringLiteral("Agency:")), 0, 0);
    grid->addWidget(cmbAgency, 0, 1);
    grid->addWidget(makeLabel(this, "Label2", QStringLiteral("Course Name:")), 1, 0);
    grid->addWidget(coursename, 1, 1);
    grid->addWidget(makeLabel(this, "Label3", QStringLiteral("Date Signed Off:")), 2, 0);
    grid->addLayout(date, 2, 1);
    grid->addWidget(makeLabel(this, "Label4", QStringLiteral("Instructor:")), 3, 0);
    grid->addWidget(instructor, 3, 1);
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
}

void Course_Input::load()
{
    DisableWorkflowMenus();
    const AppState& s = appState();
    m_studentId = s.CurrentId;
    m_studentName = s.CurrentStudentName;
    m_returnToView = s.EditingStudent;
    Header->setText(QStringLiteral("Add/Edit courses for ") + m_studentName);

    dateday->clear();
    for (int d = 1; d <= 31; ++d)
        dateday->addItem(QString::number(d));
    dateyear->clear();
    dateyear->addItems(YearList(kFirstYear));
    presetToday();

    courseList->addColumn(QStringLiteral("Course Name"), 2000);
    courseList->addColumn(QStringLiteral("Agency"), 1000);
    courseList->addColumn(QStringLiteral("Instructor"), 2000);
    // Sorted by date, not by the shown day/month/year text.
    courseList->addColumn(QStringLiteral("Date Signed Off"), -1, true);

    RunGuarded(this, [&] {
        // With no agency at all the lists stay empty and "Add Course" warns.
        fillChoices(cmbAgency, ReadAgencyChoices());
        if (cmbAgency->count() > 0) {
            cmbAgency->setCurrentIndex(0);
            fillForAgency();
        }
        LoadStudentCourseList(courseList, m_studentId);
    });
}

void Course_Input::unload()
{
    EnableWorkflowMenus();
}

void Course_Input::presetToday()
{
    const QDate today = QDate::currentDate();
    dateday->setCurrentIndex(today.day() - 1);
    datemonth->setCurrentIndex(today.month() - 1);
    dateyear->setCurrentIndex(today.year() - kFirstYear);
}

void Course_Input::fillForAgency()
{
    instructor->clear();
    coursename->clear();
    const qint32 agency = ChoiceData(cmbAgency);
    fillChoices(coursename, SignOffCourses(agency));
    fillChoices(instructor, SignOffInstructors(agency));
    if (instructor->count() > 0)
        instructor->setCurrentIndex(0);
    if (coursename->count() > 0)
        coursename->setCurrentIndex(0);
}

void Course_Input::cmbAgency_Click()
{
    RunGuarded(this, [&] { fillForAgency(); });
}

void Course_Input::Command1_Click()
{
    RunGuarded(this, [&] {
        if (coursename->currentIndex() < 0 || instructor->currentIndex() < 0) {
            Msg::Warn(this, QStringLiteral("Please make sure you have selected a course or instructor!"));
            return;
        }
        const auto date =
            ParseDateParts(dateday->currentText(), datemonth->currentText(), dateyear->currentText());
        if (!date) {
            Msg::Refuse(this, QStringLiteral("You have entered an incorrect date!"));
            return;
        }
        AddSignOff(m_studentId, ChoiceData(coursename), ChoiceData(instructor), *date);
        LoadStudentCourseList(courseList, m_studentId);
    });
}

void Course_Input::btnDelete_Click()
{
    RunGuarded(this, [&] {
        if (courseList->count() == 0)
            return;
        // Asked even with nothing selected; Yes then only reloads the list.
        if (!Msg::Ask(
                this,
                QStringLiteral("Are you sure you wish to delete the selected courses for this student?"),
                QStringLiteral("Delete Courses?")))
            return;
        QVector<qint32> ids;
        for (int row : courseList->selectedRows())
            ids.append(ListView::IdFromKey(courseList->key(row)));
        DeleteSignOffs(ids);
        LoadStudentCourseList(courseList, m_studentId);
    });
}

void Course_Input::Command2_Click()
{
    RunGuarded(this, [&] {
        MainWindow* main = MainWindow::instance();
        if (m_returnToView) {
            // Back to this student's details view, read afresh.
            AppState& s = appState();
            s.CurrentId = m_studentId;
            s.CurrentStudentName = m_studentName;
            main->unloadWindow<Student_view>();
            main->showWindow<Student_view>();
        }
        // Destroys this window: nothing may touch it afterwards.
        main->unloadWindow<Course_Input>();
    });
}
