#pragma once
// The search's pattern language: '*' any run, '?' one character, '#' one digit,
// "[...]" one of a class (ranges "a-c"), "[!...]" one not in it. Every other
// character stands for itself. Letter case is ignored in every alphabet.

#include <QCollator>
#include <QString>

struct sqlite3;

// True when text matches pattern. Never fails: an unclosed '[' stands for itself.
bool MatchesPattern(const QString& pattern, const QString& text);

// Registers on a connection: the function ambrix_like(pattern, text), which is
// null-safe (a null text matches nothing), and the collation PERSON, which
// orders names as a person expects (letter case ignored, accents beside their
// letters).
void registerStoreFunctions(sqlite3* db);

// The collator behind PERSON and the list views: letter case ignored, accents
// beside their letters, whatever locale the program runs in.
QCollator PersonCollator();
