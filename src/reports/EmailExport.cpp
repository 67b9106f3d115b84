#include "reports/EmailExport.h"
#include "reports/ReportRecords.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/RecordStore.h"

#include <QCoreApplication>

void ExportEmailList(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        // The store is opened first, so that one that cannot be opened is
        // reported before any dialog.
        OpenRecordStore();
        OutputChoice choice;
        choice.title = QCoreApplication::translate("EmailExport", "Export Email List");
        choice.filter = QCoreApplication::translate("EmailExport", "Text Files (*.txt)|*.txt");
        choice.openForm = true;
        choice.folderKey = LastFolder::EmailList;
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        // A hundred thousand students take a while: read and written on a
        // worker with its own store connection, and the user may cancel.
        QString error;
        bool written = false;
        const TaskOutcome outcome = RunWithProgress(
            parent, QCoreApplication::translate("EmailExport", "Exporting the e-mail list..."), [&](TaskProgress& progress) {
                progress.report(0, 0);
                QStringList addresses;
                {
                    auto db = OpenRecordStore();
                    addresses = ReadEmailAddresses(*db);
                }
                if (progress.cancelled())
                    return;
                written = WriteEmailList(path, addresses, &error, progress.keepGoing());
            });
        // A Cancel pressed after the list took its name comes too late: it is there.
        if (outcome == TaskOutcome::Refused || (outcome == TaskOutcome::Cancelled && !written))
            return;
        if (!written) {
            Msg::Warn(parent, QCoreApplication::translate("EmailExport",
                                                          "The e-mail list could not be written to %1: %2")
                                  .arg(path, error));
            return;
        }
        Msg::Inform(
            parent,
            QCoreApplication::translate("EmailExport", "Emails successfully exported to %1").arg(path));
    });
}
