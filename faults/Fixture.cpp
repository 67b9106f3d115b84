/*
 * Builds and inspects the suite's fixtures: a private program folder with an empty records file,
 * seeded records with repeatable photo bytes, read-back checks on a records file (integrity,
 * journal mode, orphaned sign-offs, a row digest), and helpers that run other programs.
 * WorkerProcess starts this same program in worker mode, optionally through a prefix, and sends
 * its output to files in its own temporary folder. waitFor polls those files by rereading them,
 * and the destructor kills a worker that is still running. UseProgramFolder resets the shared
 * application state, so a ProgramFolder must exist before store calls that rely on that state.
 */
#include "Faults.h"

#include "store/AppState.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "students/StudentRecords.h"
#include "training/SignOffRecords.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

int Tries(const Options& o, int full, int quick)
{
    // A positive override wins over both counts; zero or a negative value leaves the quick flag to
    // choose. For example, quick with full 200 and quick 20 gives 20.
    if (o.triesOverride > 0)
        return o.triesOverride;
    return o.quick ? quick : full;
}

void CaseResult::add(const QString& problem)
{
    ++tried;
    // An empty problem is a clean try, so only tried grows.
    if (problem.isEmpty())
        return;
    // lost counts every failing try, even after the kept texts stop at five.
    ++lost;
    // The first few are enough to start mending.
    if (m_problems.size() < 5)
        m_problems << problem;
}

void CaseResult::note(const QString& text)
{
    // Each note is kept once, in first-seen order, so a message repeated on every try appears a
    // single time.
    if (!notes.contains(text))
        notes << text;
}

ProgramFolder::ProgramFolder()
{
    // The shared state is pointed at this folder first, so store calls made afterwards use it; the
    // file is then created at store().
    UseProgramFolder(m_dir.path());
    CreateRecordStore(store());
}

QString ProgramFolder::store() const
{
    return m_dir.path() + DefaultDatabaseFileName();
}

void UseProgramFolder(const QString& folder)
{
    AppState& s = appState();
    // The whole shared state is replaced with a default one first, so nothing an earlier case set
    // carries over; only the folder and file name are then filled in.
    s = AppState();
    s.ProgramFolder = folder;
    s.DatabaseFileName = DefaultDatabaseFileName();
}

