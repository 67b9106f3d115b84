#pragma once
// The course editor: records which courses one student was signed off for,
// and removes such records.

#include "shell/ChildWindow.h"
#include "shell/Host.h"

class ListView;
class QComboBox;
class QLabel;
class QPushButton;

// What the editor works on, given when it opens.
struct CourseTask
{
    StudentRef student;
    bool backToDetails = false; // Close shows the student's details view again
};

class Course_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Course_Input(const CourseTask& task, QWidget* parent = nullptr);

    void load() override;
    void unload() override;

private slots:
    void cmbAgency_Click();
    void Command1_Click();
    void btnDelete_Click();
    void Command2_Click();

private:
    void fillForAgency();
    // Reads the choice lists afresh, keeping the chosen entries that remain.
    void refreshChoices();
    void presetToday();

    QLabel* Header;
    QComboBox* cmbAgency;
    QComboBox* coursename;
    QComboBox* dateday;
    QComboBox* datemonth;
    QComboBox* dateyear;
    QComboBox* instructor;
    QPushButton* Command1; // Add Course: records the chosen sign-off
    ListView* courseList;
    QPushButton* btnDelete;
    QPushButton* Command2; // Close: closes the editor, back to the details view if it came from there

    // The student and the way back, as given when the editor opened: a
    // sign-off must never go to another student, whatever other windows
    // hand over meanwhile.
    const CourseTask m_task;
};

// Refills the list with the student's sign-offs, newest first.
void LoadStudentCourseList(ListView* courseList, qint32 studentId);
