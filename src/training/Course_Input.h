#pragma once
// The course editor: records which courses one student (CurrentId) was signed
// off for, and removes such records.

#include "shell/ChildWindow.h"

class ListView;
class QComboBox;
class QLabel;
class QPushButton;

class Course_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Course_Input(QWidget* parent = nullptr);

    void load() override;
    void unload() override;

private slots:
    void cmbAgency_Click();
    void Command1_Click();
    void btnDelete_Click();
    void Command2_Click();

private:
    void fillForAgency();
    void presetToday();

    QLabel* Header;
    QComboBox* cmbAgency;
    QComboBox* coursename;
    QComboBox* dateday;
    QComboBox* datemonth;
    QComboBox* dateyear;
    QComboBox* instructor;
    QPushButton* Command1;
    ListView* courseList;
    QPushButton* btnDelete;
    QPushButton* Command2;

    // The student and the way back, as handed over when the editor opened.
    // The shared state can change while it is open (the agency list, which
    // stays available, reuses CurrentId), and a sign-off must never go to
    // another student.
    qint32 m_studentId = 0;
    QString m_studentName;
    bool m_returnToView = false;
};

// Refills the list with the student's sign-offs, newest first.
void LoadStudentCourseList(ListView* courseList, qint32 studentId);
