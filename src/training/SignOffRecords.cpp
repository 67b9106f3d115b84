/*
 * Reads and writes the course sign-off rows of the record store. Each reading function calls
 * OpenRecordStore, runs one parameterised query, looks its column indexes up by name once, then
 * copies each stepped row into a value struct, so the SQL aliases and the names passed to column
 * must match. New rows go through SignOffRowWriter, which holds one prepared insert and rebinds it
 * for every row. AddSignOff runs the existence checks and that insert in one transaction and
 * notifies listeners only after the commit.
 */
#include "training/SignOffRecords.h"
#include "store/ChangeNotifier.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"

namespace {
// The query names its columns ID and Name.
QVector<SignOffChoice> readSignOffChoices(const QString& sql, const Params& params)
{
    auto db = OpenRecordStore();
    Statement st(*db, sql, params);
    const int id = st.column(QStringLiteral("ID"));
    const int name = st.column(QStringLiteral("Name"));
    QVector<SignOffChoice> result;
    while (st.step())
        result.append(SignOffChoice{st.id(id), st.text(name)});
    return result;
}
} // namespace

// The ID after the name keeps two courses of the same name in a fixed order from one call to the
// next.
QVector<SignOffChoice> SignOffCourses(qint32 agencyId)
{
    return readSignOffChoices(
        QStringLiteral(
            "SELECT ID, Name FROM Courses WHERE Agency = :Agency ORDER BY Name COLLATE PERSON, ID"),
        Params{{":Agency", agencyId}});
}

// The Instructor column is aliased to Name because the shared reader looks for a column of that
// name.
QVector<SignOffChoice> SignOffInstructors(qint32 agencyId)
{
    return readSignOffChoices(
        QStringLiteral("SELECT ID, Instructor AS Name FROM Instructors WHERE Agency = :Agency "
                       "ORDER BY Instructor COLLATE PERSON, ID"),
        Params{{":Agency", agencyId}});
}

// The direction fills both ORDER BY keys, so ties on the date fall back to the ID in the same
// direction. For example, two sign-offs of one day with IDs 7 and 9 come back as 9, 7 newest first
// and as 7, 9 oldest first.
QString StudentSignOffsSql(SignOffOrder order)
{
    // Filtering on sc.Student_ID (not Students.ID) and ordering by the
    // index's own columns lets one student's rows come straight from the
    // index, already in order, however many sign-offs the store holds.
    const QString direction =
        order == SignOffOrder::NewestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC");
    return QStringLiteral("SELECT sc.ID AS ID, c.Name AS Name, sc.Date_Started AS Date_Started, "
                          "i.Instructor AS Instructor, i.Agency_No AS Agency_No, a.Name AS AgencyName "
                          "FROM Student_Courses AS sc "
                          "INNER JOIN Students AS s ON s.ID = sc.Student_ID "
                          "INNER JOIN Courses AS c ON c.ID = sc.Course_ID "
                          "INNER JOIN Instructors AS i ON i.ID = sc.Instructor_ID "
                          "INNER JOIN Agencies AS a ON a.ID = i.Agency "
                          "WHERE sc.Student_ID = :Student_ID "
                          "ORDER BY sc.Date_Started %1, sc.ID %1")
        .arg(direction);
}

QVector<SignOff> StudentSignOffs(qint32 studentId, SignOffOrder order)
{
    auto db = OpenRecordStore();
    Statement st(*db, StudentSignOffsSql(order), Params{{":Student_ID", studentId}});
    QVector<SignOff> result;
    const int id = st.column(QStringLiteral("ID"));
    const int course = st.column(QStringLiteral("Name"));
    const int date = st.column(QStringLiteral("Date_Started"));
    const int instructor = st.column(QStringLiteral("Instructor"));
    const int agencyNo = st.column(QStringLiteral("Agency_No"));
    const int agency = st.column(QStringLiteral("AgencyName"));
    while (st.step()) {
        SignOff s;
        s.id = st.id(id);
        s.course = st.text(course);
        s.dateKey = st.text(date);
        s.instructor = st.text(instructor);
        s.agencyNo = st.text(agencyNo);
        s.agency = st.text(agency);
        result.append(s);
    }
    return result;
}

