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
    QLabel* Label1;
    QCalendarWidget* Calendar1;
    QLabel* Label2;
    QCalendarWidget* Calendar2;
    QPushButton* btnExport;
    QPushButton* btnClose;
    // The window's own save dialog; it keeps its folder while the window is loaded.
    CommonDialog CommonDialog1;
};
