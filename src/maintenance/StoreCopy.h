#pragma once
// Copies of the records file: backup, restore, and the checks around them.
// A backup is read from the records file under the engine's read lock, never
// by copying the file's bytes behind the engine's back. A restore never reads
// the records file it replaces (it may be damaged): it builds fresh records
// from the backup's rows in a private folder beside them and renames them
// into place. Failures are thrown as StoreError; nothing here shows a message.

#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Told how far the work has got (done of total); answers false to stop it.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes a copy of the records file to dest, replacing dest only once the
// copy is complete.
void BackupRecordStore(const QString& dest, const CopyProgress& progress = {});

enum class BackupCheck
{
    Ok,      // a complete, undamaged records file of ours
    Missing, // no such file
    NotOurs, // anything else
};

// A backup read once into fresh records of our own schema, checked, and
// waiting in a private folder beside the records file to replace it. What
// was checked is what a commit puts in place, whatever happens to the backup
// file meanwhile. Dropped without a commit, it leaves nothing behind.
class PreparedRestore
{
public:
    PreparedRestore() = default;
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    // Reads backup and builds the fresh records from its rows. Throws for
    // what is not the backup's fault (a full disk, a stop asked for).
    BackupCheck prepare(const QString& backup, const CopyProgress& progress = {});
    // Of the backup as it was read: when it was last written, and how many
    // students the prepared records hold.
    QDateTime backupModified() const { return m_backupModified; }
    qint64 studentCount() const { return m_students; }

    enum class KeepReplaced
    {
        No,
        // The records replaced are first copied beside them (see
        // KeepCopyOfRecords), under the same lock as the replacement, so
        // that no change slips in between.
        Yes,
    };
    // Replaces the records file by the prepared records in one step. Waits
    // while another program holds the records file, then reports it busy.
    // Returns the copy of the replaced records that was kept; empty when none
    // was asked for, or the records were too damaged to be read (they are
    // replaced all the same). A copy that cannot be written stops the restore.
    QString commit(KeepReplaced keep = KeepReplaced::No);

private:
    void discard();
    QString m_folder;
    int m_folderLock = -1;
    QString m_prepared;
    QDateTime m_backupModified;
    qint64 m_students = 0;
};

// Whether the records file in place can be read for a copy before a restore
// replaces it. False when it is missing or too damaged for the engine to
// read.
bool RecordsCanBeCopied();
// Copies of the replaced records are kept beside them as
// "<records name>.before-restore-yyyyMMdd-HHmmss", readable by the user
// alone; the newest this many are kept, older ones removed.
constexpr int kKeptRestoreCopies = 3;

// Whether path holds a backup that a restore would accept.
BackupCheck CheckBackupFile(const QString& path);
// Prepares and commits in one go; throws when source is not a backup of ours.
void RestoreRecordStore(const QString& source);
