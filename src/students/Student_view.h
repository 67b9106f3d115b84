#pragma once
// The student details view: one student's card, read-only, with the ways on
// to editing, courses, printing, e-mail and deleting.

#include "shell/ChildWindow.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Student_view : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_view(QWidget* parent = nullptr);

    void load() override;
    void unload() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class W> void handOver();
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
    // The student this view was loaded for. CurrentId is shared with the
    // reference lists, whose Edit may change it while the view is open.
    qint32 m_studentId = 0;
    QString m_studentName;
    QPushButton* btnEditCourses;
    QPushButton* btnEditStudent;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* Command1;
};
