/*
 * Runs a workbook writer on the progress task and turns its WorkbookResult into one message for
 * the user, or into none when the work was cancelled or the task did not finish.
 */
#include "reports/WorkbookExport.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"

#include <QCoreApplication>
#include <QDir>

void RunWorkbookExport(QWidget* parent, const QString& label, const QString& path, const QString& savedText,
                       const WorkbookWrite& write, const std::function<QString()>& savedNote)
{
    // The result starts as Cancelled, so a write that never stores one reads as cancelled. The
    // task fills result and reason through the reference capture.
    WorkbookResult result = WorkbookResult::Cancelled;
    QString reason;
    const TaskOutcome outcome = RunWithProgress(parent, label, [&](TaskProgress& progress) {
        result = write(
            progress.keepGoing(),
            &reason);
    });
    // Any outcome other than Finished ends here with no message, whatever result holds.
    if (outcome != TaskOutcome::Finished)
        return;
    switch (result) {
    case WorkbookResult::CannotCreate:
        Msg::Refuse(parent,
                    QCoreApplication::translate("WorkbookExport", "Excel could not be started on this computer"));
        break;
    case WorkbookResult::SaveFailed:
        Msg::Refuse(parent, QCoreApplication::translate(
                                "WorkbookExport", "Error saving, please make sure you do not have the file open!"));
        break;
    case WorkbookResult::WriteFailed:
        Msg::Warn(parent,
                  QCoreApplication::translate("WorkbookExport", "The workbook could not be saved as \"%1\": %2")
                      .arg(QDir::toNativeSeparators(path), reason));
        break;
    case WorkbookResult::Cancelled:
        break;
    case WorkbookResult::Saved: {
        // savedNote is called only after a successful save. An empty note leaves savedText alone;
        // otherwise the note follows it after a blank line.
        const QString note = savedNote ? savedNote() : QString();
        Msg::Inform(parent, note.isEmpty() ? savedText : savedText + QStringLiteral("\n\n") + note);
        break;
    }
    }
}
