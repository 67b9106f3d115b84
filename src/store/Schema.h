#pragma once
// The records file's tables, as this version of the program writes them, and
// the steps that bring a file written by an earlier version up to date.
//
// A file carries its version in PRAGMA user_version. Version 1 is the five
// tables as the program first wrote them. Every later change of the tables is
// one step in Migrations(), never an edit of an older step: files and backups
// of every earlier version must stay readable for as long as schools keep them.

#include "store/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Schema {

// Our mark in the SQLite header, so that a restore can tell our files apart.
constexpr int ApplicationId = 0x416D6278; // "Ambx"
// The version this program writes and reads.
//   1: the five tables and their indexes.
//   2: IDs stop at MaxId: an insert past it is refused.
constexpr int CurrentVersion = 2;
// The highest ID a row may have. Windows and lists carry IDs as 32-bit
// numbers; the engine would go on to 64-bit ones.
constexpr qint64 MaxId = 2147483647;

struct Column
{
    QString name;
    QString declaration; // type and constraints, as in CREATE TABLE
};

struct Table
{
    QString name;
    std::vector<Column> columns; // in the order of the file
    QString rows;                // what a row is, plural, for messages: "students"
};

struct Index
{
    QString name;
    QString table;
    QString columns; // as in CREATE INDEX ... ON table(columns)
};

// Our tables and indexes at CurrentVersion.
const std::vector<Table>& Tables();
const std::vector<Index>& Indexes();
// The table named so, letter case ignored; null when there is none.
const Table* FindTable(const QString& name);
QStringList TableNames();
// The table's column names in file order; empty for an unknown table.
QStringList ColumnNames(const QString& table);

// What a value of the column must be for this program to use it safely, as
// an SQL condition on the column, made from its declaration: an ID is a whole
// number from 1 to MaxId, any other number a whole number within 32 bits, a
// text is text, bytes are bytes, and null only where the column allows it.
// The restore checks every value of a backup with these rules, a migration
// every value of the file it brings up to date.
QString ValueRule(const Column& column);

// The first row of a table, in ID order, that breaks a rule: its ID as text
// and the first column whose value breaks its rule.
struct RuleBreak
{
    QString id;
    QString column;
};
// Looks for it in the table of the attached database schema ("main", or the
// name a backup was attached under). Only the columns that the file's table
// has are checked: a column a later step adds holds nothing yet.
std::optional<RuleBreak> FirstRuleBreak(Database& db, const Table& table,
                                        const QString& schema = QStringLiteral("main"));

// One step from version from to version from + 1. It runs inside the
// migration's write transaction and throws StoreError when it fails.
struct Migration
{
    int from;
    std::function<void(Database&)> apply;
};
// The program's own steps, in order.
const std::vector<Migration>& Migrations();

// Makes an empty file at CurrentVersion: journal mode, tables, indexes,
// application_id and user_version. db must hold no tables yet.
void CreateCurrent(Database& db);

// The file's PRAGMA user_version.
int Version(Database& db);

// Brings the file to CurrentVersion with the program's own steps, all in one
// write transaction: afterwards the file is wholly migrated or as it was.
// beforeChange, when given, runs inside that transaction with the file's
// version just before the first step changes anything (the records file
// takes its copy of the old state there). A file that is current is left
// alone. A file of a newer version, or one without a version of ours, is
// refused with a StoreError and not written; so is a file holding a value
// that breaks a rule of Tables() (see ValueRule), and then beforeChange does
// not run: the message names the table, the row's ID and the field.
void MigrateToCurrent(Database& db, const std::function<void(int fromVersion)>& beforeChange = {});

// The same with a given list of steps and target version.
void Migrate(Database& db, const std::vector<Migration>& steps, int target,
             const std::function<void(int fromVersion)>& beforeChange = {});

} // namespace Schema
