#include "students/StudentRecords.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "store/RowStamp.h"
#include "students/FieldFileTransfer.h"

#include <QCoreApplication>

#include <array>

StoreError StudentGoneError(qint32 id)
{
    constexpr int kNotFound = 12; // SQLite's "not found"
    return StoreError(
        kNotFound,
        QT_TRANSLATE_NOOP("StoreError", "The student with ID %1 is no longer in the records file."),
        {QString::number(id)});
}

namespace {
QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The card's fields as stored, in one list: every save writes them, a load
// reads them, and the seeds of tests and the benchmark add rows through them.
// A new field of the card is one row here and its column in the schema.
struct CardField
{
    const char* column;
    QVariant (*get)(const StudentCard&);
    void (*set)(StudentCard&, const Statement&, int);
};

// Only the exact text "True" counts as yes.
bool isYes(const Statement& st, int i)
{
    return st.utf8(i) == QByteArrayView("True");
}

const CardField kCardFields[] = {
    {"First_Name", [](const StudentCard& c) -> QVariant { return c.firstName; },
     [](StudentCard& c, const Statement& st, int i) { c.firstName = st.text(i); }},
    {"Last_Name", [](const StudentCard& c) -> QVariant { return c.lastName; },
     [](StudentCard& c, const Statement& st, int i) { c.lastName = st.text(i); }},
    {"Date_of_Birth", [](const StudentCard& c) -> QVariant { return c.dateOfBirth; },
     [](StudentCard& c, const Statement& st, int i) { c.dateOfBirth = st.text(i); }},
    {"Address", [](const StudentCard& c) -> QVariant { return c.address; },
     [](StudentCard& c, const Statement& st, int i) { c.address = st.text(i); }},
    {"Country", [](const StudentCard& c) -> QVariant { return c.country; },
     [](StudentCard& c, const Statement& st, int i) { c.country = st.text(i); }},
    {"Telephone", [](const StudentCard& c) -> QVariant { return c.telephone; },
     [](StudentCard& c, const Statement& st, int i) { c.telephone = st.text(i); }},
    {"Email_address", [](const StudentCard& c) -> QVariant { return c.email; },
     [](StudentCard& c, const Statement& st, int i) { c.email = st.text(i); }},
    // The form writes empty text for an empty box; none is null, as a null
    // field reads.
    {"Comments",
     [](const StudentCard& c) -> QVariant { return c.comments ? QVariant(*c.comments) : QVariant(); },
     [](StudentCard& c, const Statement& st, int i) {
         c.comments = st.isNull(i) ? std::nullopt : std::optional<QString>(st.text(i));
     }},
    {"Medical", [](const StudentCard& c) -> QVariant { return flagText(c.medical); },
     [](StudentCard& c, const Statement& st, int i) { c.medical = isYes(st, i); }},
    {"Insurance", [](const StudentCard& c) -> QVariant { return flagText(c.insurance); },
     [](StudentCard& c, const Statement& st, int i) { c.insurance = isYes(st, i); }},
};

QString parameter(const char* column)
{
    return QLatin1Char(':') + QLatin1String(column);
}

// "First_Name, Last_Name, ...", or with a pattern per column.
QString cardColumns(const char* pattern = "%1")
{
    QStringList parts;
    for (const CardField& f : kCardFields)
        parts << QString::fromLatin1(pattern).arg(QLatin1String(f.column));
    return parts.join(QLatin1String(", "));
}

void bindCard(Statement& st, const StudentCard& card)
{
    for (const CardField& f : kCardFields)
        st.bind(parameter(f.column), f.get(card));
}

// First names, last names and countries repeat across thousands of students:
// one shared string per value spares an allocation per cell.
class TextPool
{
public:
    QString text(QByteArrayView utf8)
    {
        Slot& slot = m_slots[qHash(utf8) % m_slots.size()];
        if (slot.utf8 != utf8) {
            slot.utf8 = utf8.toByteArray();
            slot.text = QString::fromUtf8(utf8);
        }
        return slot.text;
    }

private:
    struct Slot
    {
        QByteArray utf8;
        QString text;
    };
    std::array<Slot, 1024> m_slots;
};

// A stamp of the student's row (RowStamp); empty when the row is gone.
QByteArray rowStamp(Database& db, qint32 id)
{
    return RowStamp(db, QStringLiteral("Students"), id);
}
} // namespace

