/*
 * Describes the agency, course and instructor tables and reads, checks, deletes, loads and saves
 * their rows through one set of functions. Each public function opens its own record store. Delete
 * and save do their checks and their write inside one transaction, and load reads its fields and
 * the row's stamp inside one read transaction. A successful delete or save is announced through
 * the change notifier only after the commit, so windows that reload on the signal see the new
 * state.
 */
#include "reference/ReferenceRecords.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "store/RowStamp.h"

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
    // As with courses, the inner join leaves out an instructor whose agency is gone. The cells
    // after ID are the instructor, the agency's name, Agency_No and the agency's ID.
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
    // For the agency query "ID, Name", each row gets its ID and the single cell [Name]. Rows keep
    // the order the query returns them in.
    while (q.step()) {
        ReferenceRow r;
        r.id = q.id(idColumn);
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
    // The search stops at the first query that returns a row. A table with no in-use queries is
    // never in use.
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

ReferenceDelete DeleteUnusedReference(const ReferenceTable& t, qint32 id)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    // An empty stamp means the row no longer exists. The function returns here without committing
    // or emitting anything.
    if (RowStamp(*db, t.table, id).isEmpty())
        return ReferenceDelete::Gone;
    if (inUse(*db, t, id))
        return ReferenceDelete::InUse;
    {
        // The braces end the record set's life before the commit.
        RecordSet rs(*db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t.table),
                     Params{{":ID", id}});
        rs.moveFirst();
        rs.deleteRow();
    }
    tx.commit();
    // Emitted only after the commit, so a list that reloads on this signal no longer finds the
    // row.
    emit changeNotifier().referenceDeleted(t.table, id);
    return ReferenceDelete::Deleted;
}

std::optional<ReferenceRecord> LoadReference(const ReferenceTable& t, qint32 id)
{
    auto db = OpenRecordStore();
    // The fields and the stamp from one state of the file: a save by another
    // copy between two separate reads would give the stamp of a row the
    // editor never showed, and the editor's save would then overwrite it.
    Transaction snapshot(*db, Transaction::Kind::Read);
    Statement q(*db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t.table), Params{{":ID", id}});
    if (!q.step())
        return std::nullopt;
    ReferenceRecord r;
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString name = q.columnName(i);
        // The caller already has the ID, so it is left out of the texts.
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        // The agency column is kept as an ID rather than as text. A null value gives no agency,
        // and beginEdit then leaves the choice empty.
        if (!t.agencyField.isEmpty() && name.compare(t.agencyField, Qt::CaseInsensitive) == 0)
            r.agency = q.optionalId(i);
        else
            r.texts.insert(name, q.text(i));
    }
    r.stamp = RowStamp(*db, t.table, id);
    return r;
}

ReferenceSave SaveReference(const ReferenceTable& t, const std::optional<EditedRow>& row,
                            const FieldValues& values)
{
    auto db = OpenRecordStore();
    Transaction tx(*db);
    if (row) {
        // Comparing against the stamp the editor loaded refuses a save over a row that another
        // copy of the program changed or deleted in the meantime.
        const QByteArray now = RowStamp(*db, t.table, row->id);
        if (now.isEmpty())
            return ReferenceSave::Gone;
        if (now != row->stamp)
            return ReferenceSave::ChangedMeanwhile;
    }
    // Only a value whose field matches agencyField, ignoring case, is checked. Any missing agency
    // stops the save before anything is written.
    for (const auto& [field, value] : values)
        if (!t.agencyField.isEmpty() && field.compare(t.agencyField, Qt::CaseInsensitive) == 0 &&
            db->scalar(QStringLiteral("SELECT 1 FROM Agencies WHERE ID = :ID"), Params{{":ID", value}})
                .isNull())
            return ReferenceSave::AgencyGone;
    qint32 written = 0;
    {
        RecordSet rs = row ? RecordSet(*db, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(t.table),
                                       Params{{":ID", row->id}})
                           : RecordSet::forTable(*db, t.table);
        if (row)
            rs.edit();
        else
            rs.addNew();
        for (const auto& [field, value] : values)
            rs.setField(field, value);
        rs.update();
        // For a new row, insertedId is read inside the same transaction, right after the update.
        // The ID it returns is the one passed to the change signal.
        written = row ? row->id : db->insertedId();
    }
    tx.commit();
    emit changeNotifier().referenceChanged(t.table, written);
    return ReferenceSave::Saved;
}
