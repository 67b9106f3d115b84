#include "reports/EmailExport.h"
#include "reports/ReportRecords.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "store/RecordStore.h"

void ExportEmailList(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        // The store is opened first, so that one that cannot be opened is
        // reported before any dialog.
        auto db = OpenRecordStore();
        OutputChoice choice;
        choice.title = QStringLiteral("Export Email List");
        choice.filter = QStringLiteral("Text Files (*.txt)|*.txt");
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
            Msg::Warn(parent,
                      QStringLiteral("The e-mail list could not be written to %1: %2").arg(path, error));
            return;
        }
        Msg::Inform(parent, QStringLiteral("Emails successfully exported to ") + path);
    });
}
