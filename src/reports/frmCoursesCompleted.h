#pragma once
// The courses-completed report: every sign-off between two dates, for all
// instructors or one, written to a workbook.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

class frmCoursesCompleted : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmCoursesCompleted(QWidget* parent = nullptr);
    void load() override;

private slots:
    void btnExport_Click();
    void btnClose_Click();

private:
    QComboBox* Instructor;
    QLabel* Label1;             // caption "Display From:" of Calendar1
    QCalendarWidget* Calendar1; // first day of the report
    QLabel* Label2;             // caption "Display To:" of Calendar2
    QCalendarWidget* Calendar2; // last day of the report
    QPushButton* btnExport;
    QPushButton* btnClose;
    // The window's own save dialog; it keeps its folder while the window is loaded.
    CommonDialog CommonDialog1;
};
