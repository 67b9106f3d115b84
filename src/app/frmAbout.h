#pragma once
// The About window: name, version, the help page's address and a way to the
// system's System Information program.

#include "shell/ChildWindow.h"

#include <QtGlobal>

class QLabel;
class QPushButton;

class frmAbout : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void load() override;

    // Starts the System Information program, or says it is unavailable.
    void StartSysInfo();
    // Reads one registry value into KeyVal (text, or a number in decimal; any
    // other kind leaves KeyVal as it was). False, with KeyVal empty, when the
    // value is missing or longer than 1024 characters.
    static bool GetKeyValue(quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                            QString& KeyVal);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label4_Click();

    QLabel* Image1; // the logo
    QLabel* Label1; // the maker's name
    QLabel* Label2; // the program's name
    QLabel* lblVersion;
    QLabel* lblRecords;
    QLabel* Label5; // "Click ->", pointing at the help page link
    QLabel* Label4; // the help page link: a click opens the page
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};
