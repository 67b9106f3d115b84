// Processes killed in the middle of their work: the records and the chosen
// files must hold the old or the new content, complete.

#include "Faults.h"
#include "Gui.h"

#include "maintenance/StoreCopy.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "store/AppState.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

namespace {
// Starts a looping worker, lets it run for a random while, kills it. True when
// the kill landed on a worker at work: it had started its loop and had not
// ended by itself. finished: how many operations it completed before.
bool KillAtRandom(const QStringList& workerArgs, int maxMs, int* finished, QStringList* lines = nullptr)
{
    // The worker is expected to print "ready" before its loop, then one line per completed
    // operation.
    WorkerProcess w(workerArgs);
    const bool ready = w.waitFor(QStringLiteral("ready"));
    // bounded(maxMs + 1) picks from 0 to maxMs inclusive, so a maxMs of 400 sleeps anywhere from 0
    // to 400 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(maxMs + 1));
    // This is checked before the kill, so a worker that had already ended on its own makes the
    // result false.
    const bool running = w.running();
    w.kill();
    const QStringList out = w.lines();
    if (lines)
        *lines = out;
    *finished += qMax(0, int(out.size()) - 1);
    return ready && running;
}

// A kill that hit no running operation tries nothing: it is left uncounted
// and said, so that a worker that fails at once cannot pass as a good run.
bool Landed(CaseResult& r, bool landed, const QString& what)
{
    // Only a note is made here, and add is not called, so the result's count of tries does not
    // change.
    if (!landed)
        r.note(QStringLiteral("%1: a worker was not at work when killed; not counted").arg(what));
    return landed;
}

// Shows that the kills land among the operations, not before the first.
void NoteFinished(CaseResult& r, const QString& what, int finished, int tries)
{
    // Shows the average to one decimal, so 230 finished over 100 tries reads as 2.3. qMax keeps a
    // tries count of zero from dividing by zero.
    r.note(QStringLiteral("%1: %2 operations finished per run before the kill, on average")
               .arg(what)
               .arg(double(finished) / qMax(1, tries), 0, 'f', 1));
}

// Returns the first problem found, prefixed with what, or an empty string when every check passes.
// The checks run in order: journal mode, integrity, orphans, then whether the rows match an
// allowed digest.
QString RecordsProblem(const QString& store, const QSet<QByteArray>& allowed, const QString& what)
{
    // Looked at before anything opens the file: opening may change its mode.
    const QString mode = JournalModeProblem(store);
    if (!mode.isEmpty())
        return QStringLiteral("%1: %2").arg(what, mode);
    const QString integrity = Integrity(store);
    // Any answer other than exactly "ok" is a problem, and only its first 200 characters go into
    // the message.
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("%1: integrity check: %2").arg(what, integrity.left(200));
    const QString orphans = OrphanProblem(store);
    if (!orphans.isEmpty())
        return QStringLiteral("%1: %2").arg(what, orphans);
    if (!allowed.contains(RecordsDigest(store)))
        return QStringLiteral("%1: rows are neither the old nor the new ones").arg(what);
    return {};
}

void NoteLeftovers(CaseResult& r, const QString& folder, const QString& what)
{
    // Leftover files are only noted, never counted as a failed try.
    const int n = Leftovers(folder).size();
    if (n > 0)
        r.note(QStringLiteral("%1 left %2 hidden temporary file(s) beside the target").arg(what).arg(n));
}

// The states a looping worker's records pass through, learnt by running the
// same steps on a copy of the same records, one state after each step.
class Replay
{
public:
    Replay(const QString& mode, const QString& pristine) : m_mode(mode)
    {
        // State 0 is the pristine records, copied into a temporary folder owned by this Replay.
        WriteAll(m_folder.path() + DefaultDatabaseFileName(), ReadAll(pristine));
        m_states << RecordsDigest(m_folder.path() + DefaultDatabaseFileName());
    }
    // The records after n steps.
    QByteArray after(int n)
    {
        // States are computed on demand and kept. Asking for step n runs KillStep for each missing
        // step in turn, so after(3) on a fresh Replay runs steps 0, 1 and 2 and then holds four
        // digests.
        if (n >= m_states.size()) {
            // UseProgramFolder points this process at the replay folder. Saving appState() first
            // and assigning it back afterwards keeps that switch from reaching the rest of the
            // case.
            const AppState saved = appState();
            UseProgramFolder(m_folder.path());
            while (n >= m_states.size()) {
                KillStep(m_mode, int(m_states.size()) - 1);
                m_states << RecordsDigest(m_folder.path() + DefaultDatabaseFileName());
            }
            appState() = saved;
        }
        return m_states.at(n);
    }

private:
    QString m_mode;
    QTemporaryDir m_folder;
    QVector<QByteArray> m_states;
};

// Kills a worker that changes the records step by step, from the same records
// each time. Every step it reported is in the records, and at most the one
// step after it besides: nothing committed is lost, nothing half done is kept.
void KillSteps(CaseResult& r, const QString& what, const QString& mode, int tries, int maxMs,
               const std::function<void(const QString&)>& seed)
{
    int finished = 0;
    ProgramFolder pf;
    seed(pf.store());
    const QByteArray pristine = ReadAll(pf.store());
    Replay replay(mode, pf.store());
    for (int i = 0; i < tries; ++i) {
        // Every try starts from the same pristine bytes, so the step count a worker reports maps
        // onto the one sequence that the replay holds.
        WriteAll(pf.store(), pristine);
        QStringList lines;
        if (!Landed(r, KillAtRandom({mode, pf.path()}, maxMs, &finished, &lines), what))
            continue;
        int done = 0;
        QString problem;
        // Lines starting with "error" make the try fail, with the last such line kept. Every other
        // line except "ready" counts as a completed step.
        for (const QString& line : std::as_const(lines)) {
            if (line.startsWith(QLatin1String("error")))
                problem = QStringLiteral("%1, try %2: a step failed: %3").arg(what).arg(i + 1).arg(line);
            else if (line != QLatin1String("ready"))
                ++done;
        }
        // The allowed states are exactly done steps applied, or one step more that committed but
        // was not yet reported. For example, "ready" plus five lines allows the digests after 5 or
        // 6 steps.
        if (problem.isEmpty())
            problem =
                RecordsProblem(pf.store(), {replay.after(done), replay.after(done + 1)},
                               QStringLiteral("%1, try %2 after %3 steps").arg(what).arg(i + 1).arg(done));
        r.add(problem);
    }
    NoteFinished(r, what, finished, tries);
}

void KillDelete(CaseResult& r, int tries)
{
    KillSteps(r, QStringLiteral("deleting students"), QStringLiteral("loop-delete"), tries, 400,
              [](const QString& store) { SeedRecords(store, QStringLiteral("D"), 400, 300, 1200); });
}

void KillSignOff(CaseResult& r, int tries)
{
    KillSteps(r, QStringLiteral("signing off"), QStringLiteral("loop-signoff"), tries, 400,
              [](const QString& store) { SeedRecords(store, QStringLiteral("C"), 7, 300, 100); });
}

// The list holds the old addresses or the new ones, whole; the records are
// not touched.
void KillEmail(CaseResult& r, int tries)
{
    // Each folder's list is first exported once to learn the bytes it gives. Each try then resets
    // the destination to an old list and kills a looping export that is given both folders.
    int finished = 0;
    QTemporaryDir a, b;
    MakeRecordsFile(a.path() + DefaultDatabaseFileName(), QStringLiteral("A"), 4000, 10);
    MakeRecordsFile(b.path() + DefaultDatabaseFileName(), QStringLiteral("B"), 3000, 10);
    const QByteArray recordsA = RecordsDigest(a.path() + DefaultDatabaseFileName());
    const QByteArray recordsB = RecordsDigest(b.path() + DefaultDatabaseFileName());
    QTemporaryDir side;
    const QString dest = side.filePath(QStringLiteral("emails.txt"));
    QSet<QByteArray> lists;
    for (const QTemporaryDir* d : {&a, &b}) {
        QString out;
        // Runs this program itself in one-shot worker mode once per folder; its printed output is
        // not looked at, only the file it writes.
        RunProgram(
            SelfPath(),
            {QStringLiteral("worker"), QStringLiteral("once"), d->path(), QStringLiteral("email"), dest},
            &out);
        lists << ReadAll(dest);
    }
    const QByteArray old = "old@example.org\r\n";
    lists << old;
    // If both exports gave the same bytes, or one matched the old list, the set holds fewer than
    // three members and the states cannot be told apart, so the case stops with one failure.
    if (lists.size() != 3) {
        r.add(QStringLiteral("e-mail list: the two records do not give two lists"));
        return;
    }
    for (int i = 0; i < tries; ++i) {
        WriteAll(dest, old);
        const QString what = QStringLiteral("e-mail list, try %1").arg(i + 1);
        if (!Landed(r,
                    KillAtRandom({QStringLiteral("loop-email"), a.path(), dest, a.path(), b.path()}, 300,
                                 &finished),
                    QStringLiteral("e-mail list")))
            continue;
        QString problem;
        // The file must match one of the three lists byte for byte; otherwise its size is
        // reported.
        if (!lists.contains(ReadAll(dest)))
            problem = QStringLiteral("%1: the list is neither an old nor a new one (%2 bytes)")
                          .arg(what)
                          .arg(ReadAll(dest).size());
        // The records of both folders must keep the rows they had before any kill.
        if (problem.isEmpty())
            problem = RecordsProblem(a.path() + DefaultDatabaseFileName(), {recordsA},
                                     what + QStringLiteral(", records"));
        if (problem.isEmpty())
            problem = RecordsProblem(b.path() + DefaultDatabaseFileName(), {recordsB},
                                     what + QStringLiteral(", records"));
        r.add(problem);
    }
    NoteLeftovers(r, side.path(), QStringLiteral("a killed e-mail export"));
    NoteFinished(r, QStringLiteral("e-mail list"), finished, tries);
}

// The engine's side files beside a file, those that exist.
QStringList SideFilesOf(const QString& path)
{
    QStringList found;
    // The names are returned without their folder, for example "b.mdb-wal", ready for the message
    // below.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            found << QFileInfo(path).fileName() + QLatin1String(suffix);
    return found;
}

// Restores from two backups in turn, one of them in write-ahead-log mode,
// killed at random. The records are one backup or the other, whole, and in
// rollback-journal mode; the backups are as they were, nothing written beside.
void KillRestore(CaseResult& r, int tries)
{
    int finished = 0;
    ProgramFolder pf;
    QTemporaryDir side;
    const QString a = side.filePath(QStringLiteral("a.mdb"));
    const QString b = side.filePath(QStringLiteral("b.mdb"));
    MakeRecordsFile(a, QStringLiteral("A"), 300, 4000, 200);
    MakeRecordsFile(b, QStringLiteral("B"), 150, 8000, 100);
    // The allowed digests are taken from the backups before b is switched to write-ahead-log mode.
    const QSet<QByteArray> allowed{RecordsDigest(a), RecordsDigest(b)};
    {
        // Switching back on the last close leaves the mode in the header
        // and no log beside.
        Database db(b);
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    // For b, the mode check must complain of write-ahead mode, while records restored from b must
    // pass that same check. A side file left beside b also stops the case.
    if (!SideFilesOf(b).isEmpty() || !JournalModeProblem(b).contains(QLatin1String("write-ahead"))) {
        r.add(QStringLiteral("restore: could not make a backup in write-ahead-log mode"));
        return;
    }
    // The file digests are taken after the switch, so later checks compare b in its
    // write-ahead-log state.
    const QByteArray fa = FileDigest(a), fb = FileDigest(b);
    // One restore runs in this process first, so the store holds a's records before any kill.
    Restore(a);
    for (int i = 0; i < tries; ++i) {
        if (!Landed(r, KillAtRandom({QStringLiteral("loop-restore"), pf.path(), a, b}, 700, &finished),
                    QStringLiteral("restore")))
            continue;
        const QString what = QStringLiteral("restore, try %1").arg(i + 1);
        QString problem = RecordsProblem(pf.store(), allowed, what);
        if (problem.isEmpty() && (FileDigest(a) != fa || FileDigest(b) != fb))
            problem = what + QStringLiteral(": a backup it read from changed");
        if (problem.isEmpty() && !(SideFilesOf(a) + SideFilesOf(b)).isEmpty())
            problem = what + QStringLiteral(": files appeared beside a backup: ") +
                      (SideFilesOf(a) + SideFilesOf(b)).join(QLatin1String(", "));
        r.add(problem);
    }
    // Counts every entry in the program folder, hidden and system ones included; only one entry,
    // the records file, is expected.
    const QStringList left =
        QDir(pf.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (left.size() > 1)
        r.note(
            QStringLiteral("killed restores left %1 entries beside the records file").arg(left.size() - 1));
    NoteFinished(r, QStringLiteral("restore"), finished, tries);
}

void KillBackup(CaseResult& r, int tries)
{
    int finished = 0;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("K"), 300, 4000, 100);
    const QByteArray records = RecordsDigest(pf.store());
    QTemporaryDir side;
    const QString dest = side.filePath(QStringLiteral("backup.mdb"));
    // The backup file starts as a small, different records file. After a kill it must be that old
    // file or a full copy of the store, and the store itself must keep its rows.
    MakeRecordsFile(dest, QStringLiteral("Old"), 10, 100);
    const QSet<QByteArray> allowed{RecordsDigest(dest), records};
    for (int i = 0; i < tries; ++i) {
        if (!Landed(r, KillAtRandom({QStringLiteral("loop-backup"), pf.path(), dest}, 400, &finished),
                    QStringLiteral("backup")))
            continue;
        const QString what = QStringLiteral("backup, try %1").arg(i + 1);
        QString problem = RecordsProblem(dest, allowed, what + QStringLiteral(", backup file"));
        if (problem.isEmpty())
            problem = RecordsProblem(pf.store(), {records}, what + QStringLiteral(", records"));
        r.add(problem);
    }
    NoteLeftovers(r, side.path(), QStringLiteral("a killed backup"));
    NoteFinished(r, QStringLiteral("backup"), finished, tries);
}

void KillWorkbook(CaseResult& r, int tries)
{
    int finished = 0;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("W"), 200, 100, 2500);
    const QByteArray records = RecordsDigest(pf.store());
    QTemporaryDir side;
    const QString dest = side.filePath(QStringLiteral("courses.xlsx"));
    // An initial workbook is written first, so every kill lands on a destination that already
    // holds a complete workbook.
    WriteCoursesCompletedWorkbook(dest, QStringLiteral("old"), {});
    for (int i = 0; i < tries; ++i) {
        if (!Landed(r, KillAtRandom({QStringLiteral("loop-workbook"), pf.path(), dest}, 800, &finished),
                    QStringLiteral("workbook")))
            continue;
        const QString what = QStringLiteral("workbook, try %1").arg(i + 1);
        // The workbook check runs first, and the records are checked only when it passes, so each
        // try reports at most one problem.
        QString problem = WorkbookProblem(dest);
        if (!problem.isEmpty())
            problem = what + QStringLiteral(": ") + problem;
        else
            problem = RecordsProblem(pf.store(), {records}, what + QStringLiteral(", records"));
        r.add(problem);
    }
    NoteLeftovers(r, side.path(), QStringLiteral("a killed export"));
    NoteFinished(r, QStringLiteral("workbook"), finished, tries);
}

// Checks one stored card: every field of one version, the photo of that version.
QString StoredCardProblem(qint32 id, const QString& tag, const QVector<QByteArray>& photos)
{
    const std::optional<StudentCard> card = LoadStudent(id);
    if (!card)
        return QStringLiteral("student %1 is missing").arg(id);
    if (!card->firstName.startsWith(tag))
        return QStringLiteral("student %1 has a foreign name %2").arg(id).arg(card->firstName);
    // The version is the number after the tag. Tag "Edit" with the name "Edit7" gives 7, which
    // selects photo 7 % 4 = 3.
    const int v = card->firstName.mid(tag.size()).toInt();
    QString problem = CardProblem(*card, tag, v);
    if (problem.isEmpty() && card->photo != photos.at(v % 4))
        problem = QStringLiteral("photo of %1 is not the one saved with it (%2 bytes)")
                      .arg(card->firstName)
                      .arg(card->photo.size());
    return problem.isEmpty() ? QString() : QStringLiteral("student %1: %2").arg(id).arg(problem);
}

void KillSave(CaseResult& r, int tries)
{
    int finished = 0;
    ProgramFolder pf;
    QTemporaryDir photoDir;
    QVector<QByteArray> photos;
    // Four distinct photos are kept in memory for comparison and also written to files for the
    // worker to read.
    for (int n = 0; n < 4; ++n) {
        photos << PhotoBytes(1000 + n, 150000 + 50000 * n);
        WriteAll(photoDir.filePath(QStringLiteral("photo%1").arg(n)), photos.last());
    }
    // This first student is checked as ID 1 with the tag "Edit" on every try.
    AddStudent(CardFor(QStringLiteral("Edit"), 0),
               ReadPhotoFile(photoDir.filePath(QStringLiteral("photo0"))));
    for (int i = 0; i < tries; ++i) {
        QStringList lines;
        if (!Landed(r,
                    KillAtRandom({QStringLiteral("loop-student"), pf.path(), photoDir.path()}, 400, &finished,
                                 &lines),
                    QStringLiteral("saving a student")))
            continue;
        const QString what = QStringLiteral("saving a student, try %1").arg(i + 1);
        const QString integrity = Integrity(pf.store());
        // A store that fails the integrity check skips the card checks for that try.
        if (integrity != QLatin1String("ok")) {
            r.add(QStringLiteral("%1: integrity check: %2").arg(what, integrity.left(200)));
            continue;
        }
        QString problem = StoredCardProblem(1, QStringLiteral("Edit"), photos);
        // Every student reported as added is there, whole.
        QSet<qint32> reported;
        // The second space-separated field of each "added" line is the reported ID.
        for (const QString& line : std::as_const(lines))
            if (line.startsWith(QLatin1String("added ")))
                reported.insert(line.section(QLatin1Char(' '), 1, 1).toInt());
        for (qint32 id : std::as_const(reported))
            if (problem.isEmpty())
                problem = StoredCardProblem(id, QStringLiteral("Add"), photos);
        // An add that committed just before the kill may not have been
        // reported; it must still be whole.
        if (problem.isEmpty()) {
            auto db = OpenRecordStore();
            // This is the highest ID in Students. When it is above 1 and was not reported in this
            // try, it is checked too; for example, reported IDs 2 and 3 with a maximum of 4 means
            // student 4 is checked.
            const qint32 last =
                qint32(db->scalar(QStringLiteral("SELECT max(ID) FROM Students")).toLongLong());
            if (last > 1 && !reported.contains(last))
                problem = StoredCardProblem(last, QStringLiteral("Add"), photos);
        }
        r.add(problem.isEmpty() ? QString() : what + QStringLiteral(": ") + problem);
    }
    NoteFinished(r, QStringLiteral("saving a student"), finished, tries);
}
} // namespace

