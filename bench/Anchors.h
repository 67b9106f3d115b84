#pragma once
// The anchors: the same work as a figure of the program, done as directly as
// the platform allows, to measure the program against.

#include <QImage>
#include <QString>

// The search's query, both boxes empty or typed in first names. With bound,
// the typed text is the parameter ?1 (C API); else it is in the text (tool).
QString searchSql(const QString& typed, bool bound);

// The search's query through the SQLite C API, every cell turned into text
// as a list would need it; returns the rows found.
int searchAnchor(const QString& db, const QString& typed);
// The photo's bytes through the C API, decoded to twice the shown size as
// the view decodes it.
QImage photoAnchor(const QString& db);
// The e-mail addresses through the C API, a line each, written and flushed.
void emailAnchor(const QString& db, const QString& dest);
// The records file's bytes read and written in 4 MB pieces and flushed: a
// copy that does what the backup does, without the engine.
void copyAnchor(const QString& source, const QString& dest);
