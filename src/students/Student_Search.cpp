#include "students/Student_Search.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/ListView.h"
#include "shell/ScreenDates.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"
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

// Long enough to type a few letters in one go, short enough to feel immediate.
constexpr int kTypingPauseMs = 300;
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
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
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
    layout->addWidget(lblCount);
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

    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, [this] { startSearch(Listing::Afresh); });
    connect(first_name, &QLineEdit::textEdited, this, &Student_Search::namesEdited);
    connect(last_name, &QLineEdit::textEdited, this, &Student_Search::namesEdited);
    // Zero: after the code that announced returns, so that every
    // announcement of one import or restore has come.
    m_changesSettle.setSingleShot(true);
    m_changesSettle.setInterval(0);
    connect(&m_changesSettle, &QTimer::timeout, this, [this] { startSearch(Listing::InPlace); });
}

void Student_Search::load()
{
    DisableWorkflowMenus();
    searchList->addColumn(tr("Last Name"));
    searchList->addColumn(tr("First Name"));
    // Sorts by date, not by the day/month/year text.
    searchList->addColumn(tr("Date of Birth"), -1, true);
    searchList->addColumn(tr("Country"));
    // Students added, rewritten or deleted by any window, an import or a
    // restore show at once.
    ChangeNotifier& changes = changeNotifier();
    connect(&changes, &ChangeNotifier::studentChanged, this, &Student_Search::recordsChanged);
    connect(&changes, &ChangeNotifier::studentDeleted, this, &Student_Search::recordsChanged);
    connect(&changes, &ChangeNotifier::studentsAdded, this, &Student_Search::recordsChanged);
    connect(&changes, &ChangeNotifier::recordsReplaced, this, &Student_Search::recordsChanged);
}

void Student_Search::unload()
{
    m_typingPause.stop();
    m_changesSettle.stop();
    m_search.drop();
    EnableWorkflowMenus();
}

void Student_Search::runSearch()
{
    startSearch(Listing::Afresh);
}

void Student_Search::namesEdited()
{
    // A search still reading answers what the boxes no longer say.
    m_search.drop();
    searchList->unsetCursor();
    m_typingPause.start();
}

void Student_Search::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Back from another window: another copy of the program may have
    // changed the records meanwhile, which no announcement here tells.
    recordsChanged();
}

void Student_Search::recordsChanged()
{
    // A typed search about to start reads the change anyway.
    if (m_asked && !m_typingPause.isActive() && !m_changesSettle.isActive())
        m_changesSettle.start();
}

void Student_Search::startSearch(Listing listing)
{
    // Whatever was waiting to search is answered by this one.
    m_typingPause.stop();
    m_changesSettle.stop();
    m_asked = true;
    if (listing == Listing::Afresh) {
        // The rows of an earlier search would answer another question: they
        // go at once, and a search still reading stops.
        searchList->clear();
        lblCount->clear();
    }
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
                                      {m.lastName, m.firstName, DateKeyToScreen(m.dateOfBirth), m.country},
                                      m.dateOfBirth));
            return rows;
        },
        [this](WorkerResult<QVector<ListRow>>&& result) {
            searchList->unsetCursor();
            const int row = searchList->selectedRow();
            const qint32 chosen = row >= 0 ? searchList->id(row) : 0;
            // Rows that no longer match the store go even when the new ones
            // cannot be read.
            searchList->clear();
            lblCount->clear();
            RunGuarded(this, [&] {
                QVector<ListRow> rows = result.take();
                const int found = int(rows.size());
                // One batch, so that a hundred thousand rows list at once; a
                // sorted list sorts the new rows the same way.
                searchList->addRows(std::move(rows));
                for (int i = 0; chosen != 0 && i < searchList->count(); ++i) {
                    if (searchList->id(i) == chosen) {
                        searchList->setSelected(i, true);
                        searchList->scrollTo(searchList->model()->index(i, 0));
                        break;
                    }
                }
                showCount(found);
            });
            emit searchFinished();
        });
    emit searchStarted();
}

void Student_Search::showCount(int found)
{
    if (found == 0) {
        lblCount->setText(tr("No students found"));
        return;
    }
    // English runs without a translation file, so its singular is a text of
    // its own; a language with more forms gives them in the %n text.
    lblCount->setText(found == 1 ? tr("1 student") : tr("%n students", nullptr, found));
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
