// The benchmark: each figure of the program beside an anchor that does the
// same work, run in turn (program, anchor, program, anchor ...) so that a
// change in the machine's load falls on both alike; the median of the pairs'
// ratios and their spread are printed. Then the responsiveness of the real
// windows: the longest pause of the event loop while each long operation runs.
//
//   ambrix-bench generate DIR      make the data sets (once; skipped when present)
//   ambrix-bench run DIR [PAIRS]   measure and print the tables (at least 9 pairs)
#include "Generator.h"
#include "app/MainWindow.h"
#include "maintenance/StoreCopy.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "reports/StudentImport.h"
#include "reports/frmCoursesCompleted.h"
#include "reports/frmImportStudents.h"
#include "shell/ListView.h"
#include "shell/Twips.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

struct DataSet
{
    const char* name;
    GeneratorSpec spec;
};

std::vector<DataSet> dataSets()
{
    GeneratorSpec main;
    main.bigPhotoBytes = 5 * 1024 * 1024;
    GeneratorSpec small;
    small.students = 10000;
    small.photoEvery = 0;
    small.signOffs = 10000;
    small.focusSignOffs = 200;
    GeneratorSpec large = small;
    large.signOffs = 1000000;
    GeneratorSpec backup;
    backup.students = 2000;
    backup.photoEvery = 1;
    backup.photoMinKB = 200;
    backup.photoMaxKB = 300;
    backup.signOffs = 20000;
    GeneratorSpec empty;
    empty.students = 0;
    empty.photoEvery = 0;
    empty.signOffs = 0;
    return {{"main", main},
            {"signoffs10k", small},
            {"signoffs1m", large},
            {"backup500", backup},
            {"empty", empty}};
}

QString storeIn(const QString& dir, const char* set)
{
    return dir + QLatin1Char('/') + QLatin1String(set) + DefaultDatabaseFileName();
}

// Points the program at one data set's folder.
void useDataSet(const QString& dir, const char* set)
{
    appState().ProgramFolder = dir + QLatin1Char('/') + QLatin1String(set);
    appState().DatabaseFileName = DefaultDatabaseFileName();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Milliseconds of one call.
double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

[[noreturn]] void die(const QString& why)
{
    out << "benchmark failed: " << why << Qt::endl;
    std::exit(1);
}

// Runs a command, its standard output to a file (or nowhere); fails loudly.
void runCommand(const QString& program, const QStringList& args, const QString& stdoutFile = QString())
{
    QProcess p;
    p.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        die(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QLatin1Char(' ') +
            QString::fromLocal8Bit(p.readAllStandardError()));
}

// What the program's writers do before a file takes its name.
void flushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        die(QStringLiteral("cannot flush ") + path);
    ::close(fd);
}

void writeAndFlush(const QString& path, const QByteArray& bytes)
{
    const QString temp = path + QStringLiteral(".tmp");
    const int fd =
        ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        die(QStringLiteral("cannot write ") + temp);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            die(QStringLiteral("cannot write ") + temp);
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename(QFile::encodeName(temp), QFile::encodeName(path)) != 0)
        die(QStringLiteral("cannot write ") + path);
}

// ---------------------------------------------------------------- cold cache

// How the page cache is emptied for a cold figure: the whole cache when we
// may (root outside a container), else the file's own pages.
enum class DropMethod
{
    DropCaches,
    Fadvise
};
DropMethod g_drop = DropMethod::Fadvise;

void detectDropMethod()
{
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (f.open(QIODevice::WriteOnly) && f.write("3\n") == 2 && f.flush())
        g_drop = DropMethod::DropCaches;
}

