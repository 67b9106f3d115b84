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
// file is reported as an error. A file of an earlier version is brought up to
// date first (a copy of it as it was is kept beside it, see Schema); a file of
// a newer version is refused and left as it is.
std::unique_ptr<Database> OpenRecordStore();

// Creates an empty records file with the schema at path. Fails if the file exists.
void CreateRecordStore(const QString& path);
// Creates the records file at RecordStorePath() when there is none yet.
void EnsureRecordStore();

qint64 CountStudents();

// Day, month and year texts of a DateKey (characters 7-8, 5-6 and 1-4); short
// keys give empty texts for the missing parts.
QStringList SplitDateKey(const QString& key);
// "dd/mm/yyyy" from a DateKey.
QString DateKeyToDisplay(const QString& key);

// The system's folder for temporary files, ending in a separator.
QString TempFolderPath();
