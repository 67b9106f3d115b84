// The worker side of the suite: the part of a case that runs in a process of
// its own, so that it can be killed, traced or run as another user. Each mode
// reports on standard output, one line per event, and flushes at once: a line
// that was printed happened.

#include "Faults.h"
#include "Gui.h"

#include "maintenance/StoreCopy.h"
#include "reference/ReferenceRecords.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"
#include "training/SignOffRecords.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {
void say(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ExportWorkbook(const QString& dest, bool* saved)
{
    const QDate to = QDate::currentDate();
    const QDate from = to.addMonths(-1);
    const QVector<SignOffRow> rows = LoadSignOffs(from, to, kAllInstructors);
    *saved = WriteCoursesCompletedWorkbook(dest, ReportRangeText(from, to), rows) == WorkbookResult::Saved;
}

bool ExportEmails(const QString& dest, QString* error)
{
    QStringList addresses;
    {
        auto db = OpenRecordStore();
        addresses = ReadEmailAddresses(*db);
    }
    return WriteEmailList(dest, addresses, error);
}

} // namespace

void Restore(const QString& source)
{
    // Read and checked once before the question, then put in place.
    PreparedRestore restore;
    if (restore.prepare(source) != BackupCheck::Ok)
        throw StoreError(26, QStringLiteral("not a records file: %1").arg(source));
    restore.commit();
}

QString KillStep(const QString& mode, int i)
{
    if (mode == QLatin1String("loop-delete")) {
        // Students in order, each with its sign-offs, as the details view
        // deletes them.
        DeleteStudent(i + 1, LoadStudentText(i + 1).value_or(StudentCard()).stamp);
        return QStringLiteral("deleted %1").arg(i + 1);
    }
    if (mode == QLatin1String("loop-signoff")) {
        // Two sign-offs added, then the newest taken back, as the course
        // editor does; course and instructor 1 are the seeded ones.
        if (i % 3 == 2) {
            auto db = OpenRecordStore();
            const qint32 newest =
                qint32(db->scalar(QStringLiteral("SELECT max(ID) FROM Student_Courses")).toLongLong());
            db.reset();
            DeleteSignOffs({newest});
            return QStringLiteral("removed %1").arg(newest);
        }
        const SignOffAdd added = AddSignOff(1 + i % 7, 1, 1, QDate(2020, 1, 1).addDays(i));
        if (added.missing != SignOffAdd::None)
            throw StoreError(12, QStringLiteral("a row of the sign-off is missing"));
        return QStringLiteral("signed %1").arg(added.id);
    }
    throw StoreError(1, QStringLiteral("no such step: ") + mode);
}