CaseResult CaseKilled(const Options& o)
{
    // The same number of tries goes to each of the seven kill cases, all of them adding to one
    // result.
    const int tries = Tries(o, 100, 5);
    CaseResult r;
    KillRestore(r, tries);
    KillBackup(r, tries);
    KillWorkbook(r, tries);
    KillSave(r, tries);
    KillDelete(r, tries);
    KillSignOff(r, tries);
    KillEmail(r, tries);
    return r;
}

// Kills a churn worker until it leaves a non-empty journal beside the store, then restores a
// backup over it. The restore must give the backup's rows and leave no journal with content.
CaseResult CaseJournalRestore(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("J"), 300, 4000, 50);
    QTemporaryDir side;
    const QString backup = side.filePath(QStringLiteral("backup.mdb"));
    MakeRecordsFile(backup, QStringLiteral("B"), 120, 3000, 80);
    const QByteArray wanted = RecordsDigest(backup);
    const QString journal = pf.store() + QStringLiteral("-journal");
    const int tries = Tries(o, 20, 3);
    for (int i = 0; i < tries; ++i) {
        const QString what = QStringLiteral("try %1").arg(i + 1);
        // Put the records back to a size worth journalling, then kill a large
        // write until it leaves its journal behind.
        SeedRecords(pf.store(), QStringLiteral("J"), 300, 4000);
        bool journalLeft = false;
        // Up to 40 kills per try. A missing journal file reports size 0, so only a journal with
        // content ends the loop.
        for (int attempt = 0; attempt < 40 && !journalLeft; ++attempt) {
            int churned = 0;
            KillAtRandom({QStringLiteral("churn"), pf.path()}, 300, &churned);
            journalLeft = QFileInfo(journal).size() > 0;
        }
        if (!journalLeft) {
            r.note(QStringLiteral("a kill left no journal in 40 attempts"));
            continue;
        }
        // What the restore command does once the file is chosen and confirmed.
        QString problem;
        try {
            // A StoreError's code and message become the problem, and the records check is then
            // skipped.
            Restore(backup);
        } catch (const StoreError& e) {
            problem = QStringLiteral("restore failed: Error %1: %2").arg(e.code()).arg(e.message());
        }
        if (problem.isEmpty())
            problem = RecordsProblem(pf.store(), {wanted}, QStringLiteral("after the restore"));
        if (problem.isEmpty() && QFileInfo(journal).size() > 0)
            problem = QStringLiteral("a journal is still beside the restored records");
        r.add(problem.isEmpty() ? QString() : what + QStringLiteral(": ") + problem);
    }
    return r;
}

