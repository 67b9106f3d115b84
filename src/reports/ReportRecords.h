#pragma once
// The reports' reading of the records, apart from the windows: the
// instructor choices and sign-offs of the courses-completed report, and the
// students' e-mail addresses.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Database;

struct InstructorChoice
{
    qint32 id = 0;
    QString text; // "name (agency)"
};
// Every instructor with an agency, by name.
QVector<InstructorChoice> LoadReportInstructors();

struct SignOffRow
{
    QString dateKey; // Date_Started as its eight digits
    QString firstName;
    QString lastName;
    QString email;
    QString telephone;
    QString country;
    QString agency; // the instructor's agency
    QString course;
    QString instructor;
    QString agencyNo;
};
constexpr qint32 kAllInstructors = -1;
// Sign-offs dated from..to, both days included, in date order; for one
// instructor or for kAllInstructors.
QVector<SignOffRow> LoadSignOffs(const QDate& from, const QDate& to, qint32 instructorId);

// Every student's Email_address in the order the store returns them; an
// absent value reads as an empty text.
QStringList ReadEmailAddresses(Database& db);

// Writes one address a line, each ended by CR LF, in the locale's encoding.
// The list replaces path only once it is completely written; on failure
// error says why. progress(done, total), when given, is called now and then;
// when it answers false the writing stops, nothing is left behind and the
// answer is false with an empty error.
bool WriteEmailList(const QString& path, const QStringList& addresses, QString* error,
                    const std::function<bool(qint64, qint64)>& progress = {});
