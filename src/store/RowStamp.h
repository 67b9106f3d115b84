#pragma once
// A row's change stamp: what a window keeps of the row it loaded, so that a
// save or a delete can tell, inside its writing transaction, whether anyone
// (another copy of the program, a restore) changed the row meanwhile.

#include "store/Database.h"

#include <QByteArray>
#include <QString>

// Every column of row id of one of our tables, with its type, through one
// hash; empty when the row is gone. A table that is not ours is an error.
QByteArray RowStamp(Database& db, const QString& table, qint64 id);
