/*
 * Builds the benchmark's records files: students with names in several scripts, noise JPEG photos
 * shared among them, agencies, courses, instructors and sign-offs. GenerateRecords fills one new
 * file inside a single transaction with synchronous writes off. It uses the program's own row
 * writers for students and sign-offs. GenerateDataSets runs it for each spec from dataSets(),
 * skipping files already present. A fixed seed makes the random choices repeat for the same spec.
 * Student 1 receives the focus sign-offs and the second student written receives the big photo.
 */
#include "Generator.h"
#include "Bench.h"
#include "store/Database.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"
#include "training/SignOffRecords.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QVector>

#include <cmath>

namespace {

// Names in several alphabets, so that folding and collation do real work.
const char* const kFirst[] = {"Jane",  "Dan",   "Anna",  "Émile",   "Zoë",    "Łukasz",  "Søren", "Ingrid",
                              "Mateo", "Chloé", "Νίκος", "Ελένη",   "Иван",   "Анна",    "Ольга", "陈",
                              "美咲",  "Yusuf", "فاطمة", "Björn",   "Renée",  "Giulia",  "Ahmed", "Noor",
                              "Håkon", "Ana",   "Seán",  "Siobhán", "Jürgen", "Ødegaard"};
const char* const kLast[] = {"Smith",        "García",    "Müller",   "Nowak",  "Dubois",    "Rossi",
                             "Papadopoulos", "Иванов",    "Петрова",  "Χατζής", "王",        "佐藤",
                             "Haddad",       "Johansson", "O'Brien",  "Núñez",  "Kowalczyk", "Fernández",
                             "Yılmaz",       "Nguyễn",    "Andersen", "Brown",  "Lefèvre",   "Grünewald"};
const char* const kCountries[] = {"Malta", "United Kingdom", "Deutschland", "España", "Ελλάδα", "Россия",
                                  "日本",  "Egypt",          "Norway",      "France", "Italia", "Türkiye"};

// A real JPEG of roughly the wanted size: noise compresses badly, so the
// size follows the pixel count.
QByteArray makeJpeg(int targetBytes, quint32 seed)
{
    QRandomGenerator rng(seed);
    // The starting side assumes about 1.6 bytes per noise pixel: a 1,600,000-byte target starts at
    // 1000 by 1000.
    int side = std::max(32, int(std::sqrt(double(targetBytes) / 1.6)));
    QByteArray bytes;
    // Up to six encodes are tried, stopping once the size is within 10 percent of the target;
    // otherwise the last encode is returned. Bytes grow with area, so the side scales by the
    // square root of the miss. A result twice too large gives ratio 0.5, and the side shrinks by
    // about 0.71.
    for (int attempt = 0; attempt < 6; ++attempt) {
        QImage img(side, side, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = rng.generate() | 0xff000000u;
        }
        bytes.clear();
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 90);
        const double ratio = double(targetBytes) / double(std::max<qsizetype>(1, bytes.size()));
        if (ratio > 0.9 && ratio < 1.1)
            break;
        side = std::max(16, int(side * std::sqrt(ratio)));
    }
    return bytes;
}

QString pick(QRandomGenerator& rng, const char* const* list, int n)
{
    return QString::fromUtf8(list[rng.bounded(n)]);
}

// Days stop at 28, so every month gives a valid date. Month 3 and day 7 end the key in 0307.
QString dateKey(QRandomGenerator& rng, int firstYear, int years)
{
    const int y = firstYear + rng.bounded(years);
    const int m = 1 + rng.bounded(12);
    const int d = 1 + rng.bounded(28);
    return QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

struct DataSet
{
    const char* name;
    GeneratorSpec spec;
};

// Each name is the folder below dir that storeIn uses. The two sign-off sets differ only in
// sign-off count, so the course-list figure compares file size alone. The empty set still keeps
// the default agencies, courses and instructors.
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

} // namespace

