#include "app/MainWindow.h"
#include "app/Background.h"
#include "app/frmAbout.h"
#include "maintenance/BackupRestore.h"
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmInstructors.h"
#include "reports/AllRecordsWorkbook.h"
#include "reports/EmailExport.h"
#include "reports/frmCoursesCompleted.h"
#include "reports/frmImportStudents.h"
#include "shell/Guard.h"
#include "shell/HelpPage.h"
#include "shell/Messages.h"
#include "shell/WorkerCall.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

namespace {
MainWindow* g_main = nullptr;
const QString kGeometryKey = QStringLiteral("main window geometry");
} // namespace

MainWindow* MainWindow::instance()
{
    return g_main;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    SetCurrentHost(this);
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantrel Ambrix"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(m_status);

    buildMenus();

    // The load step.
    AppState& s = appState();
    s.DatabaseFileName = DefaultDatabaseFileName();
    s.BackgroundPending = true;
    RunGuarded(this, [this] { showStudentCount(); });
    // The count follows the records, whoever changed them; a burst of
    // announcements (a restore, several deletes) is counted once.
    m_recount.setSingleShot(true);
    connect(&m_recount, &QTimer::timeout, this, [this] {
        // Counted on a worker: a records file that another program holds
        // busy must not hold up the window. Nobody asked for this count, so
        // a busy file is counted a moment later rather than reported in a
        // box over whatever the user is doing; any other failure leaves the
        // count as it was until the next change.
        m_countRead.start<qint64>(
            this, [](const std::atomic_bool&) { return CountStudents(); },
            [this](WorkerResult<qint64>&& result) {
                try {
                    showCount(result.take());
                } catch (const StoreError& e) {
                    if (e.busy())
                        m_recount.start(1000);
                }
            });
    });
    ChangeNotifier& changes = changeNotifier();
    auto recount = [this] { m_recount.start(0); };
    connect(&changes, &ChangeNotifier::studentChanged, this, recount);
    connect(&changes, &ChangeNotifier::studentDeleted, this, recount);
    connect(&changes, &ChangeNotifier::studentsAdded, this, recount);
    connect(&changes, &ChangeNotifier::recordsReplaced, this, recount);
}

MainWindow::~MainWindow()
{
    if (g_main == this)
        g_main = nullptr;
    if (CurrentHost() == this)
        SetCurrentHost(nullptr);
}

QAction* MainWindow::addEntry(QMenu* menu, const char* name, const QString& caption,
                              void (MainWindow::*slot)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this,
            [this, slot] { RunGuarded(this, [this, slot] { (this->*slot)(); }); });
    return a;
}