// Preparing the insert once here lets many add calls on one writer reuse it. The writer keeps a
// reference to db, which therefore has to outlive it.
SignOffRowWriter::SignOffRowWriter(Database& db)
    : m_db(db),
      m_insert(db, QStringLiteral("INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, "
                                  "Date_Started) VALUES (:Student_ID, :Course_ID, :Instructor_ID, "
                                  ":Date_Started)"))
{
}

qint32 SignOffRowWriter::add(const SignOffFields& f)
{
    // Each add resets the statement the previous add left stepped before binding the new values,
    // which is what lets one writer add row after row.
    m_insert.reset();
    m_insert.bind(QStringLiteral(":Student_ID"), f.studentId);
    m_insert.bind(QStringLiteral(":Course_ID"), f.courseId);
    m_insert.bind(QStringLiteral(":Instructor_ID"), f.instructorId);
    m_insert.bind(QStringLiteral(":Date_Started"), f.dateKey);
    m_insert.step();
    return m_db.insertedId();
}

SignOffAdd AddSignOff(qint32 studentId, qint32 courseId, qint32 instructorId, const QDate& date)
{
    auto db = OpenRecordStore();
    // A failed check returns before commit, so the transaction ends uncommitted and nothing is
    // written.
    Transaction tx(*db);
    // SELECT 1 yields a non-null value only when a matching row exists, so a null scalar means the
    // row is missing.
    auto missing = [&db](const char* sql, qint32 id) {
        return db->scalar(QLatin1String(sql), Params{{":ID", id}}).isNull();
    };
    // The checks run student, course, instructor, and only the first miss is reported: with both
    // the student and the course gone, the result says Student.
    if (missing("SELECT 1 FROM Students WHERE ID = :ID", studentId))
        return {SignOffAdd::Student};
    if (missing("SELECT 1 FROM Courses WHERE ID = :ID", courseId))
        return {SignOffAdd::Course};
    // The inner join makes an instructor whose agency row is gone count as missing too.
    if (missing("SELECT 1 FROM Instructors AS i INNER JOIN Agencies AS a ON a.ID = i.Agency WHERE i.ID = :ID",
                instructorId))
        return {SignOffAdd::Instructor};
    const qint32 id =
        SignOffRowWriter(*db).add({studentId, courseId, instructorId, DateKey(date).toLongLong()});
    tx.commit();
    // The signal is emitted after the commit, so a listener that re-reads the student's sign-offs
    // sees the new row.
    emit changeNotifier().signOffsChanged(studentId);
    return {SignOffAdd::None, id};
}

void DeleteSignOffs(const QVector<qint32>& ids)
{
    if (ids.isEmpty())
        return;
    auto db = OpenRecordStore();
    Transaction tx(*db);
    for (qint32 id : ids)
        db->exec(QStringLiteral("DELETE FROM Student_Courses WHERE ID = :ID"), Params{{":ID", id}});
    tx.commit();
}

qint64 CountStudentSignOffs(qint32 studentId)
{
    auto db = OpenRecordStore();
    return db
        ->scalar(QStringLiteral("SELECT count(*) FROM Student_Courses WHERE Student_ID = :Student_ID"),
                 Params{{":Student_ID", studentId}})
        .toLongLong();
}

bool SignOffExists(qint32 studentId, qint32 courseId, qint32 instructorId, const QDate& date)
{
    // The date goes through DateKey exactly as AddSignOff stores it. LIMIT 1 stops at the first
    // match, and a null scalar means there is none.
    auto db = OpenRecordStore();
    // Through the index on (Student_ID, Date_Started).
    return !db->scalar(QStringLiteral("SELECT 1 FROM Student_Courses WHERE Student_ID = :Student_ID AND "
                                      "Date_Started = :Date_Started AND Course_ID = :Course_ID AND "
                                      "Instructor_ID = :Instructor_ID LIMIT 1"),
                       Params{{":Student_ID", studentId},
                              {":Date_Started", DateKey(date).toLongLong()},
                              {":Course_ID", courseId},
                              {":Instructor_ID", instructorId}})
                .isNull();
}
