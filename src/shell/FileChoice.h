#pragma once
// Widget-side helpers shared by the commands that write or read whole files:
// the guarded choice of a file to read or write, and the busy pointer.

#include "shell/CommonDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The main window's file dialog.
CommonDialog& SharedFileDialog();

// Shows the dialog until the user chooses a file that is not the records
// file (refusing each such choice with refusal) or cancels (empty result).
QString ChooseOtherThanRecordStore(QWidget* parent, CommonDialog& dialog, const FileDialogSetup& setup,
                                   const QString& refusal);

// What a command that writes a file asks of its file dialog.
struct OutputChoice
{
    QString title;
    QString filter;        // as FileDialogSetup::filter
    QString startFolder;   // empty: the folder of the dialog's last use
    QString folderKey;     // as FileDialogSetup::folderKey
    bool openForm = false; // the open form of the dialog instead of the save form
    QString extension;     // added, after a dot, to a chosen name that has none
    QString suggestedName; // offered in the name box
    bool askBeforeReplace = false;
};

// Shows the dialog without a name left from an earlier command, adds the
// extension, and refuses the records file and its side files in any
// spelling (showing OverwriteStoreRefusal() and the dialog again). Empty when
// the user cancels, or declines to replace an existing file.
QString ChooseOutputFile(QWidget* parent, CommonDialog& dialog, const OutputChoice& choice);

// The text shown when a file would be written over the records file.
QString OverwriteStoreRefusal();

// Shows the hourglass over a window for as long as it lives.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget* widget) : m_widget(widget)
    {
        if (m_widget)
            m_widget->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer() { release(); }
    void release()
    {
        if (m_widget)
            m_widget->unsetCursor();
        m_widget = nullptr;
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QPointer<QWidget> m_widget;
};
