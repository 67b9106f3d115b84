/*
 * Turns a date typed as separate day, month and year texts into a QDate, and a QDate into its
 * eight-digit key. ParseDateParts checks the digit texts, resolves the month through monthNumber,
 * which takes a number or falls back to MonthNamed with the English names, and then lets QDate
 * reject days that do not exist.
 */
#include "store/DateKey.h"

QStringList MonthNames()
{
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QStringList YearList(int first)
{
    QStringList years;
    const int last = QDate::currentDate().year();
    // When first is later than the current year, the list is empty.
    for (int y = first; y <= last; ++y)
        years << QString::number(y);
    return years;
}

namespace {
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int monthNumber(const QString& typed)
{
    const QString m = typed.trimmed();
    // Up to two digits means a month number: "07" gives 7, and "13" gives 0 without trying names.
    if (allDigits(m) && m.size() <= 2) {
        const int n = m.toInt();
        return (n >= 1 && n <= 12) ? n : 0;
    }
    return MonthNamed(m, MonthNames());
}
} // namespace

int MonthNamed(const QString& typed, const QStringList& names)
{
    const QString m = typed.trimmed();
    for (int i = 0; i < names.size(); ++i) {
        // Only exactly three letters count as a short form: "sep" gives 9, "Sept" gives 0.
        if (m.compare(names.at(i), Qt::CaseInsensitive) == 0 ||
            (m.size() == 3 && m.compare(names.at(i).left(3), Qt::CaseInsensitive) == 0))
            return i + 1;
    }
    return 0;
}

std::optional<QDate> ParseDateParts(const QString& day, const QString& month, const QString& year)
{
    const QString d = day.trimmed();
    const QString y = year.trimmed();
    if (!allDigits(d) || d.size() > 2 || !allDigits(y) || y.size() != 4)
        return std::nullopt;
    const int m = monthNumber(month);
    if (m == 0)
        return std::nullopt;
    const QDate date(y.toInt(), m, d.toInt());
    // QDate rejects 31 April or 29 February 2023; a year such as "0999" passes the digit check but
    // fails here.
    if (!date.isValid() || date.year() < 1000)
        return std::nullopt;
    return date;
}

QString DateKey(const QDate& date)
{
    // Zero-padded, so 5 March 2024 gives "20240305".
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}
