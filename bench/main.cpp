// The benchmark: each figure of the program beside an anchor that does the
// same work, run in turn (program, anchor, program, anchor ...) so that a
// change in the machine's load falls on both alike; the median of the pairs'
// ratios and their spread are printed. Then the responsiveness of the real
// windows: the longest pause of the event loop while each long operation runs.
//
//   ambrix-bench generate DIR      make the data sets (once; skipped when present)
//   ambrix-bench run DIR [PAIRS]   measure and print the tables (at least 9 pairs)
#include "Figures.h"
#include "Generator.h"

#include "app/MainWindow.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "students/Student_Search.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Returns exit code 2; mem-search and mem-export, which main also accepts, are left out because
// memoryFigures starts them itself.
int usage()
{
    std::fprintf(stderr, "usage: ambrix-bench generate DIR | run DIR [PAIRS] | responsive DIR [RUNS]\n");
    return 2;
}

// Takes the text after the colon on the first model name line; an unreadable file or no such line
// gives the fallback.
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

void printHeader(int pairs)
{
    out << "Taken " << QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        << " UTC on " << QThread::idealThreadCount() << " cores (" << cpuModel() << "), "
        << QSysInfo::prettyProductName() << "; load average " << loadAverage() << " at the start. " << pairs
        << " pairs per figure, program and anchor in turn; ratio: median of the pairs' ratios; spread: "
           "lowest to highest. Cold cache: "
        << (canDropWholeCache() ? "page cache dropped (/proc/sys/vm/drop_caches) before each run."
                                : "the file's pages evicted with posix_fadvise(DONTNEED) before each "
                                  "run (dropping the whole cache is not allowed here).")
        << "\n\n";
    // Flushed so the header shows before the long measurements start.
    out.flush();
}

// The main data set is selected before the window is built; the caller owns the window and deletes
// it.
MainWindow* openMainWindow(const QString& dir)
{
    useDataSet(dir, "main");
    auto* main = new MainWindow();
    main->resize(1280, 900);
    main->show();
    return main;
}

int run(const QString& dir, int pairs)
{
    // At least 9 pairs: asking for 5 still runs 9.
    pairs = std::max(pairs, 9);
    // Must come before printHeader, whose cold-cache sentence asks canDropWholeCache.
    detectDropMethod();
    printHeader(pairs);
    // Start-up is measured before this process opens any window, yet its row is pushed last so it
    // closes the ratio table.
    const Row startUp = startUpFigure(dir, pairs);
    MainWindow* main = openMainWindow(dir);
    // Lets the shown window handle its pending events before the queries drive it.
    QApplication::processEvents();
    std::vector<Row> rows;
    queryFigures(dir, pairs, main, rows);
    writerFigures(dir, pairs, rows);
    rows.push_back(startUp);
    printRatioTable(rows);
    // Memory is measured in child processes, so each peak reflects one operation, not everything
    // this run has done.
    memoryFigures(dir);
    responsiveness(dir, main, 3);
    out << "\nTaken with load average " << loadAverage() << " at the end." << Qt::endl;
    delete main;
    return 0;
}

} // namespace

// Each operation runs as this same program with its own command, and its standard output is read
// as megabytes; output that isn't a number parses as 0 and is reported MISSED, as is 150 or more.
void memoryFigures(const QString& dir)
{
    out << "\n| peak memory | Ambrix | goal |\n|---|---|---|\n";
    for (const char* what : {"mem-search", "mem-export"}) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QLatin1String(what), dir});
        // -1 waits with no time limit.
        p.waitForFinished(-1);
        const double mb = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
        out << "| "
            << (qstrcmp(what, "mem-search") == 0 ? "search listing 100,000 students" : "workbook export")
            << " | " << QString::number(mb, 'f', 1) << " MB | < 150 MB "
            << (mb > 0 && mb < 150 ? "met" : "MISSED") << " |\n";
    }
    out.flush();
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
    // The same ten-year range as the timed workbook figure, written into the data directory's work
    // folder.
    WriteCoursesCompletedWorkbook(dir + QStringLiteral("/work/mem.xlsx"), ReportRangeText(from, to),
                                  LoadSignOffs(from, to, kAllInstructors));
    out << QString::number(peakMemoryMb(), 'f', 1) << Qt::endl;
    return 0;
}

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    // Test mode points Qt's standard locations at test folders, so anything saved there stays out
    // of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    // Every command needs DIR, so fewer than three arguments is a usage error.
    if (args.size() < 3)
        return usage();
    if (command == QLatin1String("generate")) {
        GenerateDataSets(args.at(2));
        return 0;
    }
    if (command == QLatin1String("run"))
        return run(QFileInfo(args.at(2)).absoluteFilePath(), args.size() >= 4 ? args.at(3).toInt() : 15);
    if (command == QLatin1String("responsive")) {
        MainWindow* main = openMainWindow(args.at(2));
        responsiveness(QFileInfo(args.at(2)).absoluteFilePath(), main,
                       args.size() >= 4 ? args.at(3).toInt() : 3);
        delete main;
        return 0;
    }
    if (command == QLatin1String("mem-search"))
        return memSearch(args.at(2));
    if (command == QLatin1String("mem-export"))
        return memExport(args.at(2));
    return usage();
}