namespace {
// Runs step over and over until the process is killed; errors are reported
// and the loop goes on, as the program would after showing them.
int Loop(const std::function<QString(int)>& step)
{
    say(QStringLiteral("ready"));
    for (int i = 0;; ++i) {
        try {
            say(step(i));
        } catch (const StoreError& e) {
            say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
        } catch (const std::exception& e) {
            say(QStringLiteral("error: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }
}

int LoopMode(const QString& mode, const QStringList& a)
{
    if (mode == QLatin1String("loop-restore"))
        return Loop([&](int i) {
            Restore(a.at(i % 2));
            return QStringLiteral("restored %1").arg(i % 2);
        });
    if (mode == QLatin1String("loop-backup"))
        return Loop([&](int) {
            BackupRecordStore(a.at(0));
            return QStringLiteral("backed up");
        });
    if (mode == QLatin1String("loop-workbook"))
        return Loop([&](int) {
            bool saved = false;
            ExportWorkbook(a.at(0), &saved);
            return saved ? QStringLiteral("saved") : QStringLiteral("not saved");
        });
    if (mode == QLatin1String("loop-student")) {
        // a: the folder of photo files photo0 .. photo3. Adds a student, then
        // rewrites student 1, each with a photo, alternately.
        return Loop([&](int i) {
            const int v = i + 1;
            const QString photo = a.at(0) + QStringLiteral("/photo%1").arg(v % 4);
            if (i % 2 == 0) {
                const qint32 id = AddStudent(CardFor(QStringLiteral("Add"), v), ReadPhotoFile(photo));
                return QStringLiteral("added %1 %2").arg(id).arg(v);
            }
            // Saved over the card as it is now, as a form that just loaded it would.
            const QByteArray stamp = LoadStudent(1).value_or(StudentCard()).stamp;
            if (SaveStudent(1, stamp, CardFor(QStringLiteral("Edit"), v), ReadPhotoFile(photo)) !=
                CardSave::Saved)
                return QStringLiteral("changed meanwhile %1").arg(v);
            return QStringLiteral("saved %1").arg(v);
        });
    }
    if (mode == QLatin1String("loop-delete") || mode == QLatin1String("loop-signoff"))
        return Loop([&](int i) { return KillStep(mode, i); });
    if (mode == QLatin1String("loop-email")) {
        // a: the list, then the program folders to read from in turn, so that
        // every export changes the list.
        return Loop([&](int i) {
            UseProgramFolder(a.at(1 + i % (a.size() - 1)));
            QString error;
            if (!ExportEmails(a.at(0), &error))
                return QStringLiteral("not written: ") + error;
            return QStringLiteral("written %1").arg(i);
        });
    }
    if (mode == QLatin1String("churn")) {
        // One large change of every row: the journal holds most of the file
        // while it runs.
        return Loop([&](int i) {
            auto db = OpenRecordStore();
            Transaction tx(*db);
            db->exec(QStringLiteral("UPDATE Students SET Comments = ?1, photo = randomblob(length(photo))"),
                     {QStringLiteral("churn %1").arg(i)});
            tx.commit();
            return QStringLiteral("churned %1").arg(i);
        });
    }
    return -1;
}

// One operation, then the exit code: 0 done, 3 failed and reported.
int OnceMode(const QString& op, const QStringList& a)
{
    try {
        if (op == QLatin1String("backup")) {
            BackupRecordStore(a.at(0));
        } else if (op == QLatin1String("restore")) {
            Restore(a.at(0));
        } else if (op == QLatin1String("email")) {
            QString error;
            if (!ExportEmails(a.at(0), &error)) {
                say(QStringLiteral("not written: ") + error);
                return 3;
            }
        } else if (op == QLatin1String("workbook")) {
            bool saved = false;
            ExportWorkbook(a.at(0), &saved);
            if (!saved) {
                say(QStringLiteral("not saved"));
                return 3;
            }
        } else {
            return 2;
        }
    } catch (const StoreError& e) {
        say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
        return 3;
    } catch (const std::exception& e) {
        say(QStringLiteral("error: %1").arg(QString::fromLocal8Bit(e.what())));
        return 3;
    }
    say(QStringLiteral("done"));
    return 0;
}

// Adds count students one by one, reporting each that was saved.
int AdderMode(int count)
{
    for (int v = 1; v <= count; ++v) {
        try {
            const qint32 id = AddStudent(CardFor(QStringLiteral("Copy"), v), std::nullopt);
            say(QStringLiteral("saved %1 %2").arg(id).arg(v));
        } catch (const StoreError& e) {
            say(QStringLiteral("failed %1: Error %2: %3").arg(v).arg(e.code()).arg(e.message()));
        }
    }
    say(QStringLiteral("finished"));
    return 0;
}

int BackupperMode(const QString& folder, int count, int pauseMs)
{
    for (int n = 1; n <= count; ++n) {
        QThread::msleep(QRandomGenerator::global()->bounded(pauseMs + 1));
        const QString dest = folder + QStringLiteral("/backup%1.mdb").arg(n);
        try {
            BackupRecordStore(dest);
            say(QStringLiteral("backup ") + dest);
        } catch (const StoreError& e) {
            say(QStringLiteral("failed %1: Error %2: %3").arg(n).arg(e.code()).arg(e.message()));
        }
    }
    say(QStringLiteral("finished"));
    return 0;
}
// One copy of the program at work on the same few rows as another: it opens
// cards and saves them a moment later, deletes students, courses and
// instructors, and signs students off, through the calls its windows make.
// Every action ends in one line saying what it did or why it did not.
int WriterMode(const QString& tag, int count, quint32 seed)
{
    QRandomGenerator gen(seed);
    auto pick = [&gen](const QVector<qint32>& ids) {
        return ids.isEmpty() ? 0 : ids.at(gen.bounded(int(ids.size())));
    };
    auto students = [] {
        QVector<qint32> ids;
        for (const StudentMatch& m : SearchStudents(QString(), QString()))
            ids << m.id;
        return ids;
    };
    auto rows = [](const ReferenceTable& t) {
        QVector<qint32> ids;
        for (const ReferenceRow& r : ReadReferenceRows(t))
            ids << r.id;
        return ids;
    };
    // The moment a form stays open, or a question waits for its answer.
    auto pause = [&gen] { QThread::usleep(gen.bounded(20000)); };
    int v = 0;
    for (int n = 0; n < count; ++n) {
        const int roll = gen.bounded(100);
        try {
            if (roll < 40) {
                const qint32 id = pick(students());
                if (id == 0) { // every student deleted: nothing to open
                    say(QStringLiteral("none 0"));
                    continue;
                }
                const std::optional<StudentCard> card = LoadStudent(id);
                if (!card) {
                    say(QStringLiteral("absent %1").arg(id));
                    continue;
                }
                pause();
                const StudentCard edited = CardFor(tag, ++v);
                CardSave saved;
                try {
                    saved = SaveStudent(id, card->stamp, edited, std::nullopt);
                } catch (const StoreError& e) {
                    if (e.code() != StudentGoneError(id).code())
                        throw;
                    say(QStringLiteral("gone %1").arg(id));
                    continue;
                }
                const QString from = card->comments.value_or(QString());
                if (saved == CardSave::Saved)
                    say(QStringLiteral("saved %1 %2 %3").arg(id).arg(from, *edited.comments));
                else
                    say(QStringLiteral("changed %1 %2").arg(id).arg(from));
            } else if (roll < 45) {
                // As the details view deletes: the card it showed, or nothing.
                const qint32 id = pick(students());
                if (id == 0) {
                    say(QStringLiteral("none 0"));
                    continue;
                }
                const std::optional<StudentCard> card = LoadStudentText(id);
                if (!card) {
                    say(QStringLiteral("absent %1").arg(id));
                    continue;
                }
                pause(); // "Are you sure?"
                switch (DeleteStudent(id, card->stamp)) {
                case CardDelete::Deleted:
                    say(QStringLiteral("deleted %1").arg(id));
                    break;
                case CardDelete::ChangedMeanwhile:
                    say(QStringLiteral("changed %1 %2").arg(id).arg(card->comments.value_or(QString())));
                    break;
                case CardDelete::Gone:
                    say(QStringLiteral("gone %1").arg(id));
                    break;
                }
            } else if (roll < 49) {
                const StudentCard card = CardFor(tag, ++v);
                say(QStringLiteral("added %1 %2").arg(AddStudent(card, std::nullopt)).arg(*card.comments));
            } else if (roll < 67) {
                const qint32 student = pick(students());
                const qint32 course = pick(rows(CourseTable()));
                const qint32 instructor = pick(rows(InstructorTable()));
                pause();
                const SignOffAdd added =
                    AddSignOff(student, course, instructor, QDate(2021, 6, 1).addDays(n));
                static const char* const kinds[] = {"none", "student", "course", "instructor"};
                if (added.missing == SignOffAdd::None)
                    say(QStringLiteral("signed %1 %2 %3 %4")
                            .arg(added.id)
                            .arg(student)
                            .arg(course)
                            .arg(instructor));
                else
                    say(QStringLiteral("refused %1 %2 %3 %4")
                            .arg(QLatin1String(kinds[added.missing]))
                            .arg(student)
                            .arg(course)
                            .arg(instructor));
            } else if (roll < 82) {
                const qint32 student = pick(students());
                const QVector<SignOff> signOffs = StudentSignOffs(student, SignOffOrder::NewestFirst);
                if (signOffs.isEmpty()) {
                    say(QStringLiteral("none %1").arg(student));
                    continue;
                }
                const qint32 id = signOffs.at(gen.bounded(int(signOffs.size()))).id;
                pause();
                DeleteSignOffs({id});
                say(QStringLiteral("unsigned %1").arg(id));
            } else {
                // Courses and instructors: deleted when unused, added back
                // when few are left.
                const bool courses = roll < 91;
                const ReferenceTable& t = courses ? CourseTable() : InstructorTable();
                const QString kind = courses ? QStringLiteral("course") : QStringLiteral("instructor");
                const QVector<qint32> ids = rows(t);
                if (ids.size() < 3) {
                    const QString name = QStringLiteral("%1 %2 %3").arg(kind, tag).arg(n);
                    const FieldValues values =
                        courses ? FieldValues{{QStringLiteral("Name"), name}, {QStringLiteral("Agency"), 1}}
                                : FieldValues{{QStringLiteral("Instructor"), name},
                                              {QStringLiteral("Agency_No"), QStringLiteral("7")},
                                              {QStringLiteral("Agency"), 1}};
                    SaveReference(t, std::nullopt, values);
                    say(QStringLiteral("made %1").arg(kind));
                    continue;
                }
                const qint32 id = pick(ids);
                if (ReferenceInUse(t, id)) {
                    say(QStringLiteral("used %1 %2").arg(kind).arg(id));
                    continue;
                }
                pause(); // "Are you sure?"
                switch (DeleteUnusedReference(t, id)) {
                case ReferenceDelete::Deleted:
                    say(QStringLiteral("removed %1 %2").arg(kind).arg(id));
                    break;
                case ReferenceDelete::InUse:
                    say(QStringLiteral("used %1 %2").arg(kind).arg(id));
                    break;
                case ReferenceDelete::Gone:
                    // The other copy deleted it meanwhile: the delete says so.
                    say(QStringLiteral("vanished %1 %2").arg(kind).arg(id));
                    break;
                }
            }
        } catch (const StoreError& e) {
            say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
        }
    }
    say(QStringLiteral("finished"));
    return 0;
}
// The photo decoder's fuzz target, built into this program too: where no
// libFuzzer is at hand, the suite drives it itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// One mutation of the kinds that break picture files: bits flipped, bytes
// and length fields set to edge values, cut short, a run repeated, a piece of
// another file spliced in.
void Mutate(QByteArray& b, const QList<QByteArray>& others, QRandomGenerator& gen)
{
    if (b.isEmpty()) {
        b = others.at(gen.bounded(int(others.size())));
        return;
    }
    const int at = gen.bounded(int(b.size()));
    switch (gen.bounded(6)) {
    case 0:
        b[at] = char(b.at(at) ^ (1 << gen.bounded(8)));
        break;
    case 1: {
        static const char edges[] = {'\0', '\x01', '\x7f', '\x80', '\xfe', '\xff'};
        b[at] = edges[gen.bounded(int(sizeof edges))];
        break;
    }
    case 2: {
        static const quint32 values[] = {0, 1, 0x7fff, 0xffff, 0x10000, 0x7fffffff, 0xffffffff};
        const quint32 v = values[gen.bounded(int(std::size(values)))];
        const bool big = gen.bounded(2) == 0;
        for (int k = 0; k < 4 && at + k < b.size(); ++k)
            b[at + k] = char(big ? v >> (24 - 8 * k) : v >> (8 * k));
        break;
    }
    case 3:
        b.truncate(at);
        break;
    case 4: {
        const int length = gen.bounded(qMin(64, int(b.size()) - at)) + 1;
        b.insert(at, b.mid(at, length).repeated(1 + gen.bounded(8)));
        break;
    }
    default: {
        const QByteArray& other = others.at(gen.bounded(int(others.size())));
        const int from = gen.bounded(int(other.size()));
        b = b.left(at) + other.mid(from, gen.bounded(256) + 1) + b.mid(at);
    }
    }
}

// Every seed file once, then count mutants of them; says how many it decoded.
int DecodeMode(const QString& corpus, int count, quint32 seed)
{
    QList<QByteArray> seeds;
    const QDir dir(corpus);
    for (const QString& name : dir.entryList(QDir::Files))
        seeds << ReadAll(dir.filePath(name));
    if (seeds.isEmpty()) {
        say(QStringLiteral("no seeds in ") + corpus);
        return 1;
    }
    QRandomGenerator gen(seed);
    int decoded = 0;
    for (const QByteArray& b : std::as_const(seeds)) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.constData()), size_t(b.size()));
        ++decoded;
    }
    for (int n = 0; n < count; ++n) {
        QByteArray b = seeds.at(gen.bounded(int(seeds.size())));
        for (int k = 1 + gen.bounded(4); k > 0; --k)
            Mutate(b, seeds, gen);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.constData()), size_t(b.size()));
        ++decoded;
    }
    say(QStringLiteral("decoded %1").arg(decoded));
    return 0;
}
} // namespace

