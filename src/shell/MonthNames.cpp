/*
 * Keeps the twelve month names as untranslated English keys and translates them on every call, so
 * the names follow whichever translator is installed at that moment. A typed month name is turned
 * into its number against those translated names.
 */
#include "shell/MonthNames.h"
#include "store/DateKey.h"

#include <QCoreApplication>

namespace {
const char* const kMonths[12] = {
    QT_TRANSLATE_NOOP("MonthNames", "January"),   QT_TRANSLATE_NOOP("MonthNames", "February"),
    QT_TRANSLATE_NOOP("MonthNames", "March"),     QT_TRANSLATE_NOOP("MonthNames", "April"),
    QT_TRANSLATE_NOOP("MonthNames", "May"),       QT_TRANSLATE_NOOP("MonthNames", "June"),
    QT_TRANSLATE_NOOP("MonthNames", "July"),      QT_TRANSLATE_NOOP("MonthNames", "August"),
    QT_TRANSLATE_NOOP("MonthNames", "September"), QT_TRANSLATE_NOOP("MonthNames", "October"),
    QT_TRANSLATE_NOOP("MonthNames", "November"),  QT_TRANSLATE_NOOP("MonthNames", "December")};
} // namespace

QStringList ShownMonthNames()
{
    QStringList names;
    // Array order gives each name's position, so index 0 is January; MonthNamed relies on that
    // order when it answers with a number.
    for (const char* month : kMonths)
        names << QCoreApplication::translate("MonthNames", month);
    return names;
}

QString MonthForDateCheck(const QString& typed)
{
    // MonthNamed (store/DateKey) answers 0 or less when typed matches no shown name; only a
    // positive number replaces the text, e.g. "Mar" in English gives "3".
    const int month = MonthNamed(typed, ShownMonthNames());
    return month > 0 ? QString::number(month) : typed;
}