void dropCache(const QString& path)
{
    if (g_drop == DropMethod::DropCaches) {
        ::sync();
        QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
        if (f.open(QIODevice::WriteOnly) && f.write("3\n") == 2)
            return;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die(QStringLiteral("cannot open ") + path);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// ---------------------------------------------------------------- pairs

struct Pairs
{
    std::vector<double> product, anchor, ratio;
};

// Program and anchor in turn; each call returns its own milliseconds, so
// that what it must prepare (emptying a cache, removing the last copy) stays
// outside the figure. One unmeasured round first warms both.
Pairs runPairs(int pairs, const std::function<double()>& product, const std::function<double()>& anchor)
{
    product();
    anchor();
    Pairs p;
    for (int i = 0; i < pairs; ++i) {
        const double a = product();
        const double b = anchor();
        p.product.push_back(a);
        p.anchor.push_back(b);
        p.ratio.push_back(b > 0 ? a / b : 0);
    }
    return p;
}

struct Row
{
    Row(QString f, QString a, Pairs p, double g, QString n = QString())
        : figure(std::move(f)), anchorName(std::move(a)), pairs(std::move(p)), goal(g), note(std::move(n))
    {
    }
    QString figure;
    QString anchorName;
    Pairs pairs;
    double goal = 0; // highest median ratio allowed; 0: shown for comparison only
    QString note;
};

QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms");
}

void printRatioTable(const std::vector<Row>& rows)
{
    out << "| figure | Ambrix | anchor | ratio | spread | goal |\n|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        const double ratio = median(r.pairs.ratio);
        const auto [lo, hi] = std::minmax_element(r.pairs.ratio.begin(), r.pairs.ratio.end());
        out << "| " << r.figure << " | " << ms(median(r.pairs.product)) << " | " << ms(median(r.pairs.anchor))
            << " (" << r.anchorName << ") | " << QString::number(ratio, 'f', 2) << "x | "
            << QString::number(*lo, 'f', 2) << "-" << QString::number(*hi, 'f', 2) << "x | ";
        if (r.goal > 0)
            out << "<= " << r.goal << "x " << (ratio <= r.goal ? "met" : "MISSED");
        else
            out << "-";
        if (!r.note.isEmpty())
            out << " (" << r.note << ")";
        out << " |\n";
    }
    out.flush();
}

// Peak resident memory of this process, in MB.
double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// ---------------------------------------------------------------- the windows

// Waits, with the event loop running, until done() holds.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
        if (t.elapsed() > 600000)
            die(QStringLiteral("an operation did not end"));
    }
}

// Answers the dialogs a long operation asks, as a user would: types the
// file's name into a file dialog and presses Return, says Yes (or OK) to a
// message box, leaves a progress dialog to run. chosen() runs once the file
// dialog has closed.
class Answerer : public QObject
{
public:
    QString path;
    std::function<void()> chosen;

    Answerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &Answerer::poll);
        m_timer.start(5);
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("benchAnswered").isValid() ||
            qobject_cast<QProgressDialog*>(modal))
            return;
        modal->setProperty("benchAnswered", true);
        if (qEnvironmentVariableIsSet("AMBRIX_BENCH_VERBOSE"))
            std::fprintf(stderr, "dialog: %s (%s)\n", qPrintable(modal->windowTitle()),
                         qPrintable(QTime::currentTime().toString(QStringLiteral("ss.zzz"))));
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (!b)
                die(QStringLiteral("unexpected message: ") + box->text());
            if (qEnvironmentVariableIsSet("AMBRIX_BENCH_VERBOSE"))
                std::fprintf(stderr, "  %s\n", qPrintable(box->text()));
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                die(QStringLiteral("a file dialog without a name box"));
            // The operation starts once the dialog has closed on the chosen name.
            if (chosen)
                connect(dialog, &QDialog::finished, this, chosen, Qt::SingleShotConnection);
            QPointer<QLineEdit> e(edit);
            const QString p = path;
            QMetaObject::invokeMethod(
                edit,
                [e, p] {
                    if (!e)
                        return;
                    e->setFocus();
                    e->setText(p);
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                    QCoreApplication::sendEvent(e, &press);
                    if (e)
                        QCoreApplication::sendEvent(e, &release);
                },
                Qt::QueuedConnection);
        }
    }
    QTimer m_timer;
};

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
        if (qEnvironmentVariableIsSet("AMBRIX_BENCH_VERBOSE") && now - m_last > 50000000)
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

