#pragma once
// Long work off the user-interface thread, behind a progress dialog with a
// Cancel button. The work runs on a worker thread of its own (it opens its
// own store connection); the window keeps repainting meanwhile. Progress
// reaches the dialog by queued signal, and an exception thrown by the work is
// thrown again on the calling thread, so that the caller's guard reports it
// exactly as if the work had run there.

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// What the work sees of the dialog. Called from the worker thread.
class TaskProgress : public QObject
{
    Q_OBJECT
public:
    // True once the user pressed Cancel: the work should stop soon, leaving nothing behind.
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Moves the bar; a total of 0 shows a busy bar.
    void report(qint64 done, qint64 total);
    // What the work hands to the routines it runs: moves the bar and answers
    // whether to go on.
    std::function<bool(qint64 done, qint64 total)> keepGoing()
    {
        return [this](qint64 done, qint64 total) {
            report(done, total);
            return !cancelled();
        };
    }

signals:
    void progressed(int permille);

private:
    friend class ProgressTaskRunner;
    std::atomic_bool m_cancelled{false};
    int m_last = -1;
};

enum class TaskOutcome
{
    Finished,
    Cancelled,
    Refused, // another task was still running; the user was told
};

// Runs work behind a modal progress dialog (object name "progressDialog")
// labelled label, and returns when it has ended. Only one task runs at a
// time: a second is refused with a message.
TaskOutcome RunWithProgress(QWidget* parent, const QString& label,
                            const std::function<void(TaskProgress&)>& work);
