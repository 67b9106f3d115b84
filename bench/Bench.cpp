/*
 * Shared helpers of the benchmark: data-set paths, timing, subprocess runs, flushed writes,
 * page-cache emptying, paired measurement with its ratio table, and driving the program's windows
 * from code. Timers return milliseconds as doubles. runPairs alternates program and anchor calls,
 * and printRatioTable reduces each Row's Pairs to medians and spreads. detectDropMethod must run
 * before dropCache, because it sets the file-level flag that chooses between emptying the whole
 * cache and dropping one file's pages. Window helpers wait through waitFor, which keeps the event
 * loop turning so asynchronous searches and photo loads can finish.
 */
#include "Bench.h"

#include "app/MainWindow.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

QTextStream out(stdout);

void die(const QString& why)
{
    out << "benchmark failed: " << why << Qt::endl;
    std::exit(1);
}

// The path is dir/set followed directly by DefaultDatabaseFileName(). useDataSet sets those same
// two parts in the application state.
QString storeIn(const QString& dir, const char* set)
{
    return dir + QLatin1Char('/') + QLatin1String(set) + DefaultDatabaseFileName();
}

void useDataSet(const QString& dir, const char* set)
{
    appState().ProgramFolder = dir + QLatin1Char('/') + QLatin1String(set);
    appState().DatabaseFileName = DefaultDatabaseFileName();
}

QString workFolder(const QString& dir)
{
    const QString work = dir + QStringLiteral("/work");
    QDir().mkpath(work);
    return work;
}

QString importFolder(const QString& work)
{
    const QString folder = work + QStringLiteral("/import");
    QDir().mkpath(folder);
    return folder;
}

// An existing file is reused as is, so its contents are fixed by the first run.
QString importCsv(const QString& work)
{
    const QString csv = importFolder(work) + QStringLiteral("/students.csv");
    if (QFileInfo::exists(csv))
        return csv;
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die(csv);
    f.write("First name,Last name,Date of birth,Address,Country,Telephone,E-mail,Comments\n");
    // Row i gives the last name Family(i mod 977), day i mod 28 + 1, month i mod 12 + 1 and year
    // 1950 + i mod 60. The quoted address holds a newline, so the importer must handle multi-line
    // fields. For example, i = 1000 gives Family23, day 21, month 5, year 1990.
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

// The vector is taken by value, so sorting leaves the caller's copy alone. Empty input gives 0,
// and an even count averages the middle two: {1,2,3,4} gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void runCommand(const QString& program, const QStringList& args, const QString& stdoutFile)
{
    QProcess p;
    // Without a file, output goes to the null device, so it is neither shown nor buffered.
    p.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    p.start(program, args);
    // There is no timeout. A crash or a nonzero exit ends the run, reporting the command line and
    // its standard error.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        die(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QLatin1Char(' ') +
            QString::fromLocal8Bit(p.readAllStandardError()));
}

double timeCommand(const QString& program, const QStringList& args, const QString& stdoutFile)
{
    return timeMs([&] { runCommand(program, args, stdoutFile); });
}

// The file is opened read-only only to fsync pages already written.
void flushFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        die(QStringLiteral("cannot flush ") + path);
    ::close(fd);
}

// Short writes are resumed from where they stopped. fsync precedes the rename, so path names the
// new bytes only once they are on disk; O_TRUNC overwrites any leftover .tmp.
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

namespace {
// The whole cache when we may (root outside a container), else the file's own pages.
bool g_dropWholeCache = false;

// On Linux, writing 3 drops the page cache along with dentries and inodes. This succeeds only with
// permission to write the file.
bool dropWholeCache()
{
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    return f.open(QIODevice::WriteOnly) && f.write("3\n") == 2 && f.flush();
}
} // namespace

// sync first writes dirty pages back so they can be dropped. The outcome of this single attempt
// decides every later dropCache.
void detectDropMethod()
{
    ::sync();
    g_dropWholeCache = dropWholeCache();
}

