#pragma once
// The courses-completed workbook: one worksheet with the title, the date
// range, nine headers and one row per sign-off.

#include "reports/ReportRecords.h"

#include <QDate>
#include <QString>

// The date a stored key stands for, counted the way a spreadsheet builds a
// date from its parts: a day past its month's end runs on into the next
// month. Invalid when the key holds no usable year, month and day.
QDate SignOffDate(const QString& dateKey);

// "Courses From: dd/mm/yyyy To: dd/mm/yyyy".
QString ReportRangeText(const QDate& from, const QDate& to);

#include <functional>

enum class WorkbookResult
{
    Saved,
    CannotCreate, // the workbook could not even be started
    SaveFailed,   // the file is in use or cannot be replaced, or the folder refuses new files
    WriteFailed,  // any other failure; the reason says which
    Cancelled,    // keepGoing said stop; nothing was left behind
};

// The data rows one worksheet holds below the title and header rows; a
// longer report continues on further worksheets laid out the same way.
constexpr int kDataRowsPerSheet = 1048576 - 4;

// Told how many rows are written so far; returns false to stop.
using WorkbookProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes the workbook to path. It is built under a temporary name in path's
// folder and renamed onto path only when complete, so that a failure or a
// stop never leaves a file under the chosen name, nor a temporary one.
// reason, when given, receives the system's reason for a failure.
WorkbookResult WriteCoursesCompletedWorkbook(const QString& path, const QString& rangeText,
                                             const QVector<SignOffRow>& rows,
                                             const WorkbookProgress& keepGoing = {},
                                             QString* reason = nullptr);
