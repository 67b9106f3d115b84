#pragma once
// The records file: where it lives, how an operation opens it, and the few
// shared routines around it.

#include "store/Database.h"

#include <QString>
#include <QStringList>

// "/ambrix.mdb": the platform's separator followed by the file name.
QString DefaultDatabaseFileName();
// The records folder followed by DatabaseFileName.
QString RecordStorePath();
// The folder that holds the records file: AppState's DataFolder, or the
// program's folder when none was chosen.
QString RecordsFolder();

// Opens the records file for reading and writing. Never creates it: a missing
// file is reported as an error.
std::unique_ptr<Database> OpenRecordStore();

// Creates an empty records file with the schema at path. Fails if the file exists.
void CreateRecordStore(const QString& path);
// Creates the records file at RecordStorePath() when there is none yet.
void EnsureRecordStore();

// Our mark in the SQLite header, so that a restore can tell our files apart.
constexpr int kApplicationId = 0x416D6278; // "Ambx"
// The tables and their fields, as created; used to recognise a records file.
QStringList RecordStoreTables();
QStringList RecordStoreFields(const QString& table);

qint64 CountStudents();

// Day, month and year texts of a DateKey (characters 7-8, 5-6 and 1-4); short
// keys give empty texts for the missing parts.
QStringList SplitDateKey(const QString& key);
// "dd/mm/yyyy" from a DateKey.
QString DateKeyToDisplay(const QString& key);

// The system's folder for temporary files, ending in a separator.
QString TempFolderPath();
