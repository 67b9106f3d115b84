#include "students/StudentRecords.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "students/FieldFileTransfer.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <array>

#include <sqlite3.h>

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

// The ten fields that every save writes, in the order of the statements below.
QVariantList cardValues(const StudentCard& c)
{
    return {c.firstName,         c.lastName,           c.dateOfBirth, c.address,
            c.country,           c.telephone,          c.email,       c.comments.value_or(QString()),
            flagText(c.medical), flagText(c.insurance)};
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

// Every column of the student's row, with its type, through one hash; empty
// when the row is gone. Reading it inside the writing transaction tells
// whether anyone changed the row since a form loaded it.
QByteArray rowStamp(Database& db, qint32 id)
{
    Statement st(db, QStringLiteral("SELECT * FROM Students WHERE ID = ?1"), {id});
    if (!st.step())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < st.columnCount(); ++i) {
        const int type = sqlite3_column_type(st.handle(), i);
        const char tag = char('0' + type);
        hash.addData(QByteArrayView(&tag, 1));
        const QByteArray bytes = type == SQLITE_NULL ? QByteArray() : st.blob(i);
        const qint64 size = bytes.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(bytes);
    }
    return hash.result();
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
    QVariantList patterns;
    const std::pair<const char*, const QString*> boxes[] = {{"First_Name", &firstNameText},
                                                            {"Last_Name", &lastNameText}};
    for (const auto& [field, typed] : boxes) {
        if (typed->isEmpty()) {
            conditions << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(field));
        } else {
            patterns << QStringLiteral("*%1*").arg(*typed);
            conditions
                << QStringLiteral("ambrix_like(?%1, %2)").arg(patterns.size()).arg(QLatin1String(field));
        }
    }
    Statement st(
        *db,
        QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Country FROM Students WHERE ") +
            conditions.join(QLatin1String(" AND ")),
        patterns);
    QVector<StudentMatch> rows;
    TextPool pool;
    while (st.step()) {
        rows.append({qint32(st.integer(0)), pool.text(st.utf8(1)), pool.text(st.utf8(2)), st.text(3),
                     pool.text(st.utf8(4))});
        if (stop && stop->load(std::memory_order_relaxed))
            break;
    }
    return rows;
}

bool StudentExists(qint32 id)
{
    auto db = OpenRecordStore();
    return !db->scalar(QStringLiteral("SELECT 1 FROM Students WHERE ID = ?1"), {id}).isNull();
}

namespace {
std::optional<StudentCard> readCard(Database& db, qint32 id, bool withPhoto)
{
    Statement st(db,
                 QStringLiteral("SELECT First_Name, Last_Name, Date_of_Birth, Address, Country, Telephone, "
                                "Email_address, Comments, Medical, Insurance%1 FROM Students WHERE ID = ?1")
                     .arg(withPhoto ? QStringLiteral(", photo") : QString()),
                 {id});
    if (!st.step())
        return std::nullopt;
    StudentCard c;
    c.firstName = st.text(0);
    c.lastName = st.text(1);
    c.dateOfBirth = st.text(2);
    c.address = st.text(3);
    c.country = st.text(4);
    c.telephone = st.text(5);
    c.email = st.text(6);
    if (!st.isNull(7))
        c.comments = st.text(7);
    // Only the exact text "True" counts as yes.
    c.medical = st.text(8) == QLatin1String("True");
    c.insurance = st.text(9) == QLatin1String("True");
    if (withPhoto)
        c.photo = st.blob(10);
    return c;
}
} // namespace

std::optional<StudentCard> LoadStudent(qint32 id)
{
    auto db = OpenRecordStore();
    std::optional<StudentCard> c = readCard(*db, id, true);
    if (c)
        c->stamp = rowStamp(*db, id);
    return c;
}

std::optional<StudentCard> LoadStudentText(qint32 id)
{
    auto db = OpenRecordStore();
    return readCard(*db, id, false);
}

QByteArray LoadStudentPhoto(qint32 id)
{
    auto db = OpenRecordStore();
    Statement st(*db, QStringLiteral("SELECT photo FROM Students WHERE ID = ?1"), {id});
    return st.step() && !st.isNull(0) ? st.blob(0) : QByteArray();
}

bool SameStudentExists(const QString& firstName, const QString& lastName, const QString& dateOfBirth)
{
    auto db = OpenRecordStore();
    Statement st(*db, QStringLiteral("SELECT First_Name, Last_Name FROM Students WHERE Date_of_Birth = ?1"),
                 {dateOfBirth});
    const QString first = firstName.toCaseFolded();
    const QString last = lastName.toCaseFolded();
    while (st.step())
        if (st.text(0).toCaseFolded() == first && st.text(1).toCaseFolded() == last)
            return true;
    return false;
}

qint32 AddStudent(const StudentCard& card, const std::optional<PhotoFile>& photo)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    db->exec(QStringLiteral("INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, Country, "
                            "Telephone, Email_address, Comments, Medical, Insurance) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
             cardValues(card));
    const qint32 id = qint32(db->lastInsertId());
    if (photo)
        PhotoToField(*db, id, *photo);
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
    QVariantList values = cardValues(card);
    values << id;
    db->exec(QStringLiteral("UPDATE Students SET First_Name = ?1, Last_Name = ?2, Date_of_Birth = ?3, "
                            "Address = ?4, Country = ?5, Telephone = ?6, Email_address = ?7, Comments = ?8, "
                            "Medical = ?9, Insurance = ?10 WHERE ID = ?11"),
             values);
    if (photo)
        PhotoToField(*db, id, *photo);
    tx.commit();
    emit changeNotifier().studentChanged(id);
    return CardSave::Saved;
}

void DeleteStudent(qint32 id)
{
    auto db = OpenRecordStore();
    // Both or neither: a failure between the two must not leave sign-offs of
    // a student who no longer exists.
    Transaction tx(*db);
    db->exec(QStringLiteral("DELETE FROM Students WHERE ID = ?1"), {id});
    db->exec(QStringLiteral("DELETE FROM Student_Courses WHERE Student_ID = ?1"), {id});
    tx.commit();
    emit changeNotifier().studentDeleted(id);
}