QVector<StudentMatch> SearchStudents(const QString& firstNameText, const QString& lastNameText,
                                     const std::atomic_bool* stop)
{
    auto db = OpenRecordStore();
    // Only the listed columns: photos stay in the file. The typed texts are
    // bound, so no text can change the query.
    // An empty box matches every name that has a value; the pattern need not
    // run on each row for that.
    QStringList conditions;
    Params patterns;
    const std::pair<const char*, const QString*> boxes[] = {{"First_Name", &firstNameText},
                                                            {"Last_Name", &lastNameText}};
    for (const auto& [field, typed] : boxes) {
        if (typed->isEmpty()) {
            conditions << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
        } else {
            // The pattern's parameter is named after its column.
            patterns.add(parameter(field), QStringLiteral("*%1*").arg(*typed));
            conditions << QStringLiteral("ambrix_like(%1, %2)").arg(parameter(field), QLatin1String(field));
        }
    }
    Statement st(
        *db,
        QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students WHERE ") +
            conditions.join(QLatin1String(" AND ")),
        patterns);
    QVector<StudentMatch> rows;
    TextPool pool;
    const int id = st.column(QStringLiteral("ID"));
    const int first = st.column(QStringLiteral("First_Name"));
    const int last = st.column(QStringLiteral("Last_Name"));
    const int born = st.column(QStringLiteral("Date_of_Birth"));
    const int country = st.column(QStringLiteral("Country"));
    while (st.step()) {
        rows.append({st.id(id), pool.text(st.utf8(first)), pool.text(st.utf8(last)), st.text(born),
                     pool.text(st.utf8(country))});
        if (stop && stop->load(std::memory_order_relaxed))
            break;
    }
    return rows;
}

bool StudentExists(qint32 id)
{
    auto db = OpenRecordStore();
    return !db->scalar(QStringLiteral("SELECT 1 FROM Students WHERE ID = :ID"), Params{{":ID", id}}).isNull();
}

namespace {
std::optional<StudentCard> readCard(Database& db, qint32 id, bool withPhoto)
{
    Statement st(db,
                 QStringLiteral("SELECT %1%2 FROM Students WHERE ID = :ID")
                     .arg(cardColumns(), withPhoto ? QStringLiteral(", photo") : QString()),
                 Params{{":ID", id}});
    if (!st.step())
        return std::nullopt;
    StudentCard c;
    for (const CardField& f : kCardFields)
        f.set(c, st, st.column(QLatin1String(f.column)));
    if (withPhoto)
        c.photo = st.blob(st.column(QStringLiteral("photo")));
    return c;
}
} // namespace

std::optional<StudentCard> LoadStudent(qint32 id)
{
    auto db = OpenRecordStore();
    // The card and its stamp from one state of the file: a save by another
    // copy between two separate reads would give the stamp of a row the form
    // never showed, and the form's save would then overwrite that change.
    Transaction snapshot(*db, Transaction::Kind::Read);
    std::optional<StudentCard> c = readCard(*db, id, true);
    if (c)
        c->stamp = rowStamp(*db, id);
    return c;
}

std::optional<StudentCard> LoadStudentText(qint32 id)
{
    auto db = OpenRecordStore();
    // One state of the file for both, as in LoadStudent.
    Transaction snapshot(*db, Transaction::Kind::Read);
    std::optional<StudentCard> c = readCard(*db, id, false);
    if (c)
        c->stamp = rowStamp(*db, id);
    return c;
}

QByteArray LoadStudentPhoto(qint32 id)
{
    auto db = OpenRecordStore();
    Statement st(*db, QStringLiteral("SELECT photo FROM Students WHERE ID = :ID"), Params{{":ID", id}});
    const int photo = st.column(QStringLiteral("photo"));
    return st.step() && !st.isNull(photo) ? st.blob(photo) : QByteArray();
}

QString StudentKey(const QString& firstName, const QString& lastName, const QString& dateOfBirth)
{
    return dateOfBirth + QChar(0) + firstName.toCaseFolded() + QChar(0) + lastName.toCaseFolded();
}