QAction* menuAction(MainWindow* main, const char* name)
{
    auto* a = main->findChild<QAction*>(QLatin1String(name));
    if (!a || !a->isEnabled())
        die(QStringLiteral("menu entry missing or disabled: ") + QLatin1String(name));
    return a;
}

void clickSearch(Student_Search* w, const QString& first)
{
    w->findChild<QLineEdit*>(QStringLiteral("first_name"))->setText(first);
    w->findChild<QLineEdit*>(QStringLiteral("last_name"))->setText(QString());
    w->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    waitFor([w] { return !w->searching(); });
}

// The details view of the student with the 5 MB photo, until its photo shows.
void openBigCard(MainWindow* main)
{
    main->unloadWindow<Student_view>();
    main->openStudentDetails(StudentRef{2, QStringLiteral("Big Photo")});
    auto* view = main->findWindow<Student_view>();
    if (!view)
        die(QStringLiteral("the details view did not open"));
    waitFor([view] { return !view->photoPending(); });
}

// ---------------------------------------------------------------- anchors

// The search's query through the SQLite C API, every cell turned into text
// as a list would need it.
int searchAnchor(const QString& db, const QString& typed)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open ") + db);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        typed.isEmpty() ? QByteArray("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students "
                                     "WHERE First_Name IS NOT NULL AND Last_Name IS NOT NULL")
                        : QByteArray("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students "
                                     "WHERE First_Name LIKE ?1 AND Last_Name IS NOT NULL");
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    const QByteArray pattern = ('%' + typed + '%').toUtf8();
    if (!typed.isEmpty())
        sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    QVector<QStringList> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        cells << QString::number(sqlite3_column_int(st, 0));
        for (int c = 1; c < 5; ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c));
        rows.append(cells);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return int(rows.size());
}

// The photo's bytes through the C API, decoded to twice the shown size as
// the view decodes it.
QImage photoAnchor(const QString& db)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT photo FROM Students WHERE ID = 2", -1, &st, nullptr);
    QByteArray bytes;
    if (sqlite3_step(st) == SQLITE_ROW)
        bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize box(TwipsToPixels(1815) * 2, TwipsToPixels(2055) * 2);
    reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
    reader.setQuality(49);
    return reader.read();
}

// The e-mail addresses through the C API, a line each, written and flushed.
void emailAnchor(const QString& db, const QString& dest)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT email_address FROM students", -1, &st, nullptr);
    QByteArray lines;
    while (sqlite3_step(st) == SQLITE_ROW) {
        lines.append(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        lines.append("\r\n");
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    writeAndFlush(dest, lines);
}

// The records file's bytes read and written in 4 MB pieces and flushed: a
// copy that does what the backup does, without the engine.
void copyAnchor(const QString& source, const QString& dest)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const QString temp = dest + QStringLiteral(".tmp");
    const int outFd =
        ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || outFd < 0)
        die(QStringLiteral("cannot copy ") + source);
    QByteArray buffer(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0)
            die(QStringLiteral("cannot read ") + source);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(outFd, buffer.constData() + done, size_t(n - done));
            if (w <= 0)
                die(QStringLiteral("cannot write ") + temp);
            done += w;
        }
    }
    ::close(in);
    if (::fsync(outFd) != 0 || ::close(outFd) != 0 ||
        ::rename(QFile::encodeName(temp), QFile::encodeName(dest)) != 0)
        die(QStringLiteral("cannot write ") + dest);
}

// ---------------------------------------------------------------- figures

void generate(const QString& dir)
{
    for (const DataSet& d : dataSets()) {
        const QString path = storeIn(dir, d.name);
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        out << "generating " << d.name << "..." << Qt::endl;
        const double t = timeMs([&] { GenerateRecords(path, d.spec); });
        out << "  " << QString::number(t / 1000, 'f', 1) << " s, "
            << QString::number(QFileInfo(path).size() / 1e6, 'f', 0) << " MB" << Qt::endl;
    }
}

QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown processor");
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

QString importFolder(const QString& work)
{
    const QString folder = work + QStringLiteral("/import");
    QDir().mkpath(folder);
    return folder;
}

// A spreadsheet's 10,000 students as a CSV file, written once.
QString importCsv(const QString& work)
{
    const QString csv = importFolder(work) + QStringLiteral("/students.csv");
    if (QFileInfo::exists(csv))
        return csv;
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die(csv);
    f.write("First name,Last name,Date of birth,Address,Country,Telephone,E-mail,Comments\n");
    for (int i = 0; i < 10000; ++i)
        f.write(QStringLiteral("Name%1,Family%2,%3/%4/%5,\"%1 Harbour Road\nValletta\",Malta,+356 %1,"
                               "student%1@example.org,Likes wrecks\n")
                    .arg(i)
                    .arg(i % 977)
                    .arg(i % 28 + 1)
                    .arg(i % 12 + 1)
                    .arg(1950 + i % 60)
                    .toUtf8());
    return csv;
}

// Start-up to the main window showing the count. Measured before the main
// window of the other figures exists: each start makes its window the frame's.
Row startUpFigure(const QString& dir, int pairs)
{
    auto startUp = [&](const char* set) {
        useDataSet(dir, set);
        return timeMs([&] {
            auto* m = new MainWindow();
            m->show();
            QApplication::processEvents();
            delete m;
        });
    };
    Row r(QStringLiteral("Start-up to the main window with the count, 100,000 students"),
          QStringLiteral("empty records file"),
          runPairs(
              pairs, [&] { return startUp("main"); }, [&] { return startUp("empty"); }),
          1.5);
    useDataSet(dir, "main");
    return r;
}

