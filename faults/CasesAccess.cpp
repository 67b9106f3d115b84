// The records file out of reach: a program folder the user may not write, and
// the file locked by another program. Every write must end in a clear message,
// change nothing, and leave the program running.

#include "Faults.h"
#include "Gui.h"

#include "app/MainWindow.h"
#include "maintenance/BackupRestore.h"
#include "reports/EmailExport.h"
#include "shell/Guard.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Name of the system account that FaultUser makes or reuses.
const char* const kFaultUser = "ambrix-faults";

// A message that tells the user why, not only the engine's words.
QString Unclear(const QString& text)
{
    // Empty means acceptable; a text ending, in any case, with one of these engine phrases is
    // flagged even with words in front, so "Save failed: disk I/O error" counts as unclear.
    static const QStringList bare = {QStringLiteral("attempt to write a readonly database"),
                                     QStringLiteral("unable to open database file"),
                                     QStringLiteral("disk I/O error")};
    for (const QString& b : bare)
        if (text.endsWith(b, Qt::CaseInsensitive))
            return QStringLiteral("only the engine's words: \"%1\"").arg(text);
    return {};
}

// The ordinary user that case 5 runs as, made when there is none.
std::optional<passwd> FaultUser(QString* why)
{
    // An existing account is reused; only when the lookup fails is useradd run, and the account is
    // looked up again whatever its exit code.
    if (passwd* pw = ::getpwnam(kFaultUser))
        return *pw;
    QString out;
    const int rc =
        RunProgram(QStringLiteral("useradd"),
                   {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                    QStringLiteral("/usr/sbin/nologin"), QLatin1String(kFaultUser)},
                   &out);
    if (passwd* pw = ::getpwnam(kFaultUser))
        return *pw;
    *why = QStringLiteral("no ordinary user to run as (useradd %1: %2)").arg(rc).arg(out.trimmed());
    return std::nullopt;
}

struct ReadOnlyVariant
{
    QString what;
    bool userOwns;  // the user owns folder and file (else root owns them)
    int folderMode; // the program folder's permissions
    int fileMode;   // the records file's
};

void ReadOnlyRound(CaseResult& r, const ReadOnlyVariant& v, const std::optional<passwd>& user)
{
    // The base directory is opened to 0755 so the ordinary user can reach the program folder
    // inside it.
    QTemporaryDir base;
    ::chmod(QFile::encodeName(base.path()).constData(), 0755);
    const QString folder = base.filePath(QStringLiteral("program"));
    QDir().mkpath(folder);
    const QString store = folder + DefaultDatabaseFileName();
    MakeRecordsFile(store, QStringLiteral("P"), 20, 1000, 10);
    const QString good = base.filePath(QStringLiteral("good.mdb"));
    // The restore source lies outside the program folder and is made world-readable, so the worker
    // can read it whichever user it runs as.
    MakeRecordsFile(good, QStringLiteral("G"), 30, 1000, 10);
    ::chmod(QFile::encodeName(good).constData(), 0644);
    ::chmod(QFile::encodeName(store).constData(), mode_t(v.fileMode));
    QStringList prefix;
    // Only when running as root: folder and records file go to the fault user or to root, and the
    // worker starts through setpriv with that user's real and effective ids and no supplementary
    // groups.
    if (user) {
        const uid_t uid = v.userOwns ? user->pw_uid : 0;
        const gid_t gid = v.userOwns ? user->pw_gid : 0;
        if (::chown(QFile::encodeName(store).constData(), uid, gid) != 0 ||
            ::chown(QFile::encodeName(folder).constData(), uid, gid) != 0) {
            r.add(QStringLiteral("%1: could not hand the folder to the user").arg(v.what));
            return;
        }
        prefix = {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(user->pw_uid),
                  QStringLiteral("--regid=%1").arg(user->pw_gid), QStringLiteral("--clear-groups")};
    }
    ::chmod(QFile::encodeName(folder).constData(), mode_t(v.folderMode));
    // Baseline taken once the folder's mode is set: the records file's digest and the folder's
    // listing, hidden and system entries included.
    const QByteArray before = FileDigest(store);
    const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    WorkerProcess w({QStringLiteral("readonly"), folder, good}, prefix);
    w.finish(300000);
    const QStringList lines = w.lines();
    int actions = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("action ")))
            continue;
        ++actions;
        // A line such as "action backup: text one | text two" gives the name backup and the texts
        // after the first colon.
        const QString name = line.mid(7).section(QLatin1Char(':'), 0, 0);
        const QString seen = line.section(QLatin1Char(':'), 1).trimmed();
        const QString what = QStringLiteral("%1, %2").arg(v.what, name);
        // The restore asks its question before it tries to write.
        QStringList texts = seen.split(QLatin1String(" | "));
        if (texts.size() > 1 && texts.first().startsWith(QLatin1String("Are you sure")))
            texts.removeFirst();
        QString problem;
        // Exactly one message must remain once a restore's question is dropped, and it must be
        // more than the engine's words; a clear one is noted with the temporary path shortened to
        // "...".
        if (seen.isEmpty() || texts.size() != 1 || seen.endsWith(QLatin1Char(']')))
            problem = QStringLiteral("%1: wanted one message, saw: %2")
                          .arg(what, seen.isEmpty() ? "nothing" : seen);
        else if (!Unclear(texts.first()).isEmpty())
            problem = QStringLiteral("%1: %2").arg(what, Unclear(texts.first()));
        else
            r.note(
                QStringLiteral("%1: \"%2\"").arg(name, QString(texts.first()).replace(base.path(), "...")));
        r.add(problem);
    }
    QString end;
    // Only the first failure in this order is reported: the worker printed finished after at least
    // one action, printed a reads line, left the records file's digest unchanged and added no file
    // to the folder.
    if (!lines.contains(QStringLiteral("finished")) || actions == 0)
        end = QStringLiteral("the program did not keep running (exit %1): %2")
                  .arg(w.exitCode())
                  .arg(lines.join(QLatin1String(" / ")).right(300));
    else if (std::none_of(lines.begin(), lines.end(),
                          [](const QString& l) { return l.startsWith("reads "); }))
        end = QStringLiteral("reading failed afterwards");
    else if (FileDigest(store) != before)
        end = QStringLiteral("the records file changed");
    else if (QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System) != filesBefore)
        end = QStringLiteral("files appeared in the program folder");
    r.add(end.isEmpty() ? QString() : v.what + QStringLiteral(": ") + end);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// True while another connection holds a lock that keeps readers out.
