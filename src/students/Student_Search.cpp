#include "students/Student_Search.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/ListView.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString displayName(const ListView* list, int row)
{
    return list->subItem(row, 1) + QLatin1Char(' ') + list->text(row);
}
} // namespace

Student_Search::Student_Search(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Student_Search"));
    setWindowTitle(tr("Search"));
    setDesignSize(6495, 3885);

    Label1 = new QLabel(tr("First Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    first_name = new QLineEdit(this);
    first_name->setObjectName(QStringLiteral("first_name"));
    Label2 = new QLabel(tr("Last Name"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    last_name = new QLineEdit(this);
    last_name->setObjectName(QStringLiteral("last_name"));
    Command1 = new QPushButton(tr("Search"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    searchList = new ListView(this);
    searchList->setObjectName(QStringLiteral("searchList"));
    btnViewStudent = new QPushButton(tr("View Selected Student's Details"), this);
    btnViewStudent->setObjectName(QStringLiteral("btnViewStudent"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {Command1, btnViewStudent, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Label1->setBuddy(first_name);
    Label2->setBuddy(last_name);

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(first_name, 0, 1);
    boxes->addWidget(Command1, 0, 2);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(last_name, 1, 1);
    boxes->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnViewStudent);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(searchList, 1);
    layout->addLayout(buttons);

    setTabOrder(first_name, last_name);
    setTabOrder(last_name, Command1);
    setTabOrder(Command1, searchList);
    setTabOrder(searchList, btnViewStudent);
    setTabOrder(btnViewStudent, btnClose);

    connect(Command1, &QPushButton::clicked, this, &Student_Search::runSearch);
    // Return in a name box searches; a double-click or Return on a row opens it.
    connect(first_name, &QLineEdit::returnPressed, this, &Student_Search::runSearch);
    connect(last_name, &QLineEdit::returnPressed, this, &Student_Search::runSearch);
    connect(searchList, &ListView::rowActivated, this, [this](int row) {
        searchList->setSelected(row, true);
        viewStudentClicked();
    });
    connect(searchList, &ListView::rowClicked, this, &Student_Search::searchListItemClick);
    connect(btnViewStudent, &QPushButton::clicked, this, &Student_Search::viewStudentClicked);
    connect(btnClose, &QPushButton::clicked, this, &Student_Search::closeClicked);
    setCloseButton(btnClose);
    // F5 searches again, as in other programs' lists.
    bindKey(QKeySequence::Refresh, Command1, QKeySequence(Qt::Key_F5));
}

void Student_Search::load()
{
    DisableWorkflowMenus();
    searchList->addColumn(tr("Last Name"));
    searchList->addColumn(tr("First Name"));
    // Sorts by date, not by the day/month/year text.
    searchList->addColumn(tr("Date of Birth"), -1, true);
    searchList->addColumn(tr("Country"));
    RunGuarded(this, [] { ShowStudentCount(); });
}

void Student_Search::unload()
{
    m_search.drop();
    EnableWorkflowMenus();
}

void Student_Search::runSearch()
{
    // The rows of an earlier search would answer another question: they go
    // at once, and a search still reading stops.
    searchList->clear();
    searchList->setCursor(Qt::BusyCursor);
    const QString first = first_name->text();
    const QString last = last_name->text();
    m_search.start<QVector<ListRow>>(
        this,
        [first, last](const std::atomic_bool& stop) {
            const QVector<StudentMatch> matches = SearchStudents(first, last, &stop);
            QVector<ListRow> rows;
            rows.reserve(matches.size());
            for (const StudentMatch& m : matches)
                rows.append(RecordRow(m.id, "K",
                                      {m.lastName, m.firstName, DateKeyToDisplay(m.dateOfBirth), m.country},
                                      m.dateOfBirth));
            return rows;
        },
        [this](WorkerResult<QVector<ListRow>>&& result) {
            searchList->unsetCursor();
            // One batch, so that a hundred thousand rows list at once; a
            // sorted list sorts the new rows the same way.
            RunGuarded(this, [&] { searchList->addRows(result.take()); });
            emit searchFinished();
        });
}

void Student_Search::searchListItemClick(int row)
{
    AppState& s = appState();
    s.CurrentId = searchList->id(row);
    s.CurrentStudentName = displayName(searchList, row);
}

void Student_Search::viewStudentClicked()
{
    RunGuarded(this, [this] {
        if (searchList->count() == 0)
            return;
        const int row = searchList->selectedRow();
        if (row < 0)
            return;
        const StudentRef student{searchList->id(row), displayName(searchList, row)};
        // Deleted since the search: nothing to show.
        if (!StudentExists(student.id))
            return;
        // The hand-over values, for whoever reads them after this.
        AppState& s = appState();
        s.CurrentId = student.id;
        s.CurrentStudentName = student.name;
        Host* host = CurrentHost();
        host->hideWindow<Student_Search>();
        EnableWorkflowMenus();
        host->openStudentDetails(student);
    });
}

void Student_Search::closeClicked()
{
    RunGuarded(this, [] {
        EnableWorkflowMenus();
        CurrentHost()->hideWindow<Student_Search>();
    });
}
