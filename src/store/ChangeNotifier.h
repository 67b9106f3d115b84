#pragma once
// Tells open windows that records changed under them, so that a window that
// shows records can read them afresh instead of being closed and reopened by
// whoever changed them. Records modules announce each change after it is
// committed; windows listen on the UI thread.

#include <QObject>
#include <QString>

class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    static ChangeNotifier& instance();

signals:
    void studentChanged(qint32 id); // added or rewritten
    void studentDeleted(qint32 id);
    // Many students at once (an import), in one announcement.
    void studentsAdded(const QList<qint32>& ids);
    // table is "Agencies", "Courses" or "Instructors".
    void referenceChanged(const QString& table, qint32 id); // added or rewritten
    void referenceDeleted(const QString& table, qint32 id);
    void signOffsChanged(qint32 studentId);
    // Every record may differ: a backup was restored over the records file.
    void recordsReplaced();

private:
    ChangeNotifier() = default;
};

inline ChangeNotifier& changeNotifier()
{
    return ChangeNotifier::instance();
}
