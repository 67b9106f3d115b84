#include "shell/ScreenDates.h"
#include "store/RecordStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
QLocale::Language g_language = QLocale::English;
QChar g_separator = QLatin1Char('/');

QChar separatorOf(QLocale::Language language)
{
    // The first mark between the fields of the language's short date ("dd.MM.yy", "M/d/yy").
    for (QChar c : QLocale(language).dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('/');
}

// A typed part as the date box lists it: "05" is the entry "5".
void showPart(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}
} // namespace

void SetScreenLanguage(QLocale::Language language)
{
    g_language = language;
    g_separator = separatorOf(language);
}

QLocale ScreenLocale()
{
    const QLocale system;
    // A system without a language set (C) runs the program in English.
    if (system.language() == g_language ||
        (system.language() == QLocale::C && g_language == QLocale::English))
        return system;
    return QLocale(g_language);
}

QChar ScreenDateSeparator()
{
    return g_separator;
}

QString DateKeyToScreen(const QString& key)
{
    return DateKeyToDisplay(key, g_separator);
}

QStringList SplitScreenDate(const QString& text)
{
    static const QRegularExpression whole(
        QStringLiteral("^\\s*([0-9]{1,2})\\s*([./])\\s*([0-9]{1,2})\\s*\\2\\s*([0-9]{4})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(3), m.captured(4)};
}

void AcceptWholeDates(QComboBox* day, QComboBox* month, QComboBox* year)
{
    QObject::connect(day->lineEdit(), &QLineEdit::textEdited, day, [day, month, year](const QString& typed) {
        const QStringList parts = SplitScreenDate(typed);
        if (parts.isEmpty())
            return;
        showPart(day, QString::number(parts.at(0).toInt()));
        // The month box lists names: a month number picks its name; anything
        // else stays as typed, for the date check to refuse.
        const int m = parts.at(1).toInt();
        if (m >= 1 && m <= 12 && m <= month->count())
            month->setCurrentIndex(m - 1);
        else
            month->setEditText(parts.at(1));
        showPart(year, parts.at(2));
    });
}