void MainWindow::buildMenus()
{
    // Access keys are '&' markers inside the captions' own words.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* backup = addEntry(file, "mnuBackup", tr("&Backup Database"), &MainWindow::backupDatabase);
    QAction* restore = addEntry(file, "mnuRestore", tr("&Restore Backup"), &MainWindow::restoreBackup);
    addEntry(file, "mnuImportStudents", tr("&Import Students…"), &MainWindow::importStudents);
    addEntry(file, "mnuBGImage", tr("&Set Background Image"), &MainWindow::setBackgroundImage);
    QAction* quit = addEntry(file, "mnuExit", tr("E&xit"), &MainWindow::exitProgram);
    // Quit has no standard binding on every platform; Ctrl+Q is what users expect.
    quit->setShortcuts(StandardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    QAction* search = addEntry(view, "mnuSearch", tr("&Search Students"), &MainWindow::searchStudents);
    search->setShortcuts(StandardKeys(QKeySequence::Find));
    QAction* instructors =
        addEntry(view, "mnuInstructors", tr("View/Edit &Instructors"), &MainWindow::viewInstructors);
    QAction* courses = addEntry(view, "mnuCourses", tr("View/Edit &Courses"), &MainWindow::viewCourses);
    addEntry(view, "mnuAgencies", tr("View/Edit &Agencies"), &MainWindow::viewAgencies);

    m_mnuAdd = menuBar()->addMenu(tr("&Add"));
    m_mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    m_mnuAdd->menuAction()->setObjectName(QStringLiteral("mnuAddAction"));
    QAction* addStudent =
        addEntry(m_mnuAdd, "mnuAddStudent", tr("Add &New Student"), &MainWindow::addNewStudent);
    addStudent->setShortcuts(StandardKeys(QKeySequence::New));

    QMenu* reports = menuBar()->addMenu(tr("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    addEntry(reports, "mnuCompleted", tr("&List Courses Completed"), &MainWindow::listCoursesCompleted);
    addEntry(reports, "mnuEmail", tr("Export &Email List"), &MainWindow::exportEmailList);
    addEntry(reports, "mnuExportAll", tr("Export &All Records…"), &MainWindow::exportAllRecords);

    // A child window can end up behind another; this menu brings it back.
    m_mnuWindow = menuBar()->addMenu(tr("&Window"));
    m_mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    m_cascade = new QAction(tr("&Cascade"), this);
    m_cascade->setObjectName(QStringLiteral("mnuCascade"));
    connect(m_cascade, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    m_tile = new QAction(tr("&Tile"), this);
    m_tile->setObjectName(QStringLiteral("mnuTile"));
    connect(m_tile, &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    // Keeps the check on the active window for whoever looks without opening
    // the menu. Queued: the entry that activated a window is still running.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateWindowMenu, Qt::QueuedConnection);
    updateWindowMenu();

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuAboutMenu"));
    QAction* helpEntry = addEntry(help, "mnuHelp", tr("&Help"), &MainWindow::openHelp);
    // F1 anywhere in the main window, its child windows included.
    helpEntry->setShortcut(QKeySequence(Qt::Key_F1));
    addEntry(help, "mnuAbout", tr("&About"), &MainWindow::showAbout);

    // The menu "Add" counts as one gated entry; its one entry goes with it.
    m_gated = {m_mnuAdd->menuAction(), addStudent, search, backup, restore, instructors, courses};
}

void MainWindow::updateWindowMenu()
{
    // Entries of windows that closed go; the Cascade and Tile actions belong
    // to the main window and stay.
    m_mnuWindow->clear();
    m_mnuWindow->addAction(m_cascade);
    m_mnuWindow->addAction(m_tile);
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* frame : m_mdi->subWindowList())
        if (frame->isVisible())
            shown << frame;
    if (!shown.isEmpty())
        m_mnuWindow->addSeparator();
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    for (int i = 0; i < shown.size(); ++i) {
        QMdiSubWindow* frame = shown.at(i);
        QString title = frame->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine are numbered, their number the access key.
        //: An entry of the Window menu: its number (the access key), then the window's title.
        const QString caption = i < 9 ? tr("&%1 %2").arg(i + 1).arg(title) : title;
        QAction* entry = m_mnuWindow->addAction(caption);
        const QWidget* inner = frame->widget();
        entry->setObjectName(QStringLiteral("mnuWindow_") +
                             (inner ? inner->objectName() : frame->objectName()));
        entry->setCheckable(true);
        entry->setChecked(frame == active);
        connect(entry, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (!frame)
                return;
            frame->raise();
            m_mdi->setActiveSubWindow(frame);
        });
    }
}

void MainWindow::setWorkflowMenusEnabled(bool enabled)
{
    for (QAction* a : std::as_const(m_gated))
        a->setEnabled(enabled);
}

void MainWindow::showStudentCount()
{
    showCount(CountStudents());
}

void MainWindow::showCount(qint64 students)
{
    m_status->setText(tr("Total number of students in database: %1 ").arg(students));
}

void MainWindow::showStatusMessage(const QString& text)
{
    // Long enough to read a path; the count comes back afterwards.
    statusBar()->showMessage(text, 20000);
}

bool MainWindow::settleUnsavedForms(bool* asked)
{
    if (asked)
        *asked = false;
    // The front-most first: the one the user worked in last.
    QList<QPointer<ChildFrame>> frames;
    const QList<QMdiSubWindow*> stacked = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
        if (auto* frame = qobject_cast<ChildFrame*>(*it))
            frames.append(frame);
    for (const QPointer<ChildFrame>& frame : std::as_const(frames)) {
        // A save may close other windows, or open new ones.
        if (!frame || !frame->window()->hasUnsavedChanges())
            continue;
        if (asked)
            *asked = true;
        frame->show();
        m_mdi->setActiveSubWindow(frame);
        const QString form = frame->window()->windowTitle();
        switch (Msg::AskToSave(this, tr("The form \"%1\" has changes that have not been saved.").arg(form),
                               tr("Quit Program?"),
                               tr("Do you want to save them before the program ends?"))) {
        case Msg::SaveAnswer::Save:
            if (!frame->window()->saveUnsavedChanges())
                return false; // refused or declined: the form says why, and stays
            break;
        case Msg::SaveAnswer::Discard:
            break;
        case Msg::SaveAnswer::Cancel:
            return false;
        }
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool ok = false;
    RunGuarded(this, [&] { ok = settleUnsavedForms(); });
    if (ok) {
        rememberGeometry();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------- registry

ChildWindow* MainWindow::findChildWindow(const QMetaObject* type) const
{
    const QPointer<ChildFrame> frame = m_frames.value(type);
    return frame ? frame->window() : nullptr;
}

bool MainWindow::childShown(const QMetaObject* type) const
{
    const QPointer<ChildFrame> frame = m_frames.value(type);
    return frame && frame->isVisible();
}

ChildWindow* MainWindow::showChild(const QMetaObject* type, const std::function<ChildWindow*()>& create)
{
    QPointer<ChildFrame> frame = m_frames.value(type);
    if (!frame) {
        ChildWindow* w = create();
        frame = new ChildFrame(w);
        m_mdi->addSubWindow(frame);
        m_frames.insert(type, frame);
        w->setHiddenDuringLoad(false);
        w->load();
        if (!frame)
            return nullptr; // the load step unloaded the window
        frame->fitToWindow();
        if (w->hiddenDuringLoad())
            return w;
        frame->show();
        centreChild(frame);
    } else {
        frame->show();
    }
    frame->raise();
    m_mdi->setActiveSubWindow(frame);
    return frame->window();
}

void MainWindow::hideChild(const QMetaObject* type)
{
    QPointer<ChildFrame> frame = m_frames.value(type);
    if (!frame)
        return;
    frame->window()->setHiddenDuringLoad(true);
    frame->hide();
}

void MainWindow::unloadChild(const QMetaObject* type)
{
    QPointer<ChildFrame> frame = m_frames.value(type);
    m_frames.remove(type);
    if (frame) {
        frame->close();
        // Destroy now, so that the next show starts afresh.
        delete frame;
    }
}

void MainWindow::centreChild(QWidget* frame)
{
    const QSize area = m_mdi->viewport()->size();
    const int x = std::max(0, area.width() / 2 - frame->width() / 2);
    const int y = std::max(0, area.height() / 2 - frame->height() / 2);
    frame->move(x, y);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (appState().BackgroundPending && isVisible())
        DrawBackgroundIfPending(this);
}

void MainWindow::showAsLastTime()
{
    const QByteArray geometry = QSettings().value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        show(); // maximised again if it was
    else
        showMaximized();
}

void MainWindow::rememberGeometry()
{
    QSettings().setValue(kGeometryKey, saveGeometry());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (appState().BackgroundPending)
        DrawBackgroundIfPending(this);
}

// ---------------------------------------------------------------- windows opened with their work

void MainWindow::openStudentSearch()
{
    showWindow<Student_Search>();
}

void MainWindow::openStudentDetails(const StudentRef& student)
{
    // A view of another student starts over; one of this student has
    // followed every change of the card and is shown as it is.
    if (auto* view = findWindow<Student_view>(); view && view->student().id != student.id)
        unloadWindow<Student_view>();
    showWindow<Student_view>(student);
}

void MainWindow::openStudentEditor(const StudentRef& student)
{
    // Hand-over values for whoever reads them; the form keeps its own.
    appState().EditingStudent = true;
    showWindow<Student_Input>(StudentInputTask{student, true});
}

void MainWindow::openCourseEditor(const StudentRef& student, bool backToDetails)
{
    appState().EditingStudent = backToDetails;
    showWindow<Course_Input>(CourseTask{student, backToDetails});
}

// ---------------------------------------------------------------- menu commands

void MainWindow::backupDatabase()
{
    BackupDatabase(this);
}

void MainWindow::restoreBackup()
{
    RestoreBackup(this);
}

void MainWindow::setBackgroundImage()
{
    SetBackgroundImage(this);
}

void MainWindow::exitProgram()
{
    // A form with unsaved changes has its own question, which stands for
    // this one: whoever answered Save or Discard there has chosen to quit.
    bool asked = false;
    if (!settleUnsavedForms(&asked))
        return;
    if (asked || Msg::Ask(this, tr("Are you sure you wish to quit the program?"), tr("Quit Program?"))) {
        // Nothing closes on the way out, so the close event will not save it.
        rememberGeometry();
        QCoreApplication::exit(0); // at once: no window's unload step runs
    }
}

void MainWindow::searchStudents()
{
    DisableWorkflowMenus();
    unloadWindow<Student_Search>();
    showWindow<Student_Search>();
}

void MainWindow::viewInstructors()
{
    showWindow<frmInstructors>();
}

void MainWindow::viewCourses()
{
    showWindow<frmCourses>();
}

void MainWindow::viewAgencies()
{
    showWindow<frmAgencies>();
}

void MainWindow::addNewStudent()
{
    appState().EditingStudent = false;
    DisableWorkflowMenus();
    // An entry form that is open already keeps the card it works on.
    showWindow<Student_Input>(StudentInputTask{});
}

void MainWindow::listCoursesCompleted()
{
    showWindow<frmCoursesCompleted>();
}

void MainWindow::importStudents()
{
    ImportStudentsFromFile(this);
}

void MainWindow::exportEmailList()
{
    ExportEmailList(this);
}

void MainWindow::exportAllRecords()
{
    ExportAllRecords(this);
}

void MainWindow::openHelp()
{
    OpenHelpPage(this);
}

void MainWindow::showAbout()
{
    showWindow<frmAbout>();
}
