#pragma once
// Agencies, courses and instructors in the records file. The three tables are
// kept the same way; a small description per table holds what differs (the
// list's query, the checks that keep a row from being deleted while others
// use it).

#include "store/Database.h"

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
// Deletes row id unless another row uses it, both checked in the deleting
// transaction, so that nothing written meanwhile (by another copy of the
// program) is left pointing at a deleted row. False when in use: nothing
// deleted. Fails with "No current record." when the row is gone.
bool DeleteUnusedReference(const ReferenceTable& t, qint32 id);

using FieldValues = QList<QPair<QString, QVariant>>;
enum class ReferenceSave
{
    Saved,
    AgencyGone // the chosen agency was deleted meanwhile: nothing written
};
// Writes the fields to row id, or to a new row when there is no id, after
// checking in the same transaction that the agency it names still exists.
// Fails with "No current record." when the row to change is gone.
ReferenceSave SaveReference(const ReferenceTable& t, std::optional<qint32> id, const FieldValues& values);
