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

enum class WorkbookResult
{
    Saved,
    CannotCreate, // the workbook could not even be started
    SaveFailed,   // it could not be written under the chosen name
};

// Writes the workbook to path. It is built under a temporary name in path's
// folder and renamed onto path only when complete, so that a failure never
// leaves a half-written file under the chosen name.
WorkbookResult WriteCoursesCompletedWorkbook(const QString& path, const QString& rangeText,
                                             const QVector<SignOffRow>& rows);
