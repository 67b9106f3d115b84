// ambrix-faults: tries every fault case many times and prints one line per
// case, then a total. Exit status 1 when anything was lost.
//
//   ambrix-faults [--quick] [--tries=N] [--case=1,5,8] [--fuzzer=PATH]
//   ambrix-faults worker <mode> <program folder> [arguments]   (used by the cases)

#include "Faults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>

namespace {
// One entry of the run: the number is what --case matches, the title is padded into the report
// line, and run gets the parsed options.
struct Case
{
    int number;
    const char* title;
    CaseFunction run;
};

// Qt's warnings from the screenless platform would drown the report.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only critical and fatal messages reach stderr; warnings, info and debug output are dropped.
    // The handler is installed only while AMBRIX_FAULTS_VERBOSE is empty.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void print(const QString& line)
{
    // Flushed after every line, as the worker's own lines are, so a line that was printed has
    // really happened, even when stdout is a pipe.
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    // The windows run without a screen, as in the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    if (qEnvironmentVariableIsEmpty("AMBRIX_FAULTS_VERBOSE"))
        qInstallMessageHandler(QuietHandler);
    // Qt's own dialogs are widgets in this process, so the driver can find and answer them on the
    // offscreen platform.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    // With test mode on, these names decide which test locations the program's settings and
    // standard paths resolve to.
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    // Keeps the user's own settings out of reach.
    QStandardPaths::setTestModeEnabled(true);

    // The program name is dropped first. The worker form is dispatched before option parsing, so
    // its arguments never reach the usage check.
    QStringList args = QApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("worker"))
        return RunWorker(args.mid(1));

    Options options;
    QSet<int> only;
    // Any unknown argument prints usage and exits with 2. Numbers go through toInt, so "--tries=x"
    // gives 0, and "--case=a" adds 0, which no case matches. For example, "--case=1,5" runs only
    // cases 1 and 5.
    for (const QString& a : std::as_const(args)) {
        if (a == QLatin1String("--quick")) {
            options.quick = true;
        } else if (a.startsWith(QLatin1String("--tries="))) {
            options.triesOverride = a.mid(8).toInt();
        } else if (a.startsWith(QLatin1String("--fuzzer="))) {
            options.fuzzer = a.mid(9);
        } else if (a.startsWith(QLatin1String("--case="))) {
            for (const QString& n : a.mid(7).split(QLatin1Char(',')))
                only.insert(n.toInt());
        } else {
            print(
                QStringLiteral("usage: ambrix-faults [--quick] [--tries=N] [--case=1,5,8] [--fuzzer=PATH]"));
            return 2;
        }
    }

    const QList<Case> cases = {
        {1, "killed while writing", CaseKilled},
        {2, "write killed, then restore", CaseJournalRestore},
        {3, "restore from bad files", CaseBadRestore},
        {4, "records file or side files, other spellings", CaseOtherSpelling},
        {5, "program folder not writable", CaseReadOnlyFolder},
        {6, "records file locked by another program", CaseLocked},
        {7, "two copies at once", CaseTwoCopies},
        {8, "write failures injected", CaseInjected},
        {9, "photo files of awkward sizes", CasePhotoSizes},
        {10, "search texts", CaseSearchTexts},
        {11, "image headers under the fuzzer", CaseImageHeaders},
        {12, "exports of awkward names", CaseExportNames},
        {13, "two copies editing and deleting the same rows", CaseTwoWriters},
        {14, "photos through the decoder, mutated", CasePhotoDecoder},
        {15, "crafted backups restored", CaseCraftedBackups},
        {16, "a link swapped under the name being written", CaseFinalNameRace},
        {17, "killed while bringing records up to date", CaseMigrationKilled},
    };
    int tried = 0;
    int lost = 0;
    int skipped = 0;
    for (const Case& c : cases) {
        // An empty set means every case runs.
        if (!only.isEmpty() && !only.contains(c.number))
            continue;
        QElapsedTimer timer;
        timer.start();
        CaseResult r;
        // Only std::exception is caught; anything else thrown by a case ends the whole run.
        try {
            r = c.run(options);
        } catch (const std::exception& e) {
            // The suite's own set-up failed: count it, so that it is not missed.
            r.add(QStringLiteral("the case stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        }
        // The number is right-aligned in two places and the title left-aligned in 48, for example
        // "case  5 program folder not writable" followed by padding.
        const QString head = QStringLiteral("case %1 %2:").arg(c.number, 2).arg(QLatin1String(c.title), -48);
        // A skipped case adds nothing to the tried or lost totals.
        if (!r.skipped.isEmpty()) {
            ++skipped;
            print(QStringLiteral("%1 skipped: %2").arg(head, r.skipped));
            continue;
        }
        // Elapsed milliseconds are shown as seconds with one decimal, so 2345 ms prints as "2.3".
        print(QStringLiteral("%1 %2 tried, %3 lost (%4 s)")
                  .arg(head)
                  .arg(r.tried)
                  .arg(r.lost)
                  .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
        for (const QString& p : r.problems())
            print(QStringLiteral("      lost: ") + p);
        for (const QString& n : std::as_const(r.notes))
            print(QStringLiteral("      note: ") + n);
        tried += r.tried;
        lost += r.lost;
    }
    print(QStringLiteral("total: %1 tried, %2 lost%3")
              .arg(tried)
              .arg(lost)
              .arg(skipped ? QStringLiteral(", %1 case(s) skipped").arg(skipped) : QString()));
    // The exit status is 1 only when some case that ran lost something; skipped cases never change
    // it.
    return lost > 0 ? 1 : 0;
}
