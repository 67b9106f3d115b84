/*
 * Supplies the file dialog that file commands share, and runs a dialog in a loop that refuses the
 * records file and asks again until another file is chosen.
 */
#include "maintenance/FileChoice.h"
#include "maintenance/StoreCopy.h"
#include "shell/Host.h"
#include "shell/Messages.h"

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
        // An empty path is a cancel and ends the loop just as an accepted file does.
        if (path.isEmpty() || !IsRecordStoreFile(path))
            return path;
        Msg::Refuse(parent, refusal);
    }
}

QString OverwriteStoreRefusal()
{
    return QStringLiteral("You cannot overwrite the program's database, please choose another filename");
}
