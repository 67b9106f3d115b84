// Write failures injected by the tracer: each write and each flush to disk of
// an operation fails in turn, once with EIO and once with ENOSPC. Afterwards
// the records and the chosen file hold the old or the new content, complete.

#include "Faults.h"

#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

namespace {
// The calls counted, traced and failed: the two write calls and the two flushes to disk.
const QStringList kCalls = {QStringLiteral("write"), QStringLiteral("pwrite64"), QStringLiteral("fsync"),
                            QStringLiteral("fdatasync")};

// How many times each traced call happens in one run, per process or thread
// (the tracer counts them that way too); the most of any one of them.
QHash<QString, int> CountCalls(const QStringList& workerArgs)
{
    // The worker runs once under strace, following child processes and threads, with only kCalls
    // traced and strace's own messages suppressed.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log"));
    RunProgram(QStringLiteral("strace"),
               QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                           QStringLiteral("-e"), QStringLiteral("trace=") + kCalls.join(QLatin1Char(',')),
                           SelfPath(), QStringLiteral("worker")} +
                   workerArgs,
               nullptr);
    QHash<QString, int> perThread;
    // A line starts with the process or thread ID and the call name, optionally after "<... ".
    // Resumed halves are skipped, so a call split across interleaved lines counts once.
    static const QRegularExpression call(QStringLiteral("^(\\d+)\\s+(?:<\\.\\.\\. )?(\\w+)\\("));
    for (const QString& line : QString::fromLocal8Bit(ReadAll(log)).split(QLatin1Char('\n'))) {
        const auto m = call.match(line);
        if (m.hasMatch() && !line.contains(QLatin1String("resumed>")))
            ++perThread[m.captured(2) + QLatin1Char(' ') + m.captured(1)];
    }
    // The highest count over all processes and threads: 12 writes in one thread and 3 in another
    // give 12.
    QHash<QString, int> most;
    for (auto it = perThread.cbegin(); it != perThread.cend(); ++it) {
        const QString name = it.key().section(QLatin1Char(' '), 0, 0);
        most[name] = qMax(most.value(name), it.value());
    }
    return most;
}

// Which call numbers to fail: all of them, or an even spread in a quick run.
QList<int> Steps(int count, int most)
{
    // When the count fits within `most`, every call is failed in turn. A count of 0 gives no
    // steps.
    QList<int> steps;
    if (count <= most) {
        for (int k = 1; k <= count; ++k)
            steps << k;
        return steps;
    }
    // The spread always includes the first and last call. For count 100 and most 6 it gives 1, 20,
    // 40, 60, 80 and 100. qint64 keeps the product from overflowing, and qMax avoids division by
    // zero when most is 1.
    for (int i = 0; i < most; ++i)
        steps << 1 + int(qint64(i) * (count - 1) / qMax(1, most - 1));
    return steps;
}

// One worker operation under fault injection, with its target file and its check.
struct Operation
{
    QString name;
    QString dest;                    // the file the operation writes, besides the records
    std::function<QString()> verify; // empty when old or new content, complete
};
} // namespace

