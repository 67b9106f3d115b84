/*
 * Reads the records the reports need and writes the students' e-mail list. LoadReportInstructors
 * and LoadSignOffs open the record store themselves, while ReadEmailAddresses works on a Database
 * the caller passes in; each query looks up its column indexes by name once and then steps through
 * the rows. WriteEmailList streams the addresses through a ReplacementFile in batches, lets the
 * caller stop after each batch and once more before commit, and only commit puts the list at path.
 */
#include "reports/ReportRecords.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"

#include "store/FileReplace.h"
#include <QRegularExpression>

QVector<InstructorChoice> LoadReportInstructors()
{
    auto db = OpenRecordStore();
    // The inner join drops any instructor whose Agency matches no agency, so only instructors with
    // an agency are offered.
    Statement q(*db,
                QStringLiteral("SELECT Instructors.Instructor, Instructors.ID, Agencies.Name FROM Agencies "
                               "INNER JOIN Instructors ON Agencies.ID = Instructors.Agency "
                               "ORDER BY Instructors.Instructor"));
    QVector<InstructorChoice> result;
    const int name = q.column(QStringLiteral("Instructor"));
    const int id = q.column(QStringLiteral("ID"));
    const int agency = q.column(QStringLiteral("Name"));
    while (q.step())
        result.append({q.id(id), QStringLiteral("%1 (%2)").arg(q.text(name), q.text(agency))});
    return result;
}

QVector<SignOffRow> LoadSignOffs(const QDate& from, const QDate& to, qint32 instructorId)
{
    auto db = OpenRecordStore();
    // The range compares the stored numbers, so a key with a day past its
    // month's end belongs where its digits put it.
    QString sql = QStringLiteral(
        "SELECT b.Date_Started, a.First_Name, a.Last_Name, a.Email_Address, a.Telephone, a.Country, "
        "Agencies.Name AS AgencyName, d.Name AS CourseName, c.Instructor, c.Agency_No "
        "FROM Students AS a, Student_Courses AS b, Courses AS d, "
        "Agencies INNER JOIN Instructors AS c ON Agencies.ID = c.Agency "
        "WHERE b.Date_Started >= :From AND b.Date_Started <= :To AND a.ID = b.Student_ID "
        "AND b.Instructor_ID = c.ID AND b.Course_ID = d.ID");
    // Both bounds are included through >= and <=; each date goes in as its key's number.
    Params params{{":From", DateKey(from).toLongLong()}, {":To", DateKey(to).toLongLong()}};
    // With kAllInstructors the instructor clause and its parameter are left out, so every
    // instructor's sign-offs come back.
    if (instructorId != kAllInstructors) {
        sql += QStringLiteral(" AND c.ID = :Instructor_ID");
        params.add(QStringLiteral(":Instructor_ID"), instructorId);
    }
    // b.ID orders the sign-offs of the same day among themselves.
    sql += QStringLiteral(" ORDER BY b.Date_Started, b.ID");
    Statement q(*db, sql, params);
    QVector<SignOffRow> rows;
    const int date = q.column(QStringLiteral("Date_Started"));
    const int first = q.column(QStringLiteral("First_Name"));
    const int last = q.column(QStringLiteral("Last_Name"));
    const int email = q.column(QStringLiteral("Email_Address"));
    const int telephone = q.column(QStringLiteral("Telephone"));
    const int country = q.column(QStringLiteral("Country"));
    const int agency = q.column(QStringLiteral("AgencyName"));
    const int course = q.column(QStringLiteral("CourseName"));
    const int instructor = q.column(QStringLiteral("Instructor"));
    const int agencyNo = q.column(QStringLiteral("Agency_No"));
    while (q.step()) {
        SignOffRow r;
        r.dateKey = q.text(date);
        r.firstName = q.text(first);
        r.lastName = q.text(last);
        r.email = q.text(email);
        r.telephone = q.text(telephone);
        r.country = q.text(country);
        r.agency = q.text(agency);
        r.course = q.text(course);
        r.instructor = q.text(instructor);
        r.agencyNo = q.text(agencyNo);
        rows.append(r);
    }
    return rows;
}

QStringList ReadEmailAddresses(Database& db)
{
    Statement q(db, QStringLiteral("SELECT email_address FROM students"));
    QStringList result;
    const int email = q.column(QStringLiteral("Email_address"));
    while (q.step())
        result << q.text(email);
    return result;
}

bool WriteEmailList(const QString& path, const QStringList& addresses, QString* error,
                    const std::function<bool(qint64, qint64)>& progress)
{
    // Every early return below happens before file.commit, so none of them puts a list at path.
    ReplacementFile file(path);
    if (!file.open(error))
        return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const qint64 total = addresses.size();
    qint64 done = 0;
    QByteArray lines;
    for (QString address : addresses) {
        // One line per student: a line break inside an address would start
        // another line, which a mail program takes for another address.
        // Few addresses hold one, and the expression is costly per call.
        if (address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r')))
            address.replace(lineBreak, QStringLiteral(" "));
        lines += address.toLocal8Bit();
        lines += "\r\n";
        ++done;
        // Bytes are gathered until they reach 64 KiB (1 << 16 = 65536) and then written in one
        // call. Progress is asked only after such a write, so a short list reaches the callback
        // only at the end.
        if (lines.size() >= (1 << 16)) {
            if (!file.write(lines, error))
                return false;
            lines.clear();
            if (progress && !progress(done, total)) {
                // A stop is not a failure: the error is cleared so the caller can tell it from a
                // write that failed.
                if (error)
                    error->clear();
                return false;
            }
        }
    }
    if (!file.write(lines, error))
        return false;
    // The last chance to stop before the list takes its name.
    if (progress && !progress(total, total)) {
        if (error)
            error->clear();
        return false;
    }
    return file.commit(error);
}
