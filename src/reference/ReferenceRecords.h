#pragma once
// Agencies, courses and instructors in the records file. The three tables are
// kept the same way; a small description per table holds what differs (the
// list's query, the checks that keep a row from being deleted while others
// use it).

#include "store/Database.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

struct ReferenceTable
{
    QString table;
    // The list's rows: ID first, then the shown cells in column order.
    QString listQuery;
    // Each takes the row's ID; a row returned by any of them means the row is in use.
    QStringList inUseQueries;
    // The field naming the row's agency; empty for the agencies themselves.
    QString agencyField;
};

const ReferenceTable& AgencyTable();
const ReferenceTable& CourseTable();
const ReferenceTable& InstructorTable();

struct ReferenceRow
{
    qint32 id = 0;
    QStringList cells; // text as shown; an absent value is empty text
};

// The rows of a table's list, in the order its query gives them.
QVector<ReferenceRow> ReadReferenceRows(const ReferenceTable& t);

struct AgencyChoice
{
    qint32 id = 0;
    QString name;
};
// Every agency, in name order as a person reads it.
QVector<AgencyChoice> ReadAgencyChoices();

bool ReferenceInUse(const ReferenceTable& t, qint32 id);
enum class ReferenceDelete
{
    Deleted,
    InUse, // nothing deleted
    Gone   // no such row any more: nothing to delete
};
// Deletes row id unless another row uses it, both checked in the deleting
// transaction, so that nothing written meanwhile (by another copy of the
// program) is left pointing at a deleted row.
ReferenceDelete DeleteUnusedReference(const ReferenceTable& t, qint32 id);

// A row as an editor loads it.
struct ReferenceRecord
{
    QHash<QString, QString> texts; // the text fields by column name; empty for null
    std::optional<qint32> agency;  // the agency it names; none for none
    QByteArray stamp;              // of the row as read (RowStamp), for the save
};
// Row id as stored now; none when it is gone.
std::optional<ReferenceRecord> LoadReference(const ReferenceTable& t, qint32 id);

// The row an editor changes: its ID and the stamp of the row it loaded.
struct EditedRow
{
    qint32 id = 0;
    QByteArray stamp;
};

using FieldValues = QList<QPair<QString, QVariant>>;
enum class ReferenceSave
{
    Saved,
    AgencyGone,       // the chosen agency was deleted meanwhile: nothing written
    ChangedMeanwhile, // the row differs from the one the editor loaded: nothing written
    Gone              // the row to change was deleted meanwhile: nothing written
};
// Writes the fields to the edited row, or to a new row when there is none.
// In the same transaction it checks that the edited row is still the one the
// editor loaded (a change saved meanwhile by another copy of the program is
// never overwritten unseen) and that the agency it names still exists.
ReferenceSave SaveReference(const ReferenceTable& t, const std::optional<EditedRow>& row,
                            const FieldValues& values);