bool SameStudentExists(const QString& firstName, const QString& lastName, const QString& dateOfBirth)
{
    auto db = OpenRecordStore();
    Statement st(
        *db,
        QStringLiteral("SELECT First_Name, Last_Name FROM Students WHERE Date_of_Birth = :Date_of_Birth"),
        Params{{":Date_of_Birth", dateOfBirth}});
    const QString key = StudentKey(firstName, lastName, dateOfBirth);
    const int firstColumn = st.column(QStringLiteral("First_Name"));
    const int lastColumn = st.column(QStringLiteral("Last_Name"));
    while (st.step())
        if (StudentKey(st.text(firstColumn), st.text(lastColumn), dateOfBirth) == key)
            return true;
    return false;
}

StudentRowWriter::StudentRowWriter(Database& db)
    : m_db(db),
      m_insert(db, QStringLiteral("INSERT INTO Students (%1, photo, FileName) VALUES (%2, :photo, :FileName)")
                       .arg(cardColumns(), cardColumns(":%1")))
{
    for (const CardField& f : kCardFields)
        m_fields.push_back(m_insert.parameter(parameter(f.column)));
    m_photo = m_insert.parameter(QStringLiteral(":photo"));
    m_fileName = m_insert.parameter(QStringLiteral(":FileName"));
}

qint32 StudentRowWriter::add(const StudentCard& card, const QString& photoFileName)
{
    m_insert.reset();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_insert.bindIndex(m_fields[i], kCardFields[i].get(card));
    // No photo is an empty blob, never null: readers take the length for
    // whether there is one.
    m_insert.bindIndex(m_photo, card.photo.isEmpty() ? QByteArray("") : card.photo);
    m_insert.bindIndex(m_fileName, photoFileName.isEmpty() ? QVariant() : QVariant(photoFileName));
    m_insert.step();
    return m_db.insertedId();
}

qint32 AddStudent(const StudentCard& card, const std::optional<PhotoFile>& photo)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    StudentCard fields = card;
    fields.photo = photo ? photo->bytes : QByteArray();
    const qint32 id = StudentRowWriter(*db).add(fields, photo ? photo->fileName : QString());
    tx.commit();
    emit changeNotifier().studentChanged(id);
    return id;
}

CardSave SaveStudent(qint32 id, const QByteArray& loadedStamp, const StudentCard& card,
                     const std::optional<PhotoFile>& photo)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    const QByteArray now = rowStamp(*db, id);
    if (now.isEmpty())
        throw StudentGoneError(id);
    if (now != loadedStamp)
        return CardSave::ChangedMeanwhile;
    Statement st(*db, QStringLiteral("UPDATE Students SET %1 WHERE ID = :ID").arg(cardColumns("%1 = :%1")));
    bindCard(st, card);
    st.bind(QStringLiteral(":ID"), id);
    st.step();
    if (photo)
        PhotoToField(*db, id, *photo);
    tx.commit();
    emit changeNotifier().studentChanged(id);
    return CardSave::Saved;
}

CardDelete DeleteStudent(qint32 id, const QByteArray& loadedStamp)
{
    CardDelete outcome = CardDelete::Deleted;
    {
        auto db = OpenRecordStore();
        // Both or neither: a failure between the two must not leave sign-offs
        // of a student who no longer exists.
        Transaction tx(*db);
        const QByteArray now = rowStamp(*db, id);
        if (now.isEmpty()) {
            outcome = CardDelete::Gone;
        } else if (now != loadedStamp) {
            outcome = CardDelete::ChangedMeanwhile;
        } else {
            db->exec(QStringLiteral("DELETE FROM Students WHERE ID = :ID"), Params{{":ID", id}});
            db->exec(QStringLiteral("DELETE FROM Student_Courses WHERE Student_ID = :Student_ID"),
                     Params{{":Student_ID", id}});
            tx.commit();
        }
    }
    // What another copy of the program did is news here too: the windows
    // learn it as they would of a change made here.
    if (outcome == CardDelete::ChangedMeanwhile)
        emit changeNotifier().studentChanged(id);
    else
        emit changeNotifier().studentDeleted(id);
    return outcome;
}
