#pragma once
// The main window's one file dialog. It keeps the folder and file name of its
// last use, like the dialog control it stands for; callers that must not start
// with an earlier name ask for a clear name. Each kind of file (photos, PDF
// files, workbooks...) also has a folder of its own that outlives the run.

#include <QString>

class QWidget;

// Settings keys of the folders remembered between runs, one per kind of file.
namespace LastFolder {
inline const QString Photo = QStringLiteral("last photo folder");
inline const QString Pdf = QStringLiteral("last PDF folder");
inline const QString Workbook = QStringLiteral("last workbook folder");
inline const QString EmailList = QStringLiteral("last e-mail list folder");
inline const QString Import = QStringLiteral("last import folder");
inline const QString BackgroundPicture = QStringLiteral("last background picture folder");
} // namespace LastFolder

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
    // A LastFolder key: the dialog starts in the folder this kind of file
    // was last chosen in, in this run or an earlier one, and remembers the
    // folder chosen now. Empty: no kind.
    QString folderKey;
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
