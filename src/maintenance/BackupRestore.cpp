#include "maintenance/BackupRestore.h"
#include "maintenance/StoreCopy.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/Messages.h"
#include "shell/ProgressTask.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kBackupFolderKey = QStringLiteral("Setup/BackupFolder");

QString storeFilter()
{
    return QCoreApplication::translate("BackupRestore", "Database Files (*.mdb)|*.mdb");
}

// Backups are kept where the user keeps them, never in the records' own
// folder, which the user does not see: the folder of the last backup, else
// the documents folder.
QString BackupFolder()
{
    const QString last = QSettings().value(kBackupFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

FileDialogSetup RestoreDialog()
{
    FileDialogSetup setup;
    setup.title = QCoreApplication::translate("BackupRestore", "Restore Backup");
    // A backup saved under another name or extension is still a backup.
    setup.filter =
        storeFilter() + QLatin1Char('|') + QCoreApplication::translate("BackupRestore", "All Files (*)|*");
    setup.startFolder = BackupFolder();
    // A name left from another command (a backup's name as typed, before
    // its extension was added) would lead to no file at all.
    setup.clearName = true;
    return setup;
}

void ShowStatus(const QString& text)
{
    if (Host* host = CurrentHost())
        host->showStatusMessage(text);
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
        choice.startFolder = BackupFolder();
        choice.extension = QStringLiteral("mdb");
        // One a day sorts by date and never replaces another day's.
        choice.suggestedName =
            QStringLiteral("Ambrix-backup-%1.mdb").arg(QDate::currentDate().toString(Qt::ISODate));
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        bool written = false;
        RunCopy(parent, QCoreApplication::translate("BackupRestore", "Writing the backup..."),
                [&](const CopyProgress& progress) {
                    BackupRecordStore(path, progress);
                    written = true;
                });
        if (!written)
            return;
        QSettings().setValue(kBackupFolderKey, QFileInfo(path).absolutePath());
        ShowStatus(QCoreApplication::translate("BackupRestore", "The backup was saved as \"%1\".")
                       .arg(QDir::toNativeSeparators(path)));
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
        bool keepable = false;
        if (RunCopy(parent, QCoreApplication::translate("BackupRestore", "Reading the backup..."),
                    [&](const CopyProgress& progress) {
                        check = restore.prepare(path, progress);
                        if (check == BackupCheck::Ok)
                            keepable = RecordsCanBeCopied();
                    }) != TaskOutcome::Finished)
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
        // What the user agrees to: which backup, how old, how many students,
        // and whether the records it replaces can be kept.
        const QString file = QDir::toNativeSeparators(path);
        const QString date = QLocale().toString(restore.backupModified().date(), QLocale::LongFormat);
        const QString students = QString::number(restore.studentCount());
        const QString details =
            keepable ? QCoreApplication::translate("BackupRestore",
                                                   "Backup: %1\nSaved on: %2\nStudents: %3\n\nA copy of the "
                                                   "records in use now will be kept beside them.")
                           .arg(file, date, students)
                     : QCoreApplication::translate("BackupRestore",
                                                   "Backup: %1\nSaved on: %2\nStudents: %3\n\nThe records in "
                                                   "use now cannot be read: no copy of them can be kept.")
                           .arg(file, date, students);
        if (!Msg::AskDefaultNo(parent,
                               QCoreApplication::translate(
                                   "BackupRestore", "Are you sure you wish to restore the selected backup "
                                                    "database, overwriting the current data?"),
                               QCoreApplication::translate("BackupRestore", "Restore Database?"), details))
            return;
        // Putting the records in place is one step that cannot be stopped
        // half-way: a Cancel waits for it to end.
        bool replaced = false;
        QString kept;
        RunWithProgress(parent, QCoreApplication::translate("BackupRestore", "Restoring the records..."),
                        [&](TaskProgress&) {
                            kept = restore.commit(PreparedRestore::KeepReplaced::Yes);
                            replaced = true;
                        });
        if (!replaced)
            return;
        ShowStatus(kept.isEmpty()
                       ? QCoreApplication::translate(
                             "BackupRestore",
                             "The backup was restored. No copy of the records it replaced could be kept.")
                       : QCoreApplication::translate(
                             "BackupRestore",
                             "The backup was restored. The records it replaced were kept as \"%1\".")
                             .arg(QDir::toNativeSeparators(kept)));
    });
}
