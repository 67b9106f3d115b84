#pragma once
// Every record in one workbook, so that a school's data is never locked in:
// a sheet for the students (without their photos), the agencies, courses and
// instructors, and the sign-offs with the names they point to.

#include "reports/CoursesWorkbook.h"

class QWidget;

struct ShortenedCells;

// Reads the records file in one consistent state and writes the workbook to
// path, as WriteCoursesCompletedWorkbook does: built under a temporary name
// and renamed onto path only when complete. A text longer than a cell holds
// is shortened to fit and noted in shortened, when given. Store errors throw
// StoreError.
WorkbookResult WriteAllRecordsWorkbook(const QString& path, const WorkbookProgress& keepGoing = {},
                                       QString* reason = nullptr, ShortenedCells* shortened = nullptr);

// Menu "Export All Records...".
void ExportAllRecords(QWidget* parent);