void GenerateRecords(const QString& path, const GeneratorSpec& spec)
{
    CreateRecordStore(path);
    Database database(path);
    // A fixed seed makes the student rows and sign-offs repeat from run to run.
    QRandomGenerator rng(20261213);
    // Synchronous writes off and one transaction keep the bulk load fast for a file that is only
    // being generated.
    database.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    database.exec(QStringLiteral("BEGIN"));

    // A pool of photos of different sizes; students share them.
    QVector<QByteArray> photos;
    if (spec.photoEvery > 0) {
        for (int i = 0; i < 12; ++i) {
            // Twelve sizes are spread evenly from the minimum to the maximum. With 50 to 500 KB, i
            // = 0 gives 50, i = 1 gives 90 (integer division) and i = 11 gives 500.
            const int kb = spec.photoMinKB + (spec.photoMaxKB - spec.photoMinKB) * i / 11;
            photos << makeJpeg(kb * 1024, quint32(i + 1));
        }
    }

    QByteArray bigPhoto;
    if (spec.bigPhotoBytes > 0)
        bigPhoto = makeJpeg(spec.bigPhotoBytes, 777);
    {
        // The records code's own writer: the generated rows have the columns
        // the program writes.
        StudentRowWriter writer(database);
        for (int i = 1; i <= spec.students; ++i) {
            StudentCard card;
            card.firstName = pick(rng, kFirst, int(std::size(kFirst)));
            card.lastName = pick(rng, kLast, int(std::size(kLast)));
            card.dateOfBirth = dateKey(rng, 1940, 65);
            card.address = QStringLiteral("%1 Harbour Road\nSliema").arg(i);
            card.country = pick(rng, kCountries, int(std::size(kCountries)));
            card.telephone = QStringLiteral("+356 21%1").arg(i, 6, 10, QLatin1Char('0'));
            card.email = QStringLiteral("student%1@example.org").arg(i);
            if (i % 3 == 0)
                card.comments = QStringLiteral("Prefers morning dives.");
            card.medical = i % 7 == 0;
            card.insurance = i % 2 == 0;
            // Student 2's big photo takes precedence. Otherwise every photoEvery-th student (10,
            // 20, … by default) gets a random pool photo. The photo name is passed only when there
            // is a photo.
            if (i == 2 && !bigPhoto.isEmpty())
                card.photo = bigPhoto;
            else if (spec.photoEvery > 0 && i % spec.photoEvery == 0)
                card.photo = photos[rng.bounded(int(photos.size()))];
            writer.add(card, card.photo.isEmpty() ? QString() : QStringLiteral("photo.jpg"));
        }
    }

    for (int a = 1; a <= spec.agencies; ++a)
        database.exec(QStringLiteral("INSERT INTO Agencies (Name) VALUES (:Name)"),
                      Params{{":Name", QStringLiteral("Agency %1").arg(a)}});
    // Slot 0 is unused. Courses go to agencies in turn: with 5 agencies, course 7 goes to agency
    // 2.
    QVector<int> courseAgency(spec.courses + 1);
    for (int c = 1; c <= spec.courses; ++c) {
        courseAgency[c] = 1 + (c - 1) % spec.agencies;
        database.exec(QStringLiteral("INSERT INTO Courses (Name, Agency) VALUES (:Name, :Agency)"),
                      Params{{":Name", QStringLiteral("Course %1 Open Water Level %2").arg(c).arg(c % 7)},
                             {":Agency", courseAgency[c]}});
    }
    // Instructors are assigned round-robin in the same way and grouped by agency. This lets each
    // sign-off choose an instructor from its course's agency.
    QVector<QVector<int>> instructorsOf(spec.agencies + 1);
    for (int n = 1; n <= spec.instructors; ++n) {
        const int agency = 1 + (n - 1) % spec.agencies;
        instructorsOf[agency] << n;
        database.exec(QStringLiteral("INSERT INTO Instructors (Instructor, Agency_No, Agency) VALUES "
                                     "(:Instructor, :Agency_No, :Agency)"),
                      Params{{":Instructor", QStringLiteral("Instructor %1").arg(n)},
                             {":Agency_No", QStringLiteral("AG-%1").arg(n * 37)},
                             {":Agency", agency}});
    }

    const int firstYear = 2026 - spec.years;
    SignOffRowWriter signOffs(database);
    auto addSignOff = [&](int student) {
        const int course = 1 + rng.bounded(spec.courses);
        const auto& pool = instructorsOf[courseAgency[course]];
        // An agency with no instructors falls back to instructor 1.
        const int instructor = pool.isEmpty() ? 1 : pool[rng.bounded(int(pool.size()))];
        signOffs.add({student, course, instructor, dateKey(rng, firstYear, spec.years).toLongLong()});
    };
    // The first focusSignOffs sign-offs go to student 1. The rest go to students 2 to students at
    // random, so the total equals signOffs whenever the focus count does not exceed it.
    for (int i = 0; i < spec.focusSignOffs; ++i)
        addSignOff(1);
    for (int i = spec.focusSignOffs; i < spec.signOffs; ++i)
        addSignOff(2 + rng.bounded(std::max(1, spec.students - 1)));
    database.exec(QStringLiteral("COMMIT"));
}

void GenerateDataSets(const QString& dir)
{
    for (const DataSet& d : dataSets()) {
        const QString path = storeIn(dir, d.name);
        // An existing file is kept as it is; deleting it makes the next run regenerate it.
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        out << "generating " << d.name << "..." << Qt::endl;
        const double t = timeMs([&] { GenerateRecords(path, d.spec); });
        out << "  " << QString::number(t / 1000, 'f', 1) << " s, "
            << QString::number(QFileInfo(path).size() / 1e6, 'f', 0) << " MB" << Qt::endl;
    }
}