bool canDropWholeCache()
{
    return g_dropWholeCache;
}

// Tries the whole cache when that was allowed. If the write now fails, it falls back to the single
// file.
void dropCache(const QString& path)
{
    if (g_dropWholeCache) {
        ::sync();
        if (dropWholeCache())
            return;
    }
    // fdatasync runs before the advice, because pages still dirty are not dropped by
    // POSIX_FADV_DONTNEED.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die(QStringLiteral("cannot open ") + path);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// ---------------------------------------------------------------- pairs and rows

Pairs runPairs(int pairs, const std::function<double()>& product, const std::function<double()>& anchor)
{
    // The warm-up round's results are discarded.
    product();
    anchor();
    Pairs p;
    for (int i = 0; i < pairs; ++i) {
        const double a = product();
        const double b = anchor();
        p.product.push_back(a);
        p.anchor.push_back(b);
        // A 30 ms product against a 20 ms anchor gives 1.5. An anchor of zero or less records 0
        // rather than dividing.
        p.ratio.push_back(b > 0 ? a / b : 0);
    }
    return p;
}

QString ms(double v)
{
    // Two decimals below 10 ms, one above: 3.456 prints "3.46 ms", 123.44 prints "123.4 ms".
    return QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms");
}

void printRatioTable(const std::vector<Row>& rows)
{
    out << "| figure | Ambrix | anchor | ratio | spread | goal |\n|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        const double ratio = median(r.pairs.ratio);
        // The spread is the lowest and highest single ratio, while the ratio column is their
        // median.
        const auto [lo, hi] = std::minmax_element(r.pairs.ratio.begin(), r.pairs.ratio.end());
        out << "| " << r.figure << " | " << ms(median(r.pairs.product)) << " | " << ms(median(r.pairs.anchor))
            << " (" << r.anchorName << ") | " << QString::number(ratio, 'f', 2) << "x | "
            << QString::number(*lo, 'f', 2) << "-" << QString::number(*hi, 'f', 2) << "x | ";
        // A goal is met when the median ratio is at most the goal. A goal of 0 prints a dash.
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

// VmHWM is given in kB, so "VmHWM: 204800 kB" gives 200. A missing file or line gives 0.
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

void waitFor(const std::function<bool()>& done)
{
    // Each pass runs a nested event loop for 2 ms, so timers, queued signals and repaints proceed
    // between checks. After 600000 ms, ten minutes, the run is ended.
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

QAction* menuAction(MainWindow* main, const char* name)
{
    // The action is found by object name; a disabled entry is treated like a missing one.
    auto* a = main->findChild<QAction*>(QLatin1String(name));
    if (!a || !a->isEnabled())
        die(QStringLiteral("menu entry missing or disabled: ") + QLatin1String(name));
    return a;
}

void startSearch(Student_Search* w, const QString& first)
{
    // Sets the first-name box, empties the last-name box and clicks the button; it returns without
    // waiting for results.
    w->findChild<QLineEdit*>(QStringLiteral("first_name"))->setText(first);
    w->findChild<QLineEdit*>(QStringLiteral("last_name"))->setText(QString());
    w->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
}

void clickSearch(Student_Search* w, const QString& first)
{
    startSearch(w, first);
    waitFor([w] { return !w->searching(); });
}

void startOpeningBigCard(MainWindow* main)
{
    // Unloading first means every open starts with no details view present.
    main->unloadWindow<Student_view>();
    main->openStudentDetails(StudentRef{2, QStringLiteral("Big Photo")});
}

bool bigCardShown(MainWindow* main)
{
    auto* view = main->findWindow<Student_view>();
    return view && !view->photoPending();
}

void openBigCard(MainWindow* main)
{
    startOpeningBigCard(main);
    // The view must exist as soon as openStudentDetails returns; only the photo may arrive later.
    auto* view = main->findWindow<Student_view>();
    if (!view)
        die(QStringLiteral("the details view did not open"));
    waitFor([view] { return !view->photoPending(); });
}
