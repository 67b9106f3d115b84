#pragma once
// The student details view: one student's card, read-only, with the ways on
// to editing, courses, printing, e-mail and deleting.

#include "shell/ChildWindow.h"
#include "shell/Host.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Student_view : public ChildWindow
{
    Q_OBJECT
public:
    // The view shows this student until it closes.
    explicit Student_view(const StudentRef& student, QWidget* parent = nullptr);

    void load() override;
    void unload() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handOver(bool toCourses);
    // Shows the card as stored now; false when it is gone.
    bool showCard();
    void emailClicked();
    void editCoursesClicked();
    void editStudentClicked();
    void deleteClicked();
    void printClicked();
    void closeClicked();

    QLabel* First_Name;
    QLabel* Last_Name;
    QLabel* Date_of_Birth;
    QLabel* Address;
    QLabel* Country;
    QLabel* Telephone;
    QLabel* Email;
    QLabel* Medical;
    QLabel* Insurance;
    QPlainTextEdit* Comments;
    QLabel* photo;
    QImage m_photo; // the shown picture, for the printout
    const StudentRef m_student;
    QPushButton* btnEditCourses;
    QPushButton* btnEditStudent;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* Command1;
};
