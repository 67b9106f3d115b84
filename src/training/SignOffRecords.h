#pragma once
// Course sign-offs: which course a student was signed off for, by which
// instructor, on which date. The store side of the course editor and the
// printed record; no widgets here.

#include "store/Database.h"

#include <QDate>
#include <QString>
#include <QVector>

// An entry of the course or instructor list: the record's ID and the name shown.
struct SignOffChoice
{
    qint32 id = 0;
    QString name;
};

// One sign-off of a student, with the names it refers to. The agency is the
// one of the instructor.
struct SignOff
{
    qint32 id = 0;
    QString course;
    QString agency;
    QString instructor;
    QString agencyNo;
    QString dateKey; // yyyymmdd
};

QVector<SignOffChoice> SignOffCourses(qint32 agencyId);
QVector<SignOffChoice> SignOffInstructors(qint32 agencyId);

// A student's sign-offs whose course, instructor, instructor's agency and
// student all still exist; newest first, or oldest first for the printout.
// Same-day sign-offs keep the order they were entered in.
enum class SignOffOrder
{
    NewestFirst,
    OldestFirst
};
QVector<SignOff> StudentSignOffs(qint32 studentId, SignOffOrder order);
// The query behind StudentSignOffs, one bound parameter (:Student_ID).
// It reads one student's rows through the index on (Student_ID, Date_Started).
QString StudentSignOffsSql(SignOffOrder order);

// The stored fields of a sign-off.
struct SignOffFields
{
    qint32 studentId = 0;
    qint32 courseId = 0;
    qint32 instructorId = 0;
    qint64 dateKey = 0; // yyyymmdd as a number
};
// Adds new sign-off rows in db, in the caller's transaction, through one
// prepared statement: the one way new rows are written (the course editor,
// tests' seeds, the benchmark's generator).
class SignOffRowWriter
{
public:
    explicit SignOffRowWriter(Database& db);
    // Returns the new row's ID.
    qint32 add(const SignOffFields& fields);

private:
    Database& m_db;
    Statement m_insert;
};

// The outcome of adding a sign-off: the new row's ID, or which of the rows it
// points to was deleted meanwhile (then nothing was written).
struct SignOffAdd
{
    enum Missing
    {
        None,
        Student,
        Course,
        Instructor // or the instructor's agency
    } missing = None;
    qint32 id = 0;
};
// The student, the course and the instructor with its agency are checked in
// the writing transaction, so that no sign-off is written that no list would
// ever show.
SignOffAdd AddSignOff(qint32 studentId, qint32 courseId, qint32 instructorId, const QDate& date);
// Removes all the given rows or, on a failure, none.
void DeleteSignOffs(const QVector<qint32>& ids);

// How many sign-off rows the student has: those that a delete of the card
// takes with it, shown or not.
qint64 CountStudentSignOffs(qint32 studentId);
// Whether the student already has a sign-off for this course by this
// instructor on this date.
bool SignOffExists(qint32 studentId, qint32 courseId, qint32 instructorId, const QDate& date);
