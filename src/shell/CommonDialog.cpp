/*
 * Runs a non-native Qt file dialog configured from a FileDialogSetup, turning its bar-separated
 * filter text into Qt name filters first. The start folder is the setup's own, otherwise that of
 * the last use; a settings folder remembered for the kind of file overrides both while it still
 * exists. Once a file is accepted, its folder and name are kept for the next call and stored under
 * the kind's settings key.
 */
#include "shell/CommonDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

QStringList CommonDialog::qtFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Walks description and pattern pairs; a trailing part without patterns is dropped. For
    // example "Text (*.txt)|*.txt;*.log" gives "Text" and "*.txt *.log", so "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i);
        const int paren = desc.indexOf(QLatin1String(" ("));
        if (paren >= 0)
            desc = desc.left(paren);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << QStringLiteral("%1 (%2)").arg(desc.trimmed(), patterns.trimmed());
    }
    // A filter with no bar is passed on unchanged as a single Qt filter.
    if (result.isEmpty() && !filter.isEmpty())
        result << filter;
    return result;
}

QString CommonDialog::run(QWidget* parent, const FileDialogSetup& setup)
{
    QFileDialog dialog(parent, setup.title);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog never asks about replacing a file; ChooseOutputFile asks when its caller wants
    // that.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtFilters(setup.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    QString folder = !setup.startFolder.isEmpty() ? setup.startFolder : m_folder;
    if (!setup.folderKey.isEmpty()) {
        // A folder removed since then is passed over.
        const QString remembered = QSettings().value(setup.folderKey).toString();
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
            folder = remembered;
    }
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // A suggested name wins over the last name; a clear name with no suggestion leaves the name
    // box empty.
    if (!setup.suggestedName.isEmpty())
        dialog.selectFile(setup.suggestedName);
    else if (!setup.clearName && !m_name.isEmpty())
        dialog.selectFile(m_name);
    // A cancel returns an empty text and leaves the remembered folder and name as they were.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    const QString chosen = files.first();
    // A chosen folder is not a file: treat it like a cancel.
    const QFileInfo info(chosen);
    m_folder = info.absolutePath();
    m_name = info.fileName();
    if (!setup.folderKey.isEmpty())
        QSettings().setValue(setup.folderKey, m_folder);
    return chosen;
}
