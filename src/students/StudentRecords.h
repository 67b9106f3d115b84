#pragma once
// The students' cards in the records file: finding, reading, writing and
// deleting them. Plain values in and out; errors travel as exceptions
// (StoreError, PictureFileError) to the window that asked.

#include "store/Database.h"
#include "students/FieldFileTransfer.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <optional>
#include <vector>

// The error for a student's card that is no longer in the records file.
StoreError StudentGoneError(qint32 id);

// One row of the search result.
struct StudentMatch
{
    qint32 id = 0;
    QString firstName;
    QString lastName;
    QString dateOfBirth; // DateKey
    QString country;
};

// Students whose first and last names contain the typed texts. The texts keep
// the pattern characters '*', '?', '#' and "[...]"; everything else finds
// itself, letter case ignored. Rows come in the store's own order. Once stop
// (when given) turns true the reading ends early with the rows so far: a
// search that nobody waits for any more.
QVector<StudentMatch> SearchStudents(const QString& firstNameText, const QString& lastNameText,
                                     const std::atomic_bool* stop = nullptr);

// A student's card as the windows show and edit it.
struct StudentCard
{
    QString firstName;
    QString lastName;
    QString dateOfBirth; // DateKey
    QString address;
    QString country;
    QString telephone;
    QString email;
    std::optional<QString> comments; // none when the field is null
    bool medical = false;
    bool insurance = false;
    QByteArray photo; // the stored picture file's bytes; empty when none
    // A fingerprint of the whole row as it was read, to tell on save whether
    // it changed meanwhile; empty for a card not read from the store.
    QByteArray stamp;
};

bool StudentExists(qint32 id);
std::optional<StudentCard> LoadStudent(qint32 id);
// The card without its photo, but with its stamp: what a view shows at once,
// and what its Delete checks.
std::optional<StudentCard> LoadStudentText(qint32 id);
// The stored photo's bytes; empty when there is none or the card is gone.
QByteArray LoadStudentPhoto(qint32 id);

// Who a card is, for finding the same student twice: the names with letter
// case ignored, and the date of birth.
QString StudentKey(const QString& firstName, const QString& lastName, const QString& dateOfBirth);
// True when another card has the same first and last name (letter case
// ignored) and the same date of birth.
bool SameStudentExists(const QString& firstName, const QString& lastName, const QString& dateOfBirth);

// Adds new student rows in db, in the caller's transaction, through one
// prepared statement. Every writer of new rows (the entry form, the import,
// tests' seeds, the benchmark's generator) goes through it, so that all write
// the same columns.
class StudentRowWriter
{
public:
    explicit StudentRowWriter(Database& db);
    // The card's fields, its photo bytes and the name of the file the photo
    // came from (null when empty); returns the new row's ID.
    qint32 add(const StudentCard& card, const QString& photoFileName = QString());

private:
    Database& m_db;
    Statement m_insert;
    std::vector<int> m_fields; // parameter per card field
    int m_photo = 0;
    int m_fileName = 0;
};

// Writes a new card and, when there is a photo, the photo into it, all or
// nothing. Returns the new student's ID. The card's photo is not used.
qint32 AddStudent(const StudentCard& card, const std::optional<PhotoFile>& photo);

enum class CardSave
{
    Saved,
    ChangedMeanwhile // the row differs from the one the form loaded: nothing written
};
// Rewrites the card of student id, but only if the row is still the one read
// as loadedStamp (StudentCard::stamp), checked in the writing transaction: a
// change made meanwhile (by another copy of the program, or a restore) is
// never overwritten. The stored photo is replaced only when there is a photo.
// A card that is gone is an error (StudentGoneError).
CardSave SaveStudent(qint32 id, const QByteArray& loadedStamp, const StudentCard& card,
                     const std::optional<PhotoFile>& photo);

enum class CardDelete
{
    Deleted,
    ChangedMeanwhile, // the row differs from the one the window showed: nothing deleted
    Gone              // no such card any more: nothing deleted
};
// Removes the student's card and every course sign-off of the student, in one
// transaction, but only if the row is still the one read as loadedStamp,
// checked in that transaction: a card rewritten meanwhile (by another copy of
// the program, or a restore) is one the user has not seen, and is never
// deleted unseen.
CardDelete DeleteStudent(qint32 id, const QByteArray& loadedStamp);
