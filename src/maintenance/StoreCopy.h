#pragma once
// Copies of the records file: backup, restore, and the checks around them.
// Copies go through SQLite's online backup API, never through a byte copy:
// a byte copy taken while another copy of the program writes is damaged,
// and opening the file with anything else while a connection is open drops
// SQLite's locks. Failures are thrown as StoreError; nothing here shows a
// message.

#include "store/FileReplace.h"

#include <QString>

#include <functional>

// Writes a copy of the records file to dest, replacing dest only once the
// copy is complete. progress(done, total), when given, is called after each
// piece; when it answers false the copy stops, leaves nothing behind and the
// answer is false.
bool BackupRecordStore(const QString& dest, const std::function<bool(qint64, qint64)>& progress = {});

enum class BackupCheck
{
    Ok,      // a complete, undamaged records file of ours
    Missing, // no such file
    NotOurs, // anything else
};
BackupCheck CheckBackupFile(const QString& path);

// Replaces the records' contents by those of source in one transaction: it
// happens completely or not at all.
void RestoreRecordStore(const QString& source);
