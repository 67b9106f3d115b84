#include "Generator.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <sqlite3.h>

#include <QBuffer>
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

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw StoreError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
}

// A real JPEG of roughly the wanted size: noise compresses badly, so the
// size follows the pixel count.
QByteArray makeJpeg(int targetBytes, quint32 seed)
{
    QRandomGenerator rng(seed);
    int side = std::max(32, int(std::sqrt(double(targetBytes) / 1.6)));
    QByteArray bytes;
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

QString dateKey(QRandomGenerator& rng, int firstYear, int years)
{
    const int y = firstYear + rng.bounded(years);
    const int m = 1 + rng.bounded(12);
    const int d = 1 + rng.bounded(28);
    return QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

} // namespace

void GenerateRecords(const QString& path, const GeneratorSpec& spec)
{
    CreateRecordStore(path);
    Database database(path);
    sqlite3* db = database.handle();
    QRandomGenerator rng(20261213);
    database.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    database.exec(QStringLiteral("BEGIN"));

    // A pool of photos of different sizes; students share them.
    QVector<QByteArray> photos;
    if (spec.photoEvery > 0) {
        for (int i = 0; i < 12; ++i) {
            const int kb = spec.photoMinKB + (spec.photoMaxKB - spec.photoMinKB) * i / 11;
            photos << makeJpeg(kb * 1024, quint32(i + 1));
        }
    }

    sqlite3_stmt* st = nullptr;
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, Country, "
                             "Telephone, Email_address, Comments, Medical, Insurance, photo, FileName) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr));
    QByteArray bigPhoto;
    if (spec.bigPhotoBytes > 0)
        bigPhoto = makeJpeg(spec.bigPhotoBytes, 777);
    for (int i = 1; i <= spec.students; ++i) {
        const QByteArray first = pick(rng, kFirst, int(std::size(kFirst))).toUtf8();
        const QByteArray last = pick(rng, kLast, int(std::size(kLast))).toUtf8();
        const QByteArray dob = dateKey(rng, 1940, 65).toUtf8();
        const QByteArray address = QStringLiteral("%1 Harbour Road\nSliema").arg(i).toUtf8();
        const QByteArray country = pick(rng, kCountries, int(std::size(kCountries))).toUtf8();
        const QByteArray tel = QStringLiteral("+356 21%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray email = QStringLiteral("student%1@example.org").arg(i).toUtf8();
        const QByteArray comments = (i % 3 == 0) ? QByteArray("Prefers morning dives.") : QByteArray();
        const QByteArray* photo = nullptr;
        if (i == 2 && !bigPhoto.isEmpty())
            photo = &bigPhoto;
        else if (spec.photoEvery > 0 && i % spec.photoEvery == 0)
            photo = &photos[rng.bounded(int(photos.size()))];
        sqlite3_bind_text(st, 1, first.constData(), int(first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, last.constData(), int(last.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, dob.constData(), int(dob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, address.constData(), int(address.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, country.constData(), int(country.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, tel.constData(), int(tel.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, email.constData(), int(email.size()), SQLITE_TRANSIENT);
        if (comments.isEmpty())
            sqlite3_bind_null(st, 8);
        else
            sqlite3_bind_text(st, 8, comments.constData(), int(comments.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, (i % 7 == 0) ? "True" : "False", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, (i % 2 == 0) ? "True" : "False", -1, SQLITE_STATIC);
        if (photo)
            sqlite3_bind_blob(st, 11, photo->constData(), int(photo->size()), SQLITE_STATIC);
        else
            sqlite3_bind_zeroblob(st, 11, 0);
        sqlite3_bind_text(st, 12, photo ? "photo.jpg" : "", -1, SQLITE_STATIC);
        check(db, sqlite3_step(st));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    for (int a = 1; a <= spec.agencies; ++a)
        database.exec(QStringLiteral("INSERT INTO Agencies (Name) VALUES (?)"),
                      {QStringLiteral("Agency %1").arg(a)});
    QVector<int> courseAgency(spec.courses + 1);
    for (int c = 1; c <= spec.courses; ++c) {
        courseAgency[c] = 1 + (c - 1) % spec.agencies;
        database.exec(QStringLiteral("INSERT INTO Courses (Name, Agency) VALUES (?, ?)"),
                      {QStringLiteral("Course %1 Open Water Level %2").arg(c).arg(c % 7), courseAgency[c]});
    }
    QVector<QVector<int>> instructorsOf(spec.agencies + 1);
    for (int n = 1; n <= spec.instructors; ++n) {
        const int agency = 1 + (n - 1) % spec.agencies;
        instructorsOf[agency] << n;
        database.exec(
            QStringLiteral("INSERT INTO Instructors (Instructor, Agency_No, Agency) VALUES (?, ?, ?)"),
            {QStringLiteral("Instructor %1").arg(n), QStringLiteral("AG-%1").arg(n * 37), agency});
    }

    check(db, sqlite3_prepare_v2(
                  db,
                  "INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, Date_Started) "
                  "VALUES (?,?,?,?)",
                  -1, &st, nullptr));
    const int firstYear = 2026 - spec.years;
    auto addSignOff = [&](int student) {
        const int course = 1 + rng.bounded(spec.courses);
        const auto& pool = instructorsOf[courseAgency[course]];
        const int instructor = pool.isEmpty() ? 1 : pool[rng.bounded(int(pool.size()))];
        sqlite3_bind_int(st, 1, student);
        sqlite3_bind_int(st, 2, course);
        sqlite3_bind_int(st, 3, instructor);
        sqlite3_bind_int64(st, 4, dateKey(rng, firstYear, spec.years).toLongLong());
        check(db, sqlite3_step(st));
        sqlite3_reset(st);
    };
    for (int i = 0; i < spec.focusSignOffs; ++i)
        addSignOff(1);
    for (int i = spec.focusSignOffs; i < spec.signOffs; ++i)
        addSignOff(2 + rng.bounded(std::max(1, spec.students - 1)));
    sqlite3_finalize(st);
    database.exec(QStringLiteral("COMMIT"));
}
