// The benchmark: each figure of the program beside an anchor measured in the
// same run, medians of several runs, and the ratio.
//
//   ambrix-bench generate DIR      make the data sets (once; skipped when present)
//   ambrix-bench run DIR [RUNS]    measure and print the table
#include "Generator.h"
#include "app/MainWindow.h"
#include "maintenance/StoreCopy.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "reports/StudentImport.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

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

double medianMs(int runs, const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(timeMs(f));
    return median(v);
}

// Runs a command, its standard output to a file (or nowhere); fails loudly.
void runCommand(const QString& program, const QStringList& args, const QString& stdoutFile = QString())
{
    QProcess p;
    p.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        out << "command failed: " << program << ' ' << args.join(QLatin1Char(' ')) << '\n'
            << p.readAllStandardError() << Qt::endl;
        std::exit(1);
    }
}

struct Row
{
    QString figure;
    double product = 0;
    double anchor = 0;
    QString anchorName;
    double goal = 0;
    QString unit = QStringLiteral("ms");
};

void printTable(const std::vector<Row>& rows)
{
    out << "| figure | Ambrix | anchor | ratio | goal |\n|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        const double ratio = r.anchor > 0 ? r.product / r.anchor : 0;
        const bool met = r.unit == QLatin1String("MB") ? r.product < r.goal : ratio <= r.goal;
        out << "| " << r.figure << " | " << QString::number(r.product, 'f', 1) << ' ' << r.unit << " | ";
        if (r.anchor > 0)
            out << QString::number(r.anchor, 'f', 1) << ' ' << r.unit << " (" << r.anchorName << ") | "
                << QString::number(ratio, 'f', 2) << "x | ";
        else
            out << r.anchorName << " | - | ";
        out << (r.unit == QLatin1String("MB") ? QStringLiteral("< %1 MB").arg(r.goal)
                                              : QStringLiteral("<= %1x").arg(r.goal))
            << (met ? " met" : " MISSED") << " |\n";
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

// ---------------------------------------------------------------- figures

int searchOnce(MainWindow* main, const QString& first)
{
    main->unloadWindow<Student_Search>();
    auto* w = main->showWindow<Student_Search>();
    w->findChild<QLineEdit*>(QStringLiteral("first_name"))->setText(first);
    w->findChild<QLineEdit*>(QStringLiteral("last_name"))->setText(QString());
    w->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    return w->findChild<ListView*>(QStringLiteral("searchList"))->count();
}

double sqliteMs(int runs, const QString& db, const QString& sql)
{
    return medianMs(runs, [&] { runCommand(QStringLiteral("sqlite3"), {db, sql}); });
}

void generate(const QString& dir)
{
    for (const DataSet& d : dataSets()) {
        const QString path = storeIn(dir, d.name);
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        out << "generating " << d.name << "..." << Qt::endl;
        const double ms = timeMs([&] { GenerateRecords(path, d.spec); });
        out << "  " << QString::number(ms / 1000, 'f', 1) << " s, "
            << QString::number(QFileInfo(path).size() / 1e6, 'f', 0) << " MB" << Qt::endl;
    }
}

int run(const QString& dir, int runs)
{
    std::vector<Row> rows;
    const QString mainDb = storeIn(dir, "main");
    useDataSet(dir, "main");
    auto* main = new MainWindow();
    main->resize(1280, 900);
    main->show();
    QApplication::processEvents();

    // Search, both boxes empty and "an" in first names.
    const QString searchSql = QStringLiteral(
        "SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students WHERE First_Name LIKE '%1' "
        "AND Last_Name LIKE '%'");
    for (const QString& typed : {QString(), QStringLiteral("an")}) {
        const int found = searchOnce(main, typed);
        Row r;
        r.figure = typed.isEmpty() ? QStringLiteral("Search, both boxes empty (%1 rows)").arg(found)
                                   : QStringLiteral("Search \"an\" in first names (%1 rows)").arg(found);
        r.product = medianMs(runs, [&] { searchOnce(main, typed); });
        r.anchor = sqliteMs(runs, mainDb, searchSql.arg(QStringLiteral("%") + typed + QStringLiteral("%")));
        r.anchorName = QStringLiteral("sqlite3 tool");
        r.goal = 2;
        rows.push_back(r);
    }
    main->unloadWindow<Student_Search>();

    // Details view of the student with a 5 MB photo (ID 2).
    {
        Row r;
        r.figure = QStringLiteral("Details view, 5 MB photo");
        appState().CurrentId = 2;
        appState().CurrentStudentName = QStringLiteral("Big Photo");
        r.product = medianMs(runs, [&] {
            main->openStudentDetails(StudentRef{2, QStringLiteral("Big Photo")});
        });
        main->unloadWindow<Student_view>();
        r.anchor = sqliteMs(
            runs, mainDb, QStringLiteral("SELECT writefile('/dev/null', photo) FROM Students WHERE ID = 2"));
        r.anchorName = QStringLiteral("sqlite3 tool");
        r.goal = 3;
        rows.push_back(r);
    }

    // One student's course list with 10,000 and with 1,000,000 sign-offs.
    {
        double ms[2];
        const char* sets[2] = {"signoffs10k", "signoffs1m"};
        for (int i = 0; i < 2; ++i) {
            useDataSet(dir, sets[i]);
            appState().CurrentId = 1;
            appState().CurrentStudentName = QStringLiteral("Focus Student");
            appState().EditingStudent = false;
            ListView list;
            for (const char* column : {"Course Name", "Agency", "Instructor", "Date Signed Off"})
                list.addColumn(QLatin1String(column));
            ms[i] = medianMs(runs * 5, [&] { LoadStudentCourseList(&list, 1); });
        }
        Row r;
        r.figure = QStringLiteral("Course list of 200 sign-offs, 1,000,000 in the file");
        r.product = ms[1];
        r.anchor = ms[0];
        r.anchorName = QStringLiteral("same with 10,000");
        r.goal = 1.2;
        rows.push_back(r);
        useDataSet(dir, "main");
    }

    // Courses-completed workbook, query to closed file.
    const QDate from(2016, 1, 1), to(2025, 12, 31);
    const QString rangeText = ReportRangeText(from, to);
    const QString work = dir + QStringLiteral("/work");
    QDir().mkpath(work);
    {
        const QVector<SignOffRow> sample = LoadSignOffs(from, to, kAllInstructors);
        // The anchor gets the same cells, written out before the clock starts.
        const QString tsv = work + QStringLiteral("/signoffs.tsv");
        QFile f(tsv);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const SignOffRow& r : sample)
            f.write((QStringList{r.dateKey, r.firstName + QLatin1Char(' ') + r.lastName, r.email, r.telephone,
                                 r.country, r.agency, r.course, r.instructor, r.agencyNo}
                         .join(QLatin1Char('\t')) +
                     QLatin1Char('\n'))
                        .toUtf8());
        f.close();
        Row r;
        r.figure = QStringLiteral("Courses-completed workbook, %1 sign-offs").arg(sample.size());
        r.product = medianMs(runs, [&] {
            WriteCoursesCompletedWorkbook(work + QStringLiteral("/ours.xlsx"), rangeText,
                                          LoadSignOffs(from, to, kAllInstructors));
        });
        r.anchor = medianMs(runs, [&] {
            runCommand(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(AMBRIX_BENCH_DIR "/xlsxwriter_anchor.py"), tsv,
                        work + QStringLiteral("/theirs.xlsx")});
        });
        r.anchorName = QStringLiteral("Python XlsxWriter");
        r.goal = 0.5;
        rows.push_back(r);
    }

    // E-mail list of every student.
    {
        Row r;
        r.figure = QStringLiteral("E-mail list of 100,000 students");
        r.product = medianMs(runs, [&] {
            auto db = OpenRecordStore();
            WriteEmailList(work + QStringLiteral("/emails.txt"), ReadEmailAddresses(*db), nullptr);
        });
        r.anchor = medianMs(runs, [&] {
            runCommand(QStringLiteral("sqlite3"),
                       {mainDb, QStringLiteral("SELECT email_address FROM students")},
                       work + QStringLiteral("/emails-anchor.txt"));
        });
        r.anchorName = QStringLiteral("sqlite3 tool");
        r.goal = 2;
        rows.push_back(r);
    }

    // Backup of a 500 MB records file.
    {
        useDataSet(dir, "backup500");
        const QString source = storeIn(dir, "backup500");
        Row r;
        r.figure = QStringLiteral("Backup of a %1 MB records file").arg(QFileInfo(source).size() / 1000000);
        r.product = medianMs(runs, [&] { BackupRecordStore(work + QStringLiteral("/backup.mdb")); });
        r.anchor = medianMs(runs, [&] {
            runCommand(QStringLiteral("cp"), {source, work + QStringLiteral("/backup-cp.mdb")});
        });
        r.anchorName = QStringLiteral("cp");
        r.goal = 1.5;
        rows.push_back(r);
        QFile::remove(work + QStringLiteral("/backup.mdb"));
        QFile::remove(work + QStringLiteral("/backup-cp.mdb"));
        useDataSet(dir, "main");
    }

    // Import of a spreadsheet's 10,000 students into an empty records file.
    {
        const QString folder = work + QStringLiteral("/import");
        QDir().mkpath(folder);
        const QString csv = folder + QStringLiteral("/students.csv");
        QFile f(csv);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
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
        f.close();
        const QString ours = folder + DefaultDatabaseFileName();
        const QString theirs = folder + QStringLiteral("/anchor.db");
        std::vector<double> product, anchor;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(ours);
            CreateRecordStore(ours);
            appState().ProgramFolder = folder;
            product.push_back(timeMs([&] {
                const ImportTable table = ReadImportFile(csv);
                ImportStudents(table, GuessImportMapping(table.headers), true);
            }));
            QFile::remove(theirs);
            anchor.push_back(timeMs([&] {
                runCommand(QStringLiteral("sqlite3"),
                           {QStringLiteral("-csv"), theirs, QStringLiteral(".import %1 Students").arg(csv)});
            }));
        }
        Row r;
        r.figure = QStringLiteral("Import of a 10,000-row CSV of students");
        r.product = median(product);
        r.anchor = median(anchor);
        r.anchorName = QStringLiteral("sqlite3 tool .import");
        r.goal = 3;
        rows.push_back(r);
        useDataSet(dir, "main");
    }

    // Start-up to the main window showing the count.
    {
        auto startUp = [&](const char* set) {
            useDataSet(dir, set);
            return medianMs(runs, [&] {
                auto* m = new MainWindow();
                m->show();
                QApplication::processEvents();
                delete m;
            });
        };
        delete main;
        Row r;
        r.figure = QStringLiteral("Start-up to the main window with the count, 100,000 students");
        r.product = startUp("main");
        r.anchor = startUp("empty");
        r.anchorName = QStringLiteral("empty records file");
        r.goal = 1.5;
        rows.push_back(r);
    }

    // Peak memory, each in a process of its own.
    for (const char* what : {"mem-search", "mem-export"}) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QLatin1String(what), dir});
        p.waitForFinished(-1);
        Row r;
        r.figure = qstrcmp(what, "mem-search") == 0
                       ? QStringLiteral("Peak memory: search listing 100,000 students")
                       : QStringLiteral("Peak memory: workbook export");
        r.product = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble();
        r.unit = QStringLiteral("MB");
        r.anchorName = QStringLiteral("-");
        r.goal = 150;
        rows.push_back(r);
    }

    printTable(rows);
    return 0;
}

int memSearch(const QString& dir)
{
    useDataSet(dir, "main");
    auto* main = new MainWindow();
    main->show();
    searchOnce(main, QString());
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
        return run(args.at(2), args.size() >= 4 ? args.at(3).toInt() : 5);
    if (args.size() >= 3 && args.at(1) == QLatin1String("mem-search"))
        return memSearch(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("mem-export"))
        return memExport(args.at(2));
    std::fprintf(stderr, "usage: ambrix-bench generate DIR | run DIR [RUNS]\n");
    return 2;
}
