#pragma once
// Dates typed as day, month and year, and their stored form: eight digits,
// yyyymmdd (text in Students, a whole number in Student_Courses).

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// "January" ... "December".
QStringList MonthNames();
// The month (1 to 12) whose name in names was typed, whole or its first three
// letters, in any letter case; 0 when none.
int MonthNamed(const QString& typed, const QStringList& names);
// Years from first to the current year, as texts.
QStringList YearList(int first);

// Recognises a typed date: a day number; a month given as one of the month
// names in any letter case, its first three letters, or a number from 1 to 12;
// and a year of four digits. The day must exist in that month and year.
std::optional<QDate> ParseDateParts(const QString& day, const QString& month, const QString& year);

// The eight-digit key of a date.
QString DateKey(const QDate& date);