QByteArray PhotoBytes(int n, int size)
{
    QByteArray b(size, Qt::Uninitialized);
    // The generator is seeded from n alone, so the same n and size always give the same bytes, and
    // a longer size extends the same sequence. This lets a check rebuild a photo without keeping
    // it.
    QRandomGenerator gen(quint32(n) * 2654435761u + 1);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

void SeedRecords(const QString& storePath, const QString& tag, int students, int photoBytes, int signOffs)
{
    Database db(storePath);
    // Everything below is committed together at the end by tx.commit().
    Transaction tx(db);
    {
        // The writer lives in its own block so it is gone before the agency, course and instructor
        // inserts run on the same connection.
        StudentRowWriter writer(db);
        for (int i = 1; i <= students; ++i) {
            const QString name = tag + QString::number(i);
            StudentCard card;
            card.firstName = name;
            card.lastName = name;
            card.dateOfBirth = QStringLiteral("19800305");
            card.address = QStringLiteral("%1 Harbour Road").arg(i);
            card.country = QStringLiteral("Malta");
            card.telephone = QStringLiteral("123");
            card.email = name.toLower() + QStringLiteral("@example.org");
            card.comments = QStringLiteral("Seeded as %1").arg(name);
            card.insurance = true;
            card.photo = PhotoBytes(i, photoBytes);
            // Student i gets photo i and a file name built from its name; for example, tag Kill
            // and i 3 give Kill3 and Kill3.jpg.
            writer.add(card, QStringLiteral("%1.jpg").arg(name));
        }
    }
    if (signOffs > 0) {
        db.exec(QStringLiteral("INSERT INTO Agencies (Name) VALUES (:Name)"),
                Params{{":Name", tag + QStringLiteral(" Agency")}});
        // Each new row's id is read straight after its insert and used as a foreign key in the
        // next insert.
        const qint32 agency = qint32(db.lastInsertId());
        db.exec(QStringLiteral("INSERT INTO Courses (Name, Agency) VALUES (:Name, :Agency)"),
                Params{{":Name", tag + QStringLiteral(" Open Water")}, {":Agency", agency}});
        const qint32 course = qint32(db.lastInsertId());
        db.exec(QStringLiteral("INSERT INTO Instructors (Instructor, Agency_No, Agency) "
                               "VALUES (:Instructor, '42', :Agency)"),
                Params{{":Instructor", tag + QStringLiteral(" Instructor")}, {":Agency", agency}});
        const qint32 instructor = qint32(db.lastInsertId());
        const QDate today = QDate::currentDate();
        SignOffRowWriter writer(db);
        for (int i = 0; i < signOffs; ++i) {
            // Dates cycle through today and the 19 days before it.
            const QDate d = today.addDays(-(i % 20));
            // Sign-offs go round student ids 1 to students: with 5 students, sign-off 7 gets 1 + 7
            // % 5 = 3. qMax keeps the modulo from dividing by zero when students is 0. The date
            // becomes an eight-digit yyyymmdd number.
            writer.add({1 + i % qMax(1, students), course, instructor,
                        qint64(d.year() * 10000 + d.month() * 100 + d.day())});
        }
    }
    tx.commit();
}

void MakeRecordsFile(const QString& path, const QString& tag, int students, int photoBytes, int signOffs)
{
    // Any old file at path is removed first, so the new store does not start from old rows.
    QFile::remove(path);
    CreateRecordStore(path);
    SeedRecords(path, tag, students, photoBytes, signOffs);
}

QString Integrity(const QString& path)
{
    try {
        Database db(path);
        // Each row of the check is one finding, and a healthy file yields the single line ok;
        // findings are joined into one string.
        Statement st(db, QStringLiteral("PRAGMA integrity_check"));
        QStringList lines;
        while (st.step())
            lines << st.text(0);
        return lines.join(QLatin1String("; "));
    } catch (const StoreError& e) {
        // Open and read failures come back as text rather than a throw, so a caller can count them
        // as a lost try.
        return QStringLiteral("Error %1: %2").arg(e.code()).arg(e.message());
    }
}

QString JournalModeProblem(const QString& path)
{
    QFile f(path);
    // An unreadable file is reported as a problem rather than passing.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the records file cannot be read");
    // A file shorter than 100 bytes skips the mode test below and is judged on the log alone.
    const QByteArray header = f.read(100);
    // Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for a
    // write-ahead log.
    if (header.size() == 100 && (header.at(18) != 1 || header.at(19) != 1))
        return QStringLiteral("the records file is left in write-ahead-log mode (%1, %2)")
            .arg(int(header.at(18)))
            .arg(int(header.at(19)));
    // A log with any bytes counts even when the header says rollback journal; a missing or empty
    // log has size 0 and passes.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return QStringLiteral("a write-ahead log is left beside the records file");
    return {};
}

QString OrphanProblem(const QString& path)
{
    try {
        Database db(path);
        // Left joins keep a sign-off whose student, course or instructor row is missing, with NULL
        // as that side's id; LIMIT 1 stops at the first such sign-off.
        Statement st(db, QStringLiteral("SELECT sc.ID, sc.Student_ID, sc.Course_ID, sc.Instructor_ID, "
                                        "s.ID IS NULL, c.ID IS NULL, i.ID IS NULL FROM Student_Courses AS sc "
                                        "LEFT JOIN Students AS s ON s.ID = sc.Student_ID "
                                        "LEFT JOIN Courses AS c ON c.ID = sc.Course_ID "
                                        "LEFT JOIN Instructors AS i ON i.ID = sc.Instructor_ID "
                                        "WHERE s.ID IS NULL OR c.ID IS NULL OR i.ID IS NULL LIMIT 1"));
        if (!st.step())
            return {};
        // The first missing side in the order student, course, instructor is named, and the
        // matching column (1, 2 or 3) gives its id. For example, a row whose student and course
        // are both gone reports only the student.
        const char* gone = st.integer(4) ? "student" : st.integer(5) ? "course" : "instructor";
        return QStringLiteral("sign-off %1 points to %2 %3, which is gone")
            .arg(st.integer(0))
            .arg(QLatin1String(gone))
            .arg(st.integer(st.integer(4)   ? 1
                            : st.integer(5) ? 2
                                            : 3));
    } catch (const StoreError& e) {
        return QStringLiteral("Error %1: %2").arg(e.code()).arg(e.message());
    }
}

QByteArray RecordsDigest(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    try {
        Database db(path);
        // Tables are taken in Schema's order, and each name is hashed before its rows, so a row
        // that moves to another table changes the digest.
        for (const QString& table : Schema::TableNames()) {
            hash.addData(table.toUtf8());
            // Ordering by ID makes the digest depend on row values, not on the order in which
            // pages hold them.
            Statement st(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID").arg(table));
            while (st.step()) {
                for (int i = 0; i < st.columnCount(); ++i) {
                    const QVariant v = st.value(i);
                    // Each value's type goes in with it, so a number 5 and a text 5 hash
                    // differently.
                    hash.addData(QByteArray::number(v.typeId()));
                    hash.addData(v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                     : v.toString().toUtf8());
                    // Unit and record separators end each value and each row, so values that run
                    // together (ab + c against a + bc) still differ.
                    hash.addData(QByteArrayView("\x1f", 1));
                }
                hash.addData(QByteArrayView("\x1e", 1));
            }
        }
    } catch (const StoreError& e) {
        // A file that cannot be read yields a non-hex string, which never equals a real digest.
        return "unreadable: " + e.message().toUtf8();
    }
    return hash.result().toHex();
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Success means every byte was written; the file is truncated first, so a short write leaves a
    // partial file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray FileDigest(const QString& path)
{
    QFile f(path);
    // The word missing cannot equal a hex digest, so an absent file never matches a present one.
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is read through the device rather than loaded whole first.
    hash.addData(&f);
    return hash.result().toHex();
}

QStringList Leftovers(const QString& folder)
{
    // Hidden and System are needed because the .part pattern starts with a dot; only the top level
    // of the folder is listed.
    return QDir(folder).entryList({QStringLiteral(".*.part"), QStringLiteral("*.new")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

int RunProgram(const QString& program, const QStringList& args, QString* output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program that never starts returns -1, with the error text as its output.
    if (!p.waitForStarted()) {
        if (output)
            *output = p.errorString();
        return -1;
    }
    // On timeout the program is killed and waited for. Its output so far is still read, and the
    // killed exit then gives -1.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString WorkbookProblem(const QString& path)
{
    if (!QFile::exists(path))
        return QStringLiteral("no file");
    // The standard library's zip reader checks every member's checksum.
    QString out;
    // The script exits 0 only when testzip finds no bad member and xl/workbook.xml is present;
    // otherwise it exits with a message, giving a nonzero code and that text in out. A missing
    // python3 gives -1 and so also counts as incomplete.
    const int rc = RunProgram(QStringLiteral("python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1])\n"
                                              "bad = z.testzip()\n"
                                              "names = z.namelist()\n"
                                              "sys.exit('damaged member %s' % bad if bad else "
                                              "(0 if 'xl/workbook.xml' in names else 'no workbook part'))\n"),
                               path},
                              &out);
    // Only the last 200 characters of the output are kept, enough for the message the script ends
    // with.
    return rc == 0 ? QString() : QStringLiteral("incomplete workbook: %1").arg(out.trimmed().right(200));
}

int FuzzerRuns(const QString& output)
{
    // The pattern is static so it is built once; MultilineOption lets ^ match at any line start,
    // since the closing line follows many others.
    static const QRegularExpression done(QStringLiteral("^Done (\\d+) runs"),
                                         QRegularExpression::MultilineOption);
    // With no match the capture is empty and toInt gives 0.
    return done.match(output).captured(1).toInt();
}

QString SelfPath()
{
    return QCoreApplication::applicationFilePath();
}

WorkerProcess::WorkerProcess(const QStringList& workerArgs, const QStringList& prefix)
    : m_process(new QProcess)
{
    // Output goes to files in the worker's own temporary folder, which lines() reads back.
    m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("out")));
    m_process->setStandardErrorFile(m_dir.filePath(QStringLiteral("err")));
    QStringList args = prefix;
    // With a prefix, its first entry becomes the program, and the rest of the prefix, this
    // program's path, worker and the worker arguments become its arguments; without a prefix, this
    // program is started directly.
    args << SelfPath() << QStringLiteral("worker") << workerArgs;
    m_process->start(args.takeFirst(), args);
    m_process->waitForStarted();
}

WorkerProcess::~WorkerProcess()
{
    // A worker still running here is killed and waited for, so it does not outlive its case.
    if (m_process->state() != QProcess::NotRunning)
        kill();
    delete m_process;
}

QStringList WorkerProcess::lines() const
{
    // The whole file is reread on each call, so earlier lines appear again; empty lines are
    // dropped.
    return QString::fromLocal8Bit(ReadAll(m_dir.filePath(QStringLiteral("out"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool WorkerProcess::waitFor(const QString& text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Polls every 2 ms. The text is checked before the state, so a line printed just before the
    // worker ended is still found.
    while (t.elapsed() < timeoutMs) {
        for (const QString& line : lines())
            if (line.startsWith(text))
                return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(2);
    }
    return false;
}

void WorkerProcess::kill()
{
    m_process->kill();
    // Waits up to 10 seconds so the exit state is settled before exitCode reads it.
    m_process->waitForFinished(10000);
}

bool WorkerProcess::running() const
{
    return m_process->state() == QProcess::Running;
}

bool WorkerProcess::finish(int timeoutMs)
{
    return m_process->waitForFinished(timeoutMs);
}

int WorkerProcess::exitCode() const
{
    // A killed or crashed worker gives -1.
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}