int RunWorker(const QStringList& args)
{
    // worker <mode> <program folder> [arguments]
    if (args.size() < 2)
        return 2;
    const QString mode = args.at(0);
    UseProgramFolder(args.at(1));
    const QStringList rest = args.mid(2);
    if (mode.startsWith(QLatin1String("loop-")) || mode == QLatin1String("churn"))
        return LoopMode(mode, rest);
    if (mode == QLatin1String("once") && !rest.isEmpty())
        return OnceMode(rest.at(0), rest.mid(1));
    if (mode == QLatin1String("adder") && !rest.isEmpty())
        return AdderMode(rest.at(0).toInt());
    if (mode == QLatin1String("backupper") && rest.size() >= 2)
        return BackupperMode(rest.at(0), rest.at(1).toInt(), rest.value(2).toInt());
    if (mode == QLatin1String("writer") && rest.size() >= 3)
        return WriterMode(rest.at(0), rest.at(1).toInt(), rest.at(2).toUInt());
    if (mode == QLatin1String("decode") && rest.size() >= 3)
        return DecodeMode(rest.at(0), rest.at(1).toInt(), rest.at(2).toUInt());
    if (mode == QLatin1String("readonly") && !rest.isEmpty())
        return ReadOnlyWorker(rest.at(0), say);
    if (mode == QLatin1String("photo") && !rest.isEmpty())
        return PhotoWorker(rest.at(0), say);
    if (mode == QLatin1String("swap-link") && rest.size() >= 3)
        return SwapLinkWorker(rest.at(0), rest.at(1), rest.at(2).toInt(), say);
    if (mode == QLatin1String("migrate"))
        return MigrateWorker(say);
    return 2;
}
