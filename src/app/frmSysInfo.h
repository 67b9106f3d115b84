#pragma once
// System Information where the system has no program of its own for it: the
// facts a support call asks for, and a button that copies them.

#include "shell/ChildWindow.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class frmSysInfo : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmSysInfo(QWidget* parent = nullptr);

    void load() override;

    // One "name: value" line per fact, in the order shown.
    static QStringList Facts();

private:
    void cmdCopy_Click();
    void cmdClose_Click();

    QPlainTextEdit* txtFacts;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};