// Each operation first runs cleanly; then each chosen call of each kind fails once with EIO and
// once with ENOSPC. After every faulted run, the records and the operation's file must hold the
// old or the new content, complete.
CaseResult CaseInjected(const Options& o)
{
    CaseResult r;
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
        r.skipped = QStringLiteral("strace is not installed (scripts/install-deps.sh installs it)");
        return r;
    }
    ProgramFolder pf;
    // The records before any operation; only the restore may replace their rows.
    SeedRecords(pf.store(), QStringLiteral("I"), 30, 600, 40);
    const QByteArray pristine = ReadAll(pf.store());
    const QByteArray records = RecordsDigest(pf.store());
    QTemporaryDir side;
    const QString source = side.filePath(QStringLiteral("source.mdb"));
    // The restore's source, with rows different from the program's records, so old and new can be
    // told apart.
    MakeRecordsFile(source, QStringLiteral("New"), 20, 600, 10);
    const QByteArray restored = RecordsDigest(source);
    const QByteArray sourceBytes = FileDigest(source);

    const QString backup = side.filePath(QStringLiteral("backup.mdb"));
    // An earlier backup at the backup's destination, so a faulted backup can be seen to leave old
    // or new content.
    MakeRecordsFile(backup, QStringLiteral("Old"), 5, 100);
    const QByteArray oldBackup = ReadAll(backup);
    const QByteArray oldBackupDigest = RecordsDigest(backup);
    const QString list = side.filePath(QStringLiteral("emails.txt"));
    const QByteArray oldList = "old@example.org\r\n";
    const QString workbook = side.filePath(QStringLiteral("courses.xlsx"));

    // Integrity comes first, then the rows digest must be one of the allowed states.
    auto recordsAre = [&](const QSet<QByteArray>& allowed) -> QString {
        const QString integrity = Integrity(pf.store());
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("records: integrity check: %1").arg(integrity.left(200));
        if (!allowed.contains(RecordsDigest(pf.store())))
            return QStringLiteral("records hold neither the old nor the new rows");
        return {};
    };
    // Both are filled by the first clean run and read by reference when checks run later. While
    // oldWorkbook is empty, reset leaves the workbook alone.
    QByteArray newList;
    QByteArray oldWorkbook;
    const QList<Operation> operations = {
        {QStringLiteral("backup"), backup,
         [&]() -> QString {
             const QString integrity = Integrity(backup);
             if (integrity != QLatin1String("ok"))
                 return QStringLiteral("backup file: integrity check: %1").arg(integrity.left(200));
             const QByteArray d = RecordsDigest(backup);
             if (d != oldBackupDigest && d != records)
                 return QStringLiteral("backup file holds neither the old nor the new rows");
             return recordsAre({records});
         }},
        {QStringLiteral("restore"), source,
         [&]() -> QString {
             // The restore only reads its source; any change to it is a problem in itself.
             if (FileDigest(source) != sourceBytes)
                 return QStringLiteral("the restore changed the file it read");
             return recordsAre({records, restored});
         }},
        {QStringLiteral("email"), list,
         [&]() -> QString {
             const QByteArray now = ReadAll(list);
             if (now != oldList && now != newList)
                 return QStringLiteral("the e-mail list is neither the old nor the new one (%1 bytes)")
                     .arg(now.size());
             return recordsAre({records});
         }},
        {QStringLiteral("workbook"), workbook,
         [&]() -> QString {
             const QString problem = WorkbookProblem(workbook);
             return problem.isEmpty() ? recordsAre({records}) : problem;
         }},
    };
    // The journal is removed before the pristine bytes go back. A journal left by a faulted run
    // would otherwise be rolled back into them on the next open.
    auto reset = [&] {
        QFile::remove(pf.store() + QStringLiteral("-journal"));
        WriteAll(pf.store(), pristine);
        WriteAll(backup, oldBackup);
        WriteAll(list, oldList);
        if (!oldWorkbook.isEmpty())
            WriteAll(workbook, oldWorkbook);
    };

    const int most = Tries(o, 100000, 6);
    for (const Operation& op : operations) {
        // The worker's arguments: run once, in the program folder, this operation, onto this
        // destination.
        const QStringList args = {QStringLiteral("once"), pf.path(), op.name, op.dest};
        // A clean run first: it gives the new content and the calls to fail.
        reset();
        QString out;
        // A clean run must succeed. Otherwise there is no new content to compare against and no
        // reliable call count, so the operation is skipped.
        if (RunProgram(SelfPath(), QStringList{QStringLiteral("worker")} + args, &out) != 0) {
            r.add(QStringLiteral("%1 fails without any fault: %2").arg(op.name, out.trimmed()));
            continue;
        }
        if (op.name == QLatin1String("email"))
            newList = ReadAll(list);
        if (op.name == QLatin1String("workbook") && oldWorkbook.isEmpty())
            oldWorkbook = ReadAll(workbook);
        // The clean run changed the files, so they are reset before counting the calls.
        reset();
        const QHash<QString, int> counts = CountCalls(args);
        QStringList counted;
        for (const QString& call : kCalls)
            counted << QStringLiteral("%1 %2").arg(call).arg(counts.value(call));
        r.note(QStringLiteral("%1 makes %2 calls").arg(op.name, counted.join(QLatin1String(", "))));
        // A file renamed onto its name before its bytes reach the disk can be
        // found empty after a power failure.
        r.add(counts.value(QStringLiteral("fsync")) + counts.value(QStringLiteral("fdatasync")) > 0
                  ? QString()
                  : QStringLiteral("%1: the new file is never flushed to disk before it replaces the old one")
                        .arg(op.name));
        // Every chosen call number of every traced call kind is failed, once per error.
        for (const QString& call : kCalls) {
            for (int k : Steps(counts.value(call), most)) {
                for (const QString& error : {QStringLiteral("EIO"), QStringLiteral("ENOSPC")}) {
                    reset();
                    QTemporaryDir traceDir;
                    const QString trace = traceDir.filePath(QStringLiteral("trace"));
                    QString output;
                    // Only the k-th call of this kind is made to fail; the trace records whether
                    // the injection happened.
                    const int rc = RunProgram(
                        QStringLiteral("strace"),
                        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                                    QStringLiteral("-e"), QStringLiteral("trace=") + call,
                                    QStringLiteral("-e"),
                                    QStringLiteral("inject=%1:error=%2:when=%3").arg(call, error).arg(k),
                                    SelfPath(), QStringLiteral("worker")} +
                            args,
                        &output);
                    // A label such as "restore with fsync EIO #20" names the run in results and
                    // notes.
                    const QString what = QStringLiteral("%1 with %2 %3 #%4").arg(op.name, call, error).arg(k);
                    // A run that made fewer calls this time was not faulted:
                    // it tried nothing.
                    if (!ReadAll(trace).contains("(INJECTED)")) {
                        // Such a run is noted but adds no result, so it counts neither as passed
                        // nor as failed.
                        r.note(QStringLiteral("%1 %2: call #%3 was not reached in one run; not counted")
                                   .arg(op.name, call)
                                   .arg(k));
                        continue;
                    }
                    QString problem;
                    // Only exit codes 0 and 3 count as a normal end. Any other code is reported
                    // with the tail of the output, and verify does not run.
                    if (rc != 0 && rc != 3)
                        problem = QStringLiteral("%1: the program ended abnormally (%2): %3")
                                      .arg(what)
                                      .arg(rc)
                                      .arg(output.trimmed().right(200));
                    else if (const QString p = op.verify(); !p.isEmpty())
                        problem = QStringLiteral("%1: %2").arg(what, p);
                    // One result per faulted run, empty when the files passed verification.
                    r.add(problem);
                }
            }
        }
    }
    // The records go back to their seeded bytes after the last run.
    reset();
    return r;
}
