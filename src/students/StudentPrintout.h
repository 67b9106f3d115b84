#pragma once
// The printed diving record of one student.

#include <QImage>
#include <QString>

class QWidget;

// What the details view shows, as the printout takes it from the screen.
struct StudentRecordPrint
{
    qint32 studentId = 0;   // whose courses are read from the store
    QString name;           // CurrentStudentName
    QString dateOfBirth;    // dd/mm/yyyy as shown
    QString address;        // as shown, line breaks included
    QString country;
    QString telephone;
    QString email;
    QString medical;        // "Yes" / "No"
    QString insurance;
    QString comments;       // text of the comments box
    QImage photo;           // null when the view shows no photo
};

// "Print Details": prints the record to the default printer, or offers a PDF
// file when no printer is installed. Errors are shown; nothing is thrown.
void PrintStudentRecord(QWidget* parent, const StudentRecordPrint& record);
