#pragma once
// What every figure of the benchmark shares: the data sets' places, timing
// in pairs, the table's rows, and the waits and checks of a measurement.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

class MainWindow;
class QAction;
class Student_Search;

extern QTextStream out;

[[noreturn]] void die(const QString& why);

// The records file of one data set below dir, and pointing the program at it.
QString storeIn(const QString& dir, const char* set);
void useDataSet(const QString& dir, const char* set);
// Where the figures write their files, made on first use.
QString workFolder(const QString& dir);
QString importFolder(const QString& work);
// A spreadsheet's 10,000 students as a CSV file, written once.
QString importCsv(const QString& work);

double median(std::vector<double> v);
// Milliseconds of one call.
double timeMs(const std::function<void()>& f);

// Runs a command, its standard output to a file (or nowhere); fails loudly.
void runCommand(const QString& program, const QStringList& args, const QString& stdoutFile = QString());
// Times a command as an anchor.
double timeCommand(const QString& program, const QStringList& args, const QString& stdoutFile = QString());
// What the program's writers do before a file takes its name.
void flushFile(const QString& path);
void writeAndFlush(const QString& path, const QByteArray& bytes);

// Cold figures: how the page cache is emptied is settled once at the start.
void detectDropMethod();
bool canDropWholeCache();
void dropCache(const QString& path);

struct Pairs
{
    std::vector<double> product, anchor, ratio;
};

// Program and anchor in turn; each call returns its own milliseconds, so
// that what it must prepare (emptying a cache, removing the last copy) stays
// outside the figure. One unmeasured round first warms both.
Pairs runPairs(int pairs, const std::function<double()>& product, const std::function<double()>& anchor);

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

QString ms(double v);
void printRatioTable(const std::vector<Row>& rows);

// Peak resident memory of this process, in MB.
double peakMemoryMb();

// Waits, with the event loop running, until done() holds.
void waitFor(const std::function<bool()>& done);

// The windows, as a user drives them.
QAction* menuAction(MainWindow* main, const char* name);
void startSearch(Student_Search* w, const QString& first);
void clickSearch(Student_Search* w, const QString& first);
// The details view of the student with the 5 MB photo (ID 2).
void startOpeningBigCard(MainWindow* main);
bool bigCardShown(MainWindow* main);
void openBigCard(MainWindow* main);