void ratioFigures(const QString& dir, int pairs, MainWindow* main, const Row& startUp)
{
    std::vector<Row> rows;
    const QString mainDb = storeIn(dir, "main");
    const QString work = dir + QStringLiteral("/work");
    QDir().mkpath(work);
    useDataSet(dir, "main");

    // Search through the window: both boxes empty, and "an" in first names.
    auto* search = main->showWindow<Student_Search>();
    for (const QString& typed : {QString(), QStringLiteral("an")}) {
        clickSearch(search, typed);
        const int found = search->findChild<ListView*>(QStringLiteral("searchList"))->count();
        const QString figure = typed.isEmpty()
                                   ? QStringLiteral("Search, both boxes empty (%1 rows)").arg(found)
                                   : QStringLiteral("Search \"an\" in first names (%1 rows)").arg(found);
        auto product = [&] { return timeMs([&] { clickSearch(search, typed); }); };
        Row inProcess{figure, QStringLiteral("C API, in process"),
                      runPairs(pairs, product, [&] { return timeMs([&] { searchAnchor(mainDb, typed); }); }),
                      2, QStringLiteral("each cell made a text, as a list needs it")};
        rows.push_back(inProcess);
        const QString toolSql =
            typed.isEmpty()
                ? QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM "
                                 "Students WHERE First_Name IS NOT NULL AND Last_Name IS NOT NULL")
                : QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM "
                                 "Students WHERE First_Name LIKE '%an%' AND Last_Name IS NOT NULL");
        Row tool{
            figure, QStringLiteral("sqlite3 tool"),
            runPairs(pairs, product,
                     [&] {
                         return timeMs([&] { runCommand(QStringLiteral("sqlite3"), {mainDb, toolSql}); });
                     }),
            0, QStringLiteral("prints to nowhere and fills no list; goal set against the C API anchor")};
        rows.push_back(tool);
    }
    main->unloadWindow<Student_Search>();

    // Details view of the student with a 5 MB photo (ID 2), until the photo shows.
    {
        appState().CurrentId = 2;
        auto product = [&] { return timeMs([&] { openBigCard(main); }); };
        rows.push_back({QStringLiteral("Details view, 5 MB photo"), QStringLiteral("C API read and decode"),
                        runPairs(pairs, product,
                                 [&] {
                                     return timeMs([&] {
                                         if (photoAnchor(mainDb).isNull())
                                             die(QStringLiteral("the photo did not decode"));
                                     });
                                 }),
                        1.5});
        rows.push_back({QStringLiteral("Details view, 5 MB photo"), QStringLiteral("sqlite3 tool, read only"),
                        runPairs(pairs, product,
                                 [&] {
                                     return timeMs([&] {
                                         runCommand(
                                             QStringLiteral("sqlite3"),
                                             {mainDb, QStringLiteral("SELECT writefile('/dev/null', photo) "
                                                                     "FROM Students WHERE ID = 2")});
                                     });
                                 }),
                        0, QStringLiteral("goal set against the decoding anchor: this one does not decode")});
        main->unloadWindow<Student_view>();
    }

    // One student's course list with 1,000,000 and with 10,000 sign-offs.
    {
        ListView list;
        for (const char* column : {"Course Name", "Agency", "Instructor", "Date Signed Off"})
            list.addColumn(QLatin1String(column));
        auto courseList = [&](const char* set) {
            useDataSet(dir, set);
            appState().CurrentId = 1;
            // Short: fifty calls a figure.
            return timeMs([&] {
                       for (int i = 0; i < 50; ++i)
                           LoadStudentCourseList(&list, 1);
                   }) /
                   50;
        };
        rows.push_back(
            {QStringLiteral("Course list of 200 sign-offs, 1,000,000 in the file"),
             QStringLiteral("same with 10,000"),
             runPairs(
                 pairs, [&] { return courseList("signoffs1m"); }, [&] { return courseList("signoffs10k"); }),
             1.2});
        useDataSet(dir, "main");
    }

    // Courses-completed workbook, query to flushed file.
    const QDate from(2016, 1, 1), to(2025, 12, 31);
    const QString rangeText = ReportRangeText(from, to);
    {
        const int count = int(LoadSignOffs(from, to, kAllInstructors).size());
        rows.push_back(
            {QStringLiteral("Courses-completed workbook, %1 sign-offs").arg(count),
             QStringLiteral("Python XlsxWriter, same query, flushed"),
             runPairs(
                 pairs,
                 [&] {
                     return timeMs([&] {
                         WriteCoursesCompletedWorkbook(work + QStringLiteral("/ours.xlsx"), rangeText,
                                                       LoadSignOffs(from, to, kAllInstructors));
                     });
                 },
                 [&] {
                     return timeMs([&] {
                         runCommand(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral(AMBRIX_BENCH_DIR "/xlsxwriter_anchor.py"), mainDb,
                                     DateKey(from), DateKey(to), work + QStringLiteral("/theirs.xlsx")});
                     });
                 }),
             0.5, QStringLiteral("the anchor sets no column widths")});
    }

    // E-mail list of every student, flushed to disk by both.
    {
        auto product = [&] {
            return timeMs([&] {
                auto db = OpenRecordStore();
                const QStringList addresses = ReadEmailAddresses(*db);
                db.reset();
                WriteEmailList(work + QStringLiteral("/emails.txt"), addresses, nullptr);
            });
        };
        rows.push_back({QStringLiteral("E-mail list of 100,000 students"), QStringLiteral("C API, flushed"),
                        runPairs(pairs, product,
                                 [&] {
                                     return timeMs([&] {
                                         emailAnchor(mainDb, work + QStringLiteral("/emails-capi.txt"));
                                     });
                                 }),
                        2});
        rows.push_back(
            {QStringLiteral("E-mail list of 100,000 students"), QStringLiteral("sqlite3 tool, flushed"),
             runPairs(pairs, product,
                      [&] {
                          return timeMs([&] {
                              const QString dest = work + QStringLiteral("/emails-tool.txt");
                              runCommand(QStringLiteral("sqlite3"),
                                         {mainDb, QStringLiteral("SELECT email_address FROM students")},
                                         dest);
                              flushFile(dest);
                          });
                      }),
             0,
             QStringLiteral(
                 "writes the stored bytes as they are, no text made; goal set against the C API anchor")});
    }

    // Backup of the 500 MB records file, warm and cold.
    {
        useDataSet(dir, "backup500");
        const QString source = storeIn(dir, "backup500");
        const QString ours = work + QStringLiteral("/backup.mdb");
        const QString theirs = work + QStringLiteral("/backup-anchor.mdb");
        const QString size = QString::number(QFileInfo(source).size() / 1000000);
        for (const bool cold : {false, true}) {
            auto prepare = [&](const QString& dest) {
                QFile::remove(dest);
                if (cold)
                    dropCache(source);
            };
            auto product = [&] {
                prepare(ours);
                return timeMs([&] { BackupRecordStore(ours); });
            };
            const QString when = cold ? QStringLiteral("cold cache") : QStringLiteral("warm cache");
            rows.push_back({QStringLiteral("Backup of a %1 MB records file, %2").arg(size, when),
                            QStringLiteral("read, write, fsync"),
                            runPairs(pairs, product,
                                     [&] {
                                         prepare(theirs);
                                         return timeMs([&] { copyAnchor(source, theirs); });
                                     }),
                            1.5});
            rows.push_back(
                {QStringLiteral("Backup of a %1 MB records file, %2").arg(size, when),
                 QStringLiteral("cp, then fsync"),
                 runPairs(pairs, product,
                          [&] {
                              prepare(theirs);
                              return timeMs([&] {
                                  runCommand(QStringLiteral("cp"), {source, theirs});
                                  flushFile(theirs);
                              });
                          }),
                 0,
                 QStringLiteral(
                     "cp copies inside the kernel; goal set against the read, write, fsync anchor")});
        }
        QFile::remove(ours);
        QFile::remove(theirs);
        useDataSet(dir, "main");
    }

    // Import of a spreadsheet's 10,000 students into an empty records file;
    // the tool's import commits with synchronous=FULL, flushed as ours.
    {
        const QString folder = importFolder(work);
        const QString csv = importCsv(work);
        const QString ours = folder + DefaultDatabaseFileName();
        const QString theirs = folder + QStringLiteral("/anchor.db");
        const QString emptyStore = folder + QStringLiteral("/empty.mdb");
        QFile::remove(emptyStore);
        CreateRecordStore(emptyStore);
        auto product = [&] {
            QFile::remove(ours);
            CreateRecordStore(ours);
            appState().ProgramFolder = folder;
            return timeMs([&] {
                const ImportTable table = ReadImportFile(csv);
                ImportStudents(table, GuessImportMapping(table.headers), true);
            });
        };
        // The tool writes the same rows into a records file of our schema
        // (its index and ID check), through a staging table.
        rows.push_back(
            {QStringLiteral("Import of a 10,000-row CSV of students"),
             QStringLiteral("sqlite3 tool into the records file's table"),
             runPairs(pairs, product,
                      [&] {
                          QFile::remove(theirs);
                          QFile::copy(emptyStore, theirs);
                          return timeMs([&] {
                              runCommand(
                                  QStringLiteral("sqlite3"),
                                  {theirs, QStringLiteral(".import --csv %1 staging").arg(csv),
                                   QStringLiteral(
                                       "INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, "
                                       "Country, Telephone, Email_address, Comments, Medical, Insurance, photo) "
                                       "SELECT \"First name\", \"Last name\", \"Date of birth\", Address, "
                                       "Country, Telephone, \"E-mail\", Comments, 'False', 'False', x'' "
                                       "FROM staging"),
                                   QStringLiteral("DROP TABLE staging")});
                          });
                      }),
             3, QStringLiteral("the tool reads no dates and looks up no duplicates")});
        rows.push_back(
            {QStringLiteral("Import of a 10,000-row CSV of students"), QStringLiteral("sqlite3 tool .import"),
             runPairs(pairs, product,
                      [&] {
                          QFile::remove(theirs);
                          return timeMs([&] {
                              runCommand(QStringLiteral("sqlite3"),
                                         {QStringLiteral("-csv"), theirs,
                                          QStringLiteral(".import %1 Students").arg(csv)});
                          });
                      }),
             0,
             QStringLiteral("into a table of its own without index or ID check; goal set against the "
                            "anchor above")});
        QFile::remove(emptyStore);
        useDataSet(dir, "main");
    }

    rows.push_back(startUp);
    printRatioTable(rows);

    // Peak memory, each in a process of its own.
    out << "\n| peak memory | Ambrix | goal |\n|---|---|---|\n";
    for (const char* what : {"mem-search", "mem-export"}) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QLatin1String(what), dir});
        p.waitForFinished(-1);
        const double mb = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
        out << "| "
            << (qstrcmp(what, "mem-search") == 0 ? "search listing 100,000 students" : "workbook export")
            << " | " << QString::number(mb, 'f', 1) << " MB | < 150 MB "
            << (mb > 0 && mb < 150 ? "met" : "MISSED") << " |\n";
    }
    out.flush();
}