// Runs an adder and a backupper on the same folder at the same time. Every reported save must load
// with the right fields, every reported backup must pass the integrity check, and a refusal counts
// only with a message.
CaseResult CaseTwoCopies(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("T"), 50, 2000);
    QTemporaryDir side;
    const int students = Tries(o, 1000, 150);
    const int backups = Tries(o, 20, 5);
    WorkerProcess adder({QStringLiteral("adder"), pf.path(), QString::number(students)});
    // The backupper starts only after waitFor has seen "saved" from the adder, so the two workers
    // overlap.
    adder.waitFor(QStringLiteral("saved"));
    WorkerProcess backupper({QStringLiteral("backupper"), pf.path(), side.path(), QString::number(backups),
                             QStringLiteral("150")});
    adder.finish(600000);
    backupper.finish(600000);

    int refused = 0;
    for (const QString& line : adder.lines()) {
        if (line.startsWith(QLatin1String("saved "))) {
            // A saved line reads "saved <id> <version>"; the version selects which fields
            // CardProblem expects.
            const qint32 id = line.section(QLatin1Char(' '), 1, 1).toInt();
            const int v = line.section(QLatin1Char(' '), 2, 2).toInt();
            const std::optional<StudentCard> card = LoadStudent(id);
            // Each saved line adds one try, empty when the card is whole.
            r.add(!card ? QStringLiteral("student %1 reported as saved is missing").arg(id)
                        : CardProblem(*card, QStringLiteral("Copy"), v));
        } else if (line.startsWith(QLatin1String("failed "))) {
            ++refused;
            r.note(QStringLiteral("a save refused: %1").arg(line.section(QLatin1Char(':'), 1).trimmed()));
        }
    }
    for (const QString& line : backupper.lines()) {
        if (line.startsWith(QLatin1String("backup "))) {
            const QString path = line.mid(7);
            const QString integrity = Integrity(path);
            r.add(integrity == QLatin1String("ok")
                      ? QString()
                      : QStringLiteral("backup %1: %2").arg(path, integrity.left(200)));
        } else if (line.startsWith(QLatin1String("failed "))) {
            ++refused;
            r.note(QStringLiteral("a backup refused: %1").arg(line.section(QLatin1Char(':'), 1).trimmed()));
        }
    }
    if (refused > 0)
        r.notes.prepend(
            QStringLiteral("%1 of %2 actions refused with a message").arg(refused).arg(students + backups));
    // Each saved or backup line added one try. Together with the refusals, the total must reach
    // students plus backups, for example 150 + 5 = 155, or some actions were never reported.
    if (r.tried + refused < students + backups)
        r.add(QStringLiteral("the workers reported only %1 of %2 actions")
                  .arg(r.tried + refused)
                  .arg(students + backups));
    return r;
}