bool LockedAgainstReaders(const QString& store)
{
    // This connection sets no busy timeout, so a held lock returns SQLITE_BUSY at once; any other
    // outcome counts as not locked.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY;
}
} // namespace

CaseResult CaseReadOnlyFolder(const Options& o)
{
    CaseResult r;
    // Stays empty when not root; ReadOnlyRound then changes no ownership and runs the worker
    // directly.
    std::optional<passwd> user;
    if (::geteuid() == 0) {
        // Root writes wherever it likes: the worker runs as an ordinary user.
        QString why;
        user = FaultUser(&why);
        if (!user) {
            r.skipped = why;
            return r;
        }
    }
    const QList<ReadOnlyVariant> variants = {
        {QStringLiteral("folder read-only, records file writable"), true, 0555, 0644},
        {QStringLiteral("folder and records file another user's"), false, 0755, 0444},
    };
    const int rounds = Tries(o, 2, 1);
    // Each round runs both variants in turn, each in a fresh temporary directory.
    for (int i = 0; i < rounds; ++i)
        for (const ReadOnlyVariant& v : variants)
            ReadOnlyRound(r, v, user);
    return r;
}

CaseResult CaseLocked(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("L"), 30, 1000, 10);
    QTemporaryDir side;
    const QString good = side.filePath(QStringLiteral("good.mdb"));
    MakeRecordsFile(good, QStringLiteral("G"), 30, 1000, 10);
    auto main = StartMain();
    MainWindow* m = main.get();
    const QString backup = side.filePath(QStringLiteral("backup.mdb"));
    const QString list = side.filePath(QStringLiteral("emails.txt"));

    // whileLocked answers the dialogs an action raises up to and including the busy message,
    // whenFree answers them once the lock is gone, and run starts the action.
    struct Action
    {
        QString what;
        std::function<void(DialogDriver&)> whileLocked; // the dialogs up to the busy message
        std::function<void(DialogDriver&)> whenFree;
        std::function<void()> run;
    };
    auto none = [](DialogDriver&) {};
    auto ok = [](DialogDriver& d) { d.button(QMessageBox::Ok); };
    // Bumped on each save, so every added student gets a different card.
    int saved = 0;
    const QList<Action> actions = {
        {QStringLiteral("search"), ok, none,
         [m] { RunGuarded(m, [] { SearchStudents(QStringLiteral("a"), {}); }); }},
        {QStringLiteral("save a student"), ok, none,
         [m, &saved] {
             RunGuarded(m, [&saved] { AddStudent(CardFor(QStringLiteral("Lock"), ++saved), {}); });
         }},
        {QStringLiteral("backup"), [&](DialogDriver& d) { d.file(backup).button(QMessageBox::Ok); },
         [&](DialogDriver& d) { d.file(backup); }, [m] { BackupDatabase(m); }},
        {QStringLiteral("restore"),
         [&](DialogDriver& d) { d.file(good).button(QMessageBox::Yes).button(QMessageBox::Ok); },
         [&](DialogDriver& d) { d.file(good).button(QMessageBox::Yes); }, [m] { RestoreBackup(m); }},
        // Opening the records file reads its version, before any file is chosen.
        {QStringLiteral("e-mail list"), ok, [&](DialogDriver& d) { d.file(list).button(QMessageBox::Ok); },
         [m] { ExportEmailList(m); }},
    };

    const int rounds = Tries(o, 3, 1);
    for (int round = 0; round < rounds; ++round) {
        for (const Action& a : actions) {
            const QString what = QStringLiteral("%1, round %2").arg(a.what).arg(round + 1);
            // The tool waits for a lock that someone else holds for a moment
            // instead of giving up at once.
            QProcess holder;
            // The shell's .timeout lets it wait up to 5000 ms for a lock held elsewhere; BEGIN
            // EXCLUSIVE, sent on its standard input, takes the lock on the store.
            holder.start(QStringLiteral("sqlite3"),
                         {QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), pf.store()});
            if (!holder.waitForStarted()) {
                r.skipped = QStringLiteral("the sqlite3 tool is not installed");
                return r;
            }
            holder.write("BEGIN EXCLUSIVE;\n");
            holder.waitForBytesWritten();
            QElapsedTimer wait;
            wait.start();
            bool locked = false;
            // Polls every 10 ms for up to 10 s; an action is tried only once a read-only
            // connection is refused.
            while (!(locked = LockedAgainstReaders(pf.store())) && wait.elapsed() < 10000)
                QThread::msleep(10);
            if (!locked) {
                r.add(QStringLiteral("%1: the sqlite3 tool did not get its lock").arg(what));
                continue;
            }

            QElapsedTimer t;
            t.start();
            // Only the locked run is timed; the lock is released right after, before the action is
            // tried again.
            const Seen busy = Drive(a.whileLocked, a.run);
            const qint64 ms = t.elapsed();
            holder.write("ROLLBACK;\n.quit\n");
            holder.waitForBytesWritten();
            holder.closeWriteChannel();
            holder.waitForFinished(10000);

            QString problem;
            // The last text seen must mention busy, in any case, with no other trouble; a busy
            // message that took over 10 s also fails.
            if (!busy.trouble.isEmpty() || busy.texts.isEmpty() ||
                !busy.texts.last().contains(QLatin1String("busy"), Qt::CaseInsensitive))
                problem = QStringLiteral("%1: no busy message while locked: %2").arg(what, busy.joined());
            else if (ms > 10000)
                problem = QStringLiteral("%1: the busy message took %2 s").arg(what).arg(ms / 1000.0);
            if (problem.isEmpty()) {
                // Only an action that passed while locked is run again without the lock, and must
                // then raise no trouble.
                const Seen free = Drive(a.whenFree, a.run);
                if (!free.trouble.isEmpty())
                    problem =
                        QStringLiteral("%1: failed once the lock was gone: %2").arg(what, free.joined());
            }
            if (problem.isEmpty() && Integrity(pf.store()) != QLatin1String("ok"))
                problem = QStringLiteral("%1: integrity check failed").arg(what);
            r.add(problem);
            // Only the first round's messages are noted, with times such as 1234 ms printed as 1.2
            // s.
            if (round == 0 && problem.isEmpty())
                r.note(QStringLiteral("%1 after %2 s: \"%3\"")
                           .arg(a.what)
                           .arg(ms / 1000.0, 0, 'f', 1)
                           .arg(busy.texts.last()));
        }
    }
    return r;
}
