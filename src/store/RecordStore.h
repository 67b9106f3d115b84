#pragma once
// The records file: where it lives, how an operation opens it, and the few
// shared routines around it.

#include "store/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

class ReplacementFile;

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

// Writes the records of the open file db, as one committed state, into out
// (open, not yet committed). The caller holds a transaction on db, which keeps
// every writer out. progress, when given, is told how far the copy has got
// and answers false to stop it (a StoreError with kCopyStopped).
void WriteRecordsCopy(Database& db, ReplacementFile& out,
                      const std::function<bool(qint64 done, qint64 total)>& progress = {});
// The code of the StoreError thrown when a progress callback stopped the work.
constexpr int kCopyStopped = 9; // the engine's SQLITE_INTERRUPT
// Calls progress, and ends the work with kCopyStopped when it answers "stop".
void ReportProgress(const std::function<bool(qint64, qint64)>& progress, qint64 done, qint64 total);
// Writes all of data to fd; a StoreError with the system's reason when it cannot.
void WriteAllToFile(int fd, const char* data, qint64 size);

// Removes what work stopped half-way (by a crash or a kill) left beside the
// records file: a restore's private folder, a half-made copy before a
// migration or a half-made records file, and their side files. What a
// running operation (of this copy of the program or another) holds is left
// alone.
void RemoveLeftovers();

// Makes the records folder if need be and makes it, and the records file
// in it, readable by the user alone. Throws StoreError naming the folder and
// the system's reason when the folder cannot be made or written.
void PrepareRecordsFolder();

// Creates an empty records file with the schema at path. Fails if the file exists.
void CreateRecordStore(const QString& path);
// Creates the records file at RecordStorePath() when there is none yet.
void EnsureRecordStore();

qint64 CountStudents();

// Day, month and year texts of a DateKey (characters 7-8, 5-6 and 1-4); short
// keys give empty texts for the missing parts.
QStringList SplitDateKey(const QString& key);
// "dd/mm/yyyy" from a DateKey: the form of files and the printed record.
// Screens give their own separator (see shell/ScreenDates).
QString DateKeyToDisplay(const QString& key, QChar separator = QLatin1Char('/'));

// The system's folder for temporary files, ending in a separator.
QString TempFolderPath();
