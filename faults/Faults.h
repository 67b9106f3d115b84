#pragma once
// The fault suite: each case tries one kind of fault many times against the
// real records code and windows, and counts the tries in which the records or
// a chosen file were lost (damaged, half written, changed when they should not
// be) or the program misbehaved.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct Options
{
    bool quick = false;    // reduced counts, for CI
    int triesOverride = 0; // when set, replaces every case's count of tries
    QString fuzzer;        // path of the image header reader's fuzz target
};

// Picks the count of tries: full for the documented command, reduced for CI.
int Tries(const Options& o, int full, int quick);

class CaseResult
{
public:
    int tried = 0;
    int lost = 0;
    QString skipped; // why the case could not run here; empty when it ran
    QStringList notes;

    // Counts one try; a non-empty problem marks it lost.
    void add(const QString& problem);
    void note(const QString& text);
    QStringList problems() const { return m_problems; }

private:
    QStringList m_problems;
};

using CaseFunction = std::function<CaseResult(const Options&)>;

// ---------------------------------------------------------------- fixtures

// A program folder of its own with an empty records file, made the program's
// folder for this process.
class ProgramFolder
{
public:
    ProgramFolder();
    QString path() const { return m_dir.path(); }
    QString store() const;
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Makes folder the program's folder of this process (the worker side).
void UseProgramFolder(const QString& folder);

// Students named "<tag><n>", each with a photo of photoBytes pseudo-random
// bytes, plus an agency, a course, an instructor and signOffs sign-offs.
void SeedRecords(const QString& storePath, const QString& tag, int students, int photoBytes,
                 int signOffs = 0);
// A new records file at path with SeedRecords in it.
void MakeRecordsFile(const QString& path, const QString& tag, int students, int photoBytes, int signOffs = 0);

// "ok" when the file passes the engine's full integrity check; otherwise
// what the check or the open said. Opening rolls back a journal left behind.
QString Integrity(const QString& path);
// Empty when the file is in rollback-journal mode with no write-ahead log
// beside it, read from its header without opening it; else what was found.
QString JournalModeProblem(const QString& path);
// Empty when every sign-off points to a student, course and instructor that
// exist; else the first one that does not.
QString OrphanProblem(const QString& path);
// A digest of every row of the five tables, independent of page layout.
QByteArray RecordsDigest(const QString& path);
QByteArray FileDigest(const QString& path);
QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);
// Leftover temporary files that a killed writer leaves beside its target.
QStringList Leftovers(const QString& folder);

// A complete workbook: every member of the zip container reads back with a
// matching checksum. Empty when complete; else what is wrong.
QString WorkbookProblem(const QString& path);

// Bytes of photo number n: the same n always gives the same bytes.
QByteArray PhotoBytes(int n, int size);

// Runs a program to its end; returns its exit code (-1 when it did not start
// or crashed) and its combined output.
int RunProgram(const QString& program, const QStringList& args, QString* output, int timeoutMs = 600000);
// How many inputs a libFuzzer run really tried, from its closing line; 0 when
// it did not get that far.
int FuzzerRuns(const QString& output);
// Path of this program, for starting workers.
QString SelfPath();

// A worker: this program in worker mode, its output going to a file (a pipe
// that nobody reads would stall it, and the kills would all land there).
class WorkerProcess
{
public:
    // prefix: a program and its arguments to start the worker through (a
    // tracer, a change of user); empty to start it directly.
    explicit WorkerProcess(const QStringList& workerArgs, const QStringList& prefix = {});
    ~WorkerProcess();
    // Waits until a line starting with text has been printed.
    bool waitFor(const QString& text, int timeoutMs = 20000);
    void kill(); // SIGKILL, then wait for the end
    bool running() const;
    bool finish(int timeoutMs);
    QStringList lines() const;
    int exitCode() const;

private:
    QTemporaryDir m_dir;
    QProcess* m_process;
};

// ---------------------------------------------------------------- cases

CaseResult CaseKilled(const Options& o);         // 1
CaseResult CaseJournalRestore(const Options& o); // 2
CaseResult CaseBadRestore(const Options& o);     // 3
CaseResult CaseOtherSpelling(const Options& o);  // 4
CaseResult CaseReadOnlyFolder(const Options& o); // 5
CaseResult CaseLocked(const Options& o);         // 6
CaseResult CaseTwoCopies(const Options& o);      // 7
CaseResult CaseInjected(const Options& o);       // 8
CaseResult CasePhotoSizes(const Options& o);     // 9
CaseResult CaseSearchTexts(const Options& o);    // 10
CaseResult CaseImageHeaders(const Options& o);   // 11
CaseResult CaseExportNames(const Options& o);    // 12
CaseResult CaseTwoWriters(const Options& o);     // 13
CaseResult CasePhotoDecoder(const Options& o);   // 14
CaseResult CaseCraftedBackups(const Options& o); // 15
CaseResult CaseFinalNameRace(const Options& o);   // 16
CaseResult CaseMigrationKilled(const Options& o); // 17

// Worker sides of cases 16 and 17.
int SwapLinkWorker(const QString& dest, const QString& target, int seconds,
                   const std::function<void(const QString&)>& say);
int MigrateWorker(const std::function<void(const QString&)>& say);

// What the restore command does with a chosen backup: reads and checks it
// once, then (the question answered Yes) puts it in place. Throws when the
// backup is refused.
void Restore(const QString& source);

// Step i of a looping worker that changes the records ("loop-delete",
// "loop-signoff"), through the store functions the windows call; returns the
// line it reports. The same steps from the same records give the same rows,
// so the suite can replay them to learn each state the records pass through.
QString KillStep(const QString& mode, int i);

// The worker side: `ambrix-faults worker <mode> ...`.
int RunWorker(const QStringList& args);
