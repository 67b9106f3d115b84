#include "maintenance/BackupRestore.h"
#include "maintenance/StoreCopy.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QCoreApplication>

namespace {
QString storeFilter()
{
    return QCoreApplication::translate("BackupRestore", "Database Files (*.mdb)|*.mdb");
}

FileDialogSetup RestoreDialog()
{
    FileDialogSetup setup;
    setup.title = QCoreApplication::translate("BackupRestore", "Restore Backup");
    setup.filter = storeFilter();
    setup.startFolder = RecordsFolder();
    return setup;
}

// Runs a copy behind the progress dialog; its Cancel stops the copy, which
// then leaves nothing behind.
TaskOutcome RunCopy(QWidget* parent, const QString& label,
                    const std::function<void(const CopyProgress&)>& work)
{
    return RunWithProgress(parent, label, [&work](TaskProgress& progress) {
        try {
            work(progress.keepGoing());
        } catch (const StoreError& e) {
            if (e.code() != kCopyStopped || !progress.cancelled())
                throw;
        }
    });
}
} // namespace

void BackupDatabase(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        OutputChoice choice;
        choice.title = QCoreApplication::translate("BackupRestore", "Backup Database");
        choice.filter = storeFilter();
        choice.startFolder = RecordsFolder();
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        RunCopy(parent, QCoreApplication::translate("BackupRestore", "Writing the backup..."),
                [&path](const CopyProgress& progress) { BackupRecordStore(path, progress); });
    });
}

void RestoreBackup(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        const QString path = ChooseOtherThanRecordStore(
            parent, SharedFileDialog(), RestoreDialog(),
            QCoreApplication::translate(
                "BackupRestore", "You cannot restore the database that is currently in use, please choose "
                                 "another file to restore from!"));
        if (path.isEmpty())
            return;
        // The backup is read once, before the question: what the user
        // agrees to is what is put in place, whatever becomes of the file.
        PreparedRestore restore;
        BackupCheck check = BackupCheck::NotOurs;
        if (RunCopy(parent, QCoreApplication::translate("BackupRestore", "Reading the backup..."),
                    [&](const CopyProgress& progress) { check = restore.prepare(path, progress); }) !=
            TaskOutcome::Finished)
            return;
        switch (check) {
        case BackupCheck::Missing:
            return; // a name typed for a file that is not there: nothing to restore
        case BackupCheck::NotOurs:
            Msg::Warn(parent, QCoreApplication::translate("BackupRestore",
                                                          "The chosen file is not an Ambrix backup."));
            return;
        case BackupCheck::Ok:
            break;
        }
        if (!Msg::Ask(parent,
                      QCoreApplication::translate(
                          "BackupRestore", "Are you sure you wish to restore the selected backup database, "
                                           "overwriting the current data?"),
                      QCoreApplication::translate("BackupRestore", "Restore Database?")))
            return;
        // Putting the records in place is one step that cannot be stopped
        // half-way: a Cancel waits for it to end.
        bool replaced = false;
        RunWithProgress(parent, QCoreApplication::translate("BackupRestore", "Restoring the records..."),
                        [&](TaskProgress&) {
                            restore.commit();
                            replaced = true;
                        });
        if (!replaced)
            return;
        // Open windows read their records afresh; a form keeps what it
        // loaded, and its save then finds the card changed.
        emit changeNotifier().recordsReplaced();
        // The status bar keeps its count until the next window sets it.
    });
}
