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

bool ReferenceInUse(Database& db, const ReferenceTable& t, qint32 id);
// Fails with "No current record." when the row is gone.
void DeleteReference(Database& db, const ReferenceTable& t, qint32 id);

using FieldValues = QList<QPair<QString, QVariant>>;
// Writes the fields to row id, or to a new row when there is no id. Fails with
// "No current record." when the row to change is gone.
void SaveReference(const ReferenceTable& t, std::optional<qint32> id, const FieldValues& values);
