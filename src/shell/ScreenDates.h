#pragma once
// Dates as the windows show them: day, month and year, in that order as the
// records have them, with the separator of the language the program runs in
// (13.12.1978 in German, 13/12/1978 in English). Files, the printed record and
// the workbooks keep their own fixed forms (DateKeyToDisplay, the workbooks'
// number formats).

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

class QComboBox;

// The translation loader tells which language the program runs in; English
// until it does.
void SetScreenLanguage(QLocale::Language language);
// That language's locale for widgets that name days and months (calendars):
// the system's own when it speaks the language, so that its habits such as
// the first day of the week stay; else the language's main locale.
QLocale ScreenLocale();
// The separator the language writes its short dates with: '.' in German, '/'
// in English.
QChar ScreenDateSeparator();
// A DateKey (yyyymmdd) as the windows show it.
QString DateKeyToScreen(const QString& key);
// A date shown or typed as day, month and year with '.' or '/' between them,
// whatever the language: its three parts, or an empty list.
QStringList SplitScreenDate(const QString& text);

// A whole date typed or pasted into the day box (13.12.1978 or 13/12/1978)
// is spread over the day, month and year boxes.
void AcceptWholeDates(QComboBox* day, QComboBox* month, QComboBox* year);
