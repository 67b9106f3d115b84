#include "maintenance/BackupRestore.h"
#include "maintenance/StoreCopy.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"

namespace {
const QString kStoreFilter = QStringLiteral("Database Files (*.mdb)|*.mdb");

FileDialogSetup RestoreDialog()
{
    FileDialogSetup setup;
    setup.title = QStringLiteral("Restore Backup");
    setup.filter = kStoreFilter;
    setup.startFolder = appState().ProgramFolder;
    return setup;
}
} // namespace

void BackupDatabase(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        OutputChoice choice;
        choice.title = QStringLiteral("Backup Database");
        choice.filter = kStoreFilter;
        choice.startFolder = appState().ProgramFolder;
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        // A large file takes a while: copied on a worker with its own store
        // connection, and the user may cancel.
        RunWithProgress(parent, QStringLiteral("Backing up the database..."), [&](TaskProgress& progress) {
            BackupRecordStore(path, [&progress](qint64 done, qint64 total) {
                progress.report(done, total);
                return !progress.cancelled();
            });
        });
    });
}

void RestoreBackup(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        const QString path = ChooseOtherThanRecordStore(
            parent, SharedFileDialog(), RestoreDialog(),
            QStringLiteral(
                "You cannot restore the database that is currently in use, please choose another file "
                "to restore from!"));
        if (path.isEmpty())
            return;
        switch (CheckBackupFile(path)) {
        case BackupCheck::Missing:
            return; // a name typed for a file that is not there: nothing to restore
        case BackupCheck::NotOurs:
            Msg::Warn(parent, QStringLiteral("The chosen file is not an Ambrix backup."));
            return;
        case BackupCheck::Ok:
            break;
        }
        if (!Msg::Ask(
                parent,
                QStringLiteral("Are you sure you wish to restore the selected backup database, overwriting "
                               "the current data?"),
                QStringLiteral("Restore Database?")))
            return;
        BusyPointer busy(parent);
        RestoreRecordStore(path);
        // Open windows read their records afresh; a form keeps what it
        // loaded, and its save then finds the card changed.
        emit changeNotifier().recordsReplaced();
        // The status bar keeps its count until the next window sets it.
    });
}
