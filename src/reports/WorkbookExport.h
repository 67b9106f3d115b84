#pragma once
// Running a workbook export from a window: on the task thread behind a
// progress dialog with Cancel, then the result told to the user in the same
// words for every workbook.

#include "reports/CoursesWorkbook.h"

#include <functional>

class QWidget;

// Writes one workbook; keepGoing is the progress dialog's, reason receives
// the system's reason for a failure.
using WorkbookWrite = std::function<WorkbookResult(const WorkbookProgress& keepGoing, QString* reason)>;

// Runs write behind a progress dialog labelled label and tells the user how
// it ended: savedText when the workbook at path was saved, followed by what
// savedNote says once the writing is done, if anything; the usual message
// for each failure; nothing when cancelled.
void RunWorkbookExport(QWidget* parent, const QString& label, const QString& path, const QString& savedText,
                       const WorkbookWrite& write, const std::function<QString()>& savedNote = {});
