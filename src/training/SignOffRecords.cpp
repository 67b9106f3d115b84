#include "training/SignOffRecords.h"
#include "store/ChangeNotifier.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"

namespace {
QVector<SignOffChoice> readSignOffChoices(const QString& sql, const QVariantList& params = {})
{
    auto db = OpenRecordStore();
    Statement st(*db, sql, params);
    QVector<SignOffChoice> result;
    while (st.step())
        result.append(SignOffChoice{qint32(st.integer(0)), st.text(1)});
    return result;
}
} // namespace

QVector<SignOffChoice> SignOffCourses(qint32 agencyId)
{
    return readSignOffChoices(
        QStringLiteral("SELECT ID, Name FROM Courses WHERE Agency = ? ORDER BY Name COLLATE PERSON, ID"),
        {agencyId});
}

QVector<SignOffChoice> SignOffInstructors(qint32 agencyId)
{
    return readSignOffChoices(QStringLiteral("SELECT ID, Instructor FROM Instructors WHERE Agency = ? "
                                             "ORDER BY Instructor COLLATE PERSON, ID"),
                              {agencyId});
}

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
                          "WHERE sc.Student_ID = ? "
                          "ORDER BY sc.Date_Started %1, sc.ID %1")
        .arg(direction);
}

QVector<SignOff> StudentSignOffs(qint32 studentId, SignOffOrder order)
{
    auto db = OpenRecordStore();
    Statement st(*db, StudentSignOffsSql(order), {studentId});
    QVector<SignOff> result;
    while (st.step()) {
        SignOff s;
        s.id = qint32(st.integer(0));
        s.course = st.text(1);
        s.dateKey = st.text(2);
        s.instructor = st.text(3);
        s.agencyNo = st.text(4);
        s.agency = st.text(5);
        result.append(s);
    }
    return result;
}

SignOffAdd AddSignOff(qint32 studentId, qint32 courseId, qint32 instructorId, const QDate& date)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    auto missing = [&db](const char* sql, qint32 id) {
        return db->scalar(QLatin1String(sql), {id}).isNull();
    };
    if (missing("SELECT 1 FROM Students WHERE ID = ?", studentId))
        return {SignOffAdd::Student};
    if (missing("SELECT 1 FROM Courses WHERE ID = ?", courseId))
        return {SignOffAdd::Course};
    if (missing("SELECT 1 FROM Instructors AS i INNER JOIN Agencies AS a ON a.ID = i.Agency WHERE i.ID = ?",
                instructorId))
        return {SignOffAdd::Instructor};
    db->exec(
        QStringLiteral("INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, Date_Started) "
                       "VALUES (?, ?, ?, ?)"),
        {studentId, courseId, instructorId, DateKey(date).toLongLong()});
    const qint32 id = qint32(db->lastInsertId());
    tx.commit();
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
        db->exec(QStringLiteral("DELETE FROM Student_Courses WHERE ID = ?"), {id});
    tx.commit();
}
