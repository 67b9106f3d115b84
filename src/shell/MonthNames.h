#pragma once
// The month names the date boxes show, in the user's language. The date check
// (store/DateKey) knows the English names; a shown name goes to it as its
// month number.

#include <QString>
#include <QStringList>

// "January" ... "December", translated.
QStringList ShownMonthNames();
// The month number as text when typed is a shown month name or its first three
// letters (in any letter case); else typed as it is, for the date check to judge.
QString MonthForDateCheck(const QString& typed);
