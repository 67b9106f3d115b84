#include "Figures.h"

#include "app/MainWindow.h"
#include "helpers/DialogDriver.h"
#include "reports/frmCoursesCompleted.h"
#include "reports/frmImportStudents.h"
#include "store/RecordStore.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

bool verbose()
{
    return qEnvironmentVariableIsSet("AMBRIX_BENCH_VERBOSE");
}

// The longest time between the ticks of a 10 ms timer: how long the window
// at most did not answer.
class GapMeter : public QObject
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_worst = 0;
        m_timer.start(10);
    }
    // Milliseconds of the longest gap, the time since the last tick included.
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_worst) / 1e6;
    }
    bool running() const { return m_timer.isActive(); }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (verbose() && now - m_last > 50000000)
            std::fprintf(stderr, "pause of %.1f ms ending at %.1f ms\n", double(now - m_last) / 1e6,
                         double(now) / 1e6);
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

struct Operation
{
    QString name;
    const char* dataSet;
    // Starts the operation; it returns once the operation has ended (its own
    // dialogs answered), or the operation signals its end through done.
    std::function<void()> start;
    std::function<bool()> done;
    // The name a file dialog is answered with; the pause is measured from
    // the moment that dialog closes. Empty: no file dialog, measured from
    // the start.
    QString file = {};
    // The message boxes that follow, answered in turn.
    QList<QMessageBox::StandardButton> answers = {};
    std::function<void()> prepare = {};
};

// Operations on the windows, measured from their start.
void addWindowOperations(std::vector<Operation>& ops, MainWindow* main)
{
    ops.push_back({QStringLiteral("Opening a card with a 5 MB photo"), "main",
                   [main] { startOpeningBigCard(main); }, [main] { return bigCardShown(main); }});
    ops.push_back({QStringLiteral("Editing a card with a 5 MB photo"), "main",
                   [main] {
                       main->unloadWindow<Student_Input>();
                       main->openStudentEditor(StudentRef{2, QStringLiteral("Big Photo")});
                   },
                   [main] {
                       auto* w = main->findWindow<Student_Input>();
                       return w && !w->photoPending();
                   }});
    ops.push_back({QStringLiteral("Searching 100,000 students"), "main",
                   [main] { startSearch(main->showWindow<Student_Search>(), QString()); },
                   [main] {
                       auto* w = main->findWindow<Student_Search>();
                       return w && !w->searching();
                   }});
}

// Operations on a chosen file, measured from the moment it is chosen.
void addFileOperations(std::vector<Operation>& ops, MainWindow* main, const QString& work,
                       const QString& backup)
{
    ops.push_back(
        {QStringLiteral("Workbook export, 10 years of sign-offs"),
         "main",
         [main] {
             auto* w = main->showWindow<frmCoursesCompleted>();
             w->findChild<QCalendarWidget*>(QStringLiteral("Calendar1"))->setSelectedDate(QDate(2016, 1, 1));
             w->findChild<QCalendarWidget*>(QStringLiteral("Calendar2"))
                 ->setSelectedDate(QDate(2025, 12, 31));
             w->findChild<QAbstractButton*>(QStringLiteral("btnExport"))->click();
         },
         {},
         work + QStringLiteral("/responsive.xlsx"),
         {QMessageBox::Ok}});
    ops.push_back({QStringLiteral("E-mail list of 100,000 students"),
                   "main",
                   [main] { menuAction(main, "mnuEmail")->trigger(); },
                   {},
                   work + QStringLiteral("/responsive-emails.txt"),
                   {QMessageBox::Ok}});
    ops.push_back({QStringLiteral("Backup of the 500 MB records file"),
                   "backup500",
                   [main] { menuAction(main, "mnuBackup")->trigger(); },
                   {},
                   backup,
                   {},
                   [backup] { QFile::remove(backup); }});
    ops.push_back({QStringLiteral("Restore of that backup"),
                   "backup500",
                   [main] { menuAction(main, "mnuRestore")->trigger(); },
                   {},
                   backup,
                   {QMessageBox::Yes},
                   [] {}});
    // Into an empty records file: the file, then the mapping window's Import.
    const QString importStore = importFolder(work) + DefaultDatabaseFileName();
    ops.push_back({QStringLiteral("Import of 10,000 students from a CSV file"),
                   "work/import",
                   [main] {
                       menuAction(main, "mnuImportStudents")->trigger();
                       auto* w = main->findWindow<frmImportStudents>();
                       if (!w)
                           die(QStringLiteral("the import window did not open"));
                       w->findChild<QAbstractButton*>(QStringLiteral("btnImport"))->click();
                   },
                   {},
                   importCsv(work),
                   {QMessageBox::Ok},
                   [importStore] {
                       QFile::remove(importStore);
                       CreateRecordStore(importStore);
                   }});
}

// One run of an operation: the longest pause of the event loop, in ms.
double measure(const QString& dir, const Operation& op)
{
    useDataSet(dir, op.dataSet);
    if (op.prepare)
        op.prepare();
    else if (!op.file.isEmpty())
        QFile::remove(op.file);
    GapMeter meter;
    DialogDriver dialogs;
    if (!op.file.isEmpty())
        dialogs.file(op.file, [&meter] { meter.start(); });
    for (const QMessageBox::StandardButton b : op.answers)
        dialogs.button(b);
    if (op.file.isEmpty())
        meter.start();
    op.start();
    if (op.done)
        waitFor(op.done);
    // What the operation left to the event loop (repainting a list of a
    // hundred thousand rows, say) belongs to it.
    QElapsedTimer tail;
    tail.start();
    waitFor([&] { return tail.elapsed() >= 200; });
    if (verbose())
        for (const SeenDialog& d : dialogs.seen())
            std::fprintf(stderr, "dialog: %s\n  %s\n", qPrintable(d.title), qPrintable(d.text));
    if (!meter.running())
        die(op.name + QStringLiteral(": no file was chosen"));
    if (!dialogs.done())
        die(op.name + QStringLiteral(": the dialogs were not as expected: ") + dialogs.failure());
    const double gap = meter.stop();
    if (op.file.endsWith(QLatin1String(".mdb")) && !QFileInfo::exists(op.file))
        die(op.name + QStringLiteral(": no backup was written"));
    return gap;
}

} // namespace

void responsiveness(const QString& dir, MainWindow* main, int runs)
{
    const QString work = workFolder(dir);
    const QString backup = work + QStringLiteral("/responsive-backup.mdb");
    std::vector<Operation> ops;
    addWindowOperations(ops, main);
    addFileOperations(ops, main, work, backup);

    out << "\n| operation (" << runs
        << " runs) | longest pause, worst run | median run | goal |\n|---|---|---|---|\n";
    for (const Operation& op : ops) {
        std::vector<double> gaps;
        for (int i = 0; i < runs; ++i)
            gaps.push_back(measure(dir, op));
        const double worst = *std::max_element(gaps.begin(), gaps.end());
        out << "| " << op.name << " | " << ms(worst) << " | " << ms(median(gaps)) << " | <= 100 ms "
            << (worst <= 100 ? "met" : "MISSED") << " |\n";
        out.flush();
        main->unloadWindow<Student_view>();
        main->unloadWindow<Student_Input>();
        main->unloadWindow<Student_Search>();
        main->unloadWindow<frmCoursesCompleted>();
        main->unloadWindow<frmImportStudents>();
    }
    QFile::remove(backup);
    useDataSet(dir, "main");
}
