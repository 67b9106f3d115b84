#include "reference/ReferenceRecords.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"

const ReferenceTable& AgencyTable()
{
    // ID breaks ties between equal names so that the order never wobbles.
    static const ReferenceTable t{
        QStringLiteral("Agencies"),
        QStringLiteral("SELECT ID, Name FROM Agencies ORDER BY Name COLLATE PERSON, ID"),
        {QStringLiteral("SELECT 1 FROM Instructors WHERE Agency = :ID LIMIT 1"),
         QStringLiteral("SELECT 1 FROM Courses WHERE Agency = :ID LIMIT 1")},
        QString()};
    return t;
}

const ReferenceTable& CourseTable()
{
    // The inner join leaves out a course whose agency is gone.
    static const ReferenceTable t{
        QStringLiteral("Courses"),
        QStringLiteral(
            "SELECT Courses.ID AS ID, Courses.Name AS CourseName, Agencies.Name AS AgencyName, "
            "Agencies.ID AS AgencyID FROM Agencies INNER JOIN Courses ON Agencies.ID = Courses.Agency"),
        {QStringLiteral("SELECT 1 FROM Student_Courses WHERE Course_ID = :ID LIMIT 1")},
        QStringLiteral("Agency")};
    return t;
}

const ReferenceTable& InstructorTable()
{
    static const ReferenceTable t{
        QStringLiteral("Instructors"),
        QStringLiteral(
            "SELECT Instructors.ID AS ID, Instructors.Instructor AS Instructor, Agencies.Name AS Name, "
            "Instructors.Agency_No AS Agency_No, Agencies.ID AS AgencyID "
            "FROM Agencies INNER JOIN Instructors ON Agencies.ID = Instructors.Agency"),
        {QStringLiteral("SELECT 1 FROM Student_Courses WHERE Instructor_ID = :ID LIMIT 1")},
        QStringLiteral("Agency")};
    return t;
}

QVector<ReferenceRow> ReadReferenceRows(const ReferenceTable& t)
{
    auto db = OpenRecordStore();
    Statement q(*db, t.listQuery);
    QVector<ReferenceRow> rows;
    // The other columns are the list's columns, in the query's order.
    const int idColumn = q.column(QStringLiteral("ID"));
    while (q.step()) {
        ReferenceRow r;
        r.id = qint32(q.integer(idColumn));
        for (int i = 0; i < q.columnCount(); ++i)
            if (i != idColumn)
                r.cells << q.text(i);
        rows.append(std::move(r));
    }
    return rows;
}

QVector<AgencyChoice> ReadAgencyChoices()
{
    QVector<AgencyChoice> choices;
    for (const ReferenceRow& r : ReadReferenceRows(AgencyTable()))
        choices.append(AgencyChoice{r.id, r.cells.value(0)});
    return choices;
}

namespace {
bool inUse(Database& db, const ReferenceTable& t, qint32 id)
{
    for (const QString& sql : t.inUseQueries) {
        Statement q(db, sql, Params{{":ID", id}});
        if (q.step())
            return true;
    }
    return false;
}
} // namespace

bool ReferenceInUse(const ReferenceTable& t, qint32 id)
{
    auto db = OpenRecordStore();
    return inUse(*db, t, id);
}

bool DeleteUnusedReference(const ReferenceTable& t, qint32 id)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    if (inUse(*db, t, id))
        return false;
    {
        RecordSet rs(*db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t.table),
                     Params{{":ID", id}});
        rs.moveFirst();
        rs.deleteRow();
    }
    tx.commit();
    emit changeNotifier().referenceDeleted(t.table, id);
    return true;
}

ReferenceSave SaveReference(const ReferenceTable& t, std::optional<qint32> id, const FieldValues& values)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    for (const auto& [field, value] : values)
        if (!t.agencyField.isEmpty() && field.compare(t.agencyField, Qt::CaseInsensitive) == 0 &&
            db->scalar(QStringLiteral("SELECT 1 FROM Agencies WHERE ID = :ID"), Params{{":ID", value}})
                .isNull())
            return ReferenceSave::AgencyGone;
    qint32 written = 0;
    {
        RecordSet rs = id ? RecordSet(*db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t.table),
                                      Params{{":ID", *id}})
                          : RecordSet::forTable(*db, t.table);
        if (id)
            rs.edit();
        else
            rs.addNew();
        for (const auto& [field, value] : values)
            rs.setField(field, value);
        rs.update();
        written = id ? *id : qint32(db->lastInsertId());
    }
    tx.commit();
    emit changeNotifier().referenceChanged(t.table, written);
    return ReferenceSave::Saved;
}
