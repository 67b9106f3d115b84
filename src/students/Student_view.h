#pragma once
// The student details view: one student's card, read-only, with the ways on
// to editing, courses, printing, e-mail and deleting.

#include "shell/ChildWindow.h"
#include "shell/Host.h"
#include "shell/WorkerCall.h"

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

    const StudentRef& student() const { return m_student; }

    // The card shows at once; its photo is read and decoded on a worker and
    // follows. True until the photo of the card last read is shown.
    bool photoPending() const { return m_photoRead.running(); }

signals:
    void photoShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void handOver(bool toCourses);
    // Shows the card as stored now; false when it is gone.
    bool showCard();
    void showPhoto(const QImage& picture);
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
    QImage m_photo;        // the shown picture, for the printout
    QString m_dateOfBirth; // the shown card's DateKey: the printout writes it its own way
    // The photo read under way; a newer read of the card replaces it.
    LatestWork m_photoRead;
    const StudentRef m_student;
    bool m_shownOnce = false;
    // The row as the view last showed it: Delete removes only that card.
    QByteArray m_shownStamp;
    QPushButton* btnEditCourses;
    QPushButton* btnEditStudent;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* Command1; // Close: closes the view and goes back to the search
};