// ---------------------------------------------------------------- responsiveness

struct Operation
{
    QString name;
    const char* dataSet;
    // Starts the operation; it returns once the operation has ended (its own
    // dialogs answered), or the operation signals its end through done.
    std::function<void()> start;
    std::function<bool()> done;
    QString file;            // the name a file dialog is answered with
    bool fromChosen = false; // measured from the moment the file dialog closes
    std::function<void()> prepare = {};
};

void responsiveness(const QString& dir, MainWindow* main, int runs)
{
    const QString work = dir + QStringLiteral("/work");
    const QString backup = work + QStringLiteral("/responsive-backup.mdb");
    std::vector<Operation> ops;
    ops.push_back({QStringLiteral("Opening a card with a 5 MB photo"), "main",
                   [main] {
                       main->unloadWindow<Student_view>();
                       main->openStudentDetails(StudentRef{2, QStringLiteral("Big Photo")});
                   },
                   [main] {
                       auto* v = main->findWindow<Student_view>();
                       return v && !v->photoPending();
                   },
                   QString(), false});
    ops.push_back({QStringLiteral("Editing a card with a 5 MB photo"), "main",
                   [main] {
                       main->unloadWindow<Student_Input>();
                       main->openStudentEditor(StudentRef{2, QStringLiteral("Big Photo")});
                   },
                   [main] {
                       auto* w = main->findWindow<Student_Input>();
                       return w && !w->photoPending();
                   },
                   QString(), false});
    ops.push_back({QStringLiteral("Searching 100,000 students"), "main",
                   [main] {
                       auto* w = main->showWindow<Student_Search>();
                       w->findChild<QLineEdit*>(QStringLiteral("first_name"))->clear();
                       w->findChild<QLineEdit*>(QStringLiteral("last_name"))->clear();
                       w->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
                   },
                   [main] {
                       auto* w = main->findWindow<Student_Search>();
                       return w && !w->searching();
                   },
                   QString(), false});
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
         true});
    ops.push_back({QStringLiteral("E-mail list of 100,000 students"),
                   "main",
                   [main] { menuAction(main, "mnuEmail")->trigger(); },
                   {},
                   work + QStringLiteral("/responsive-emails.txt"),
                   true});
    ops.push_back({QStringLiteral("Backup of the 500 MB records file"),
                   "backup500",
                   [main] { menuAction(main, "mnuBackup")->trigger(); },
                   {},
                   backup,
                   true,
                   [backup] { QFile::remove(backup); }});
    ops.push_back({QStringLiteral("Restore of that backup"),
                   "backup500",
                   [main] { menuAction(main, "mnuRestore")->trigger(); },
                   {},
                   backup,
                   true});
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
                   true,
                   [importStore] {
                       QFile::remove(importStore);
                       CreateRecordStore(importStore);
                   }});

    out << "\n| operation (" << runs
        << " runs) | longest pause, worst run | median run | goal |\n|---|---|---|---|\n";
    for (const Operation& op : ops) {
        std::vector<double> gaps;
        for (int i = 0; i < runs; ++i) {
            useDataSet(dir, op.dataSet);
            if (op.prepare)
                op.prepare();
            else if (!op.file.isEmpty() && op.file != backup)
                QFile::remove(op.file);
            GapMeter meter;
            Answerer answerer;
            answerer.path = op.file;
            answerer.chosen = [&meter] {
                if (!meter.running())
                    meter.start();
            };
            if (!op.fromChosen)
                meter.start();
            op.start();
            if (op.done)
                waitFor(op.done);
            // What the operation left to the event loop (repainting a list
            // of a hundred thousand rows, say) belongs to it.
            QElapsedTimer tail;
            tail.start();
            waitFor([&] { return tail.elapsed() >= 200; });
            if (!meter.running())
                die(op.name + QStringLiteral(": no file was chosen"));
            gaps.push_back(meter.stop());
            if (op.fromChosen && op.file.endsWith(QLatin1String(".mdb")) && !QFileInfo::exists(op.file))
                die(op.name + QStringLiteral(": no backup was written"));
        }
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

int run(const QString& dir, int pairs)
{
    if (pairs < 9)
        pairs = 9;
    detectDropMethod();
    out << "Taken " << QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        << " UTC on " << QThread::idealThreadCount() << " cores (" << cpuModel() << "), "
        << QSysInfo::prettyProductName() << "; load average " << loadAverage() << " at the start. " << pairs
        << " pairs per figure, program and anchor in turn; ratio: median of the pairs' ratios; spread: "
           "lowest to highest. Cold cache: "
        << (g_drop == DropMethod::DropCaches
                ? "page cache dropped (/proc/sys/vm/drop_caches) before each run."
                : "the file's pages evicted with posix_fadvise(DONTNEED) before each "
                  "run (dropping the whole cache is not allowed here).")
        << "\n\n";
    out.flush();
    const Row startUp = startUpFigure(dir, pairs);
    useDataSet(dir, "main");
    auto* main = new MainWindow();
    main->resize(1280, 900);
    main->show();
    QApplication::processEvents();
    ratioFigures(dir, pairs, main, startUp);
    responsiveness(dir, main, 3);
    out << "\nTaken with load average " << loadAverage() << " at the end." << Qt::endl;
    delete main;
    return 0;
}

int memSearch(const QString& dir)
{
    useDataSet(dir, "main");
    auto* main = new MainWindow();
    main->show();
    clickSearch(main->showWindow<Student_Search>(), QString());
    out << QString::number(peakMemoryMb(), 'f', 1) << Qt::endl;
    return 0;
}

int memExport(const QString& dir)
{
    useDataSet(dir, "main");
    const QDate from(2016, 1, 1), to(2025, 12, 31);
    WriteCoursesCompletedWorkbook(dir + QStringLiteral("/work/mem.xlsx"), ReportRangeText(from, to),
                                  LoadSignOffs(from, to, kAllInstructors));
    out << QString::number(peakMemoryMb(), 'f', 1) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("generate")) {
        generate(args.at(2));
        return 0;
    }
    if (args.size() >= 3 && args.at(1) == QLatin1String("run"))
        return run(QFileInfo(args.at(2)).absoluteFilePath(), args.size() >= 4 ? args.at(3).toInt() : 15);
    if (args.size() >= 3 && args.at(1) == QLatin1String("responsive")) {
        useDataSet(args.at(2), "main");
        auto* main = new MainWindow();
        main->resize(1280, 900);
        main->show();
        responsiveness(QFileInfo(args.at(2)).absoluteFilePath(), main,
                       args.size() >= 4 ? args.at(3).toInt() : 3);
        delete main;
        return 0;
    }
    if (args.size() >= 3 && args.at(1) == QLatin1String("mem-search"))
        return memSearch(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("mem-export"))
        return memExport(args.at(2));
    std::fprintf(stderr, "usage: ambrix-bench generate DIR | run DIR [PAIRS] | responsive DIR [RUNS]\n");
    return 2;
}
