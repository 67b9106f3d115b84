#include "reports/EmailExport.h"
#include "reports/ReportRecords.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "store/RecordStore.h"

#include <QCoreApplication>

void ExportEmailList(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        // The store is opened first, so that one that cannot be opened is
        // reported before any dialog.
        auto db = OpenRecordStore();
        OutputChoice choice;
        choice.title = QCoreApplication::translate("EmailExport", "Export Email List");
        choice.filter = QCoreApplication::translate("EmailExport", "Text Files (*.txt)|*.txt");
        choice.openForm = true;
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        QString error;
        bool written = false;
        {
            BusyPointer busy(parent);
            const QStringList addresses = ReadEmailAddresses(*db);
            db.reset();
            written = WriteEmailList(path, addresses, &error);
        }
        if (!written) {
            Msg::Warn(parent, QCoreApplication::translate("EmailExport",
                                                          "The e-mail list could not be written to %1: %2")
                                  .arg(path, error));
            return;
        }
        Msg::Inform(parent,
                    QCoreApplication::translate("EmailExport", "Emails successfully exported to ") + path);
    });
}
