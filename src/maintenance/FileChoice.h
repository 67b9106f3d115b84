#pragma once
// Widget-side helpers shared by the commands that write or read whole files:
// a file dialog that refuses the records file, and the busy pointer.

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
