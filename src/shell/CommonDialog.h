#pragma once
// The main window's one file dialog. It keeps the folder and file name of its
// last use, like the dialog control it stands for; callers that must not start
// with an earlier name ask for a clear name.

#include <QString>

class QWidget;

struct FileDialogSetup
{
    QString title;
    // Filter in the form "Text Files (*.txt)|*.txt"; several pairs may follow.
    QString filter;
    QString startFolder; // empty: the folder of the last use
    bool save = false;   // the save form; otherwise the open form
    bool clearName = false;
    // A name offered in the name box (after a clear name).
    QString suggestedName;
    // The open form accepts names of files that do not exist.
    bool mustExist = false;
};

class CommonDialog
{
public:
    // The chosen path, or an empty text when the user cancels.
    QString run(QWidget* parent, const FileDialogSetup& setup);
    QString lastFolder() const { return m_folder; }
    QString lastName() const { return m_name; }

    // Converts "Desc (*.a, *.b)|*.a;*.b" into Qt's "Desc (*.a *.b)" filters.
    static QStringList qtFilters(const QString& filter);

private:
    QString m_folder;
    QString m_name;
};
