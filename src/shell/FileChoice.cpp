/*
 * Chooses files through the shared file dialog while keeping the program's database file from
 * being picked. The shared dialog is the host's when there is one, so its last folder and name
 * carry over between commands. Both choosers loop, refusing the database file and reopening the
 * dialog, until the user cancels or picks another file.
 */
#include "shell/FileChoice.h"
#include "shell/Host.h"
#include "shell/Messages.h"
#include "store/FileReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

CommonDialog& SharedFileDialog()
{
    if (Host* host = CurrentHost())
        return host->commonDialog();
    // Only reached without a main window; a dialog of its own then serves.
    static CommonDialog fallback;
    return fallback;
}

QString ChooseOtherThanRecordStore(QWidget* parent, CommonDialog& dialog, const FileDialogSetup& setup,
                                   const QString& refusal)
{
    for (;;) {
        const QString path = dialog.run(parent, setup);
        // An empty path from a cancel also ends the loop, so the caller sees the cancel.
        if (path.isEmpty() || !IsRecordStoreFile(path))
            return path;
        Msg::Refuse(parent, refusal);
    }
}

QString ChooseOutputFile(QWidget* parent, CommonDialog& dialog, const OutputChoice& choice)
{
    FileDialogSetup setup;
    setup.title = choice.title;
    setup.filter = choice.filter;
    setup.startFolder = choice.startFolder;
    setup.folderKey = choice.folderKey;
    setup.save = !choice.openForm;
    // The dialog remembers the last name chosen in any command; offered
    // again here it would be written over without a thought.
    setup.clearName = true;
    setup.suggestedName = choice.suggestedName;
    for (;;) {
        QString path = dialog.run(parent, setup);
        if (path.isEmpty())
            return {};
        // The extension is added before the database check and the replace question, so both see
        // the final name; for example "report" with the extension "pdf" becomes "report.pdf".
        if (!choice.extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + choice.extension;
        if (IsRecordStoreFile(path)) {
            Msg::Refuse(parent, OverwriteStoreRefusal());
            continue;
        }
        // Declining to replace the file cancels the whole choice instead of reopening the dialog.
        if (choice.askBeforeReplace && QFileInfo::exists(path) &&
            !Msg::Ask(parent, QCoreApplication::translate(
                                  "FileChoice", "The file \"%1\" already exists. Do you want to replace it?")
                                  .arg(QDir::toNativeSeparators(path))))
            return {};
        return path;
    }
}

QString OverwriteStoreRefusal()
{
    return QCoreApplication::translate(
        "FileChoice", "You cannot overwrite the program's database, please choose another filename");
}
