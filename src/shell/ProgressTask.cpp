#include "shell/ProgressTask.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <exception>

namespace {
bool g_running = false;

// One thread that stays: a thread that ends hands its memory back to the
// system as it exits, which after a large task takes longer than a pause a
// user would accept, and waiting for that would hold up the window.
class TaskPool : public QThreadPool
{
public:
    TaskPool()
    {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};
Q_GLOBAL_STATIC(TaskPool, g_taskPool)
} // namespace

void TaskProgress::report(qint64 done, qint64 total)
{
    const int permille = total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : -1;
    // A signal per row would flood the event queue; one per step of the bar is enough.
    if (permille == m_last)
        return;
    m_last = permille;
    emit progressed(permille);
}

class ProgressTaskRunner
{
public:
    static void cancel(TaskProgress& progress) { progress.m_cancelled = true; }
};

TaskOutcome RunWithProgress(QWidget* parent, const QString& label,
                            const std::function<void(TaskProgress&)>& work)
{
    if (g_running) {
        Msg::Refuse(parent, QCoreApplication::translate(
                                "ProgressTask", "Please wait until the task that is running has finished."));
        return TaskOutcome::Refused;
    }
    g_running = true;
    struct Release
    {
        ~Release() { g_running = false; }
    } release;

    QProgressDialog dialog(label, QCoreApplication::translate("ProgressTask", "Cancel"), 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("progressDialog"));
    dialog.setWindowTitle(Msg::AppTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);

    TaskProgress progress;
    std::exception_ptr failure;
    QEventLoop loop;
    QSemaphore ended;
    QObject::connect(
        &progress, &TaskProgress::progressed, &dialog,
        [&dialog](int permille) {
            if (permille < 0)
                dialog.setMaximum(0);
            else {
                dialog.setMaximum(1000);
                dialog.setValue(permille);
            }
        },
        Qt::QueuedConnection);
    // Cancel hides the dialog; it stays up, without its button, until the
    // work has stopped, so that nothing else starts meanwhile.
    auto cancel = [&] {
        if (progress.cancelled())
            return;
        ProgressTaskRunner::cancel(progress);
        dialog.setLabelText(QCoreApplication::translate("ProgressTask", "Cancelling..."));
        dialog.setCancelButton(nullptr);
        dialog.show();
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, cancel);
    // Escape rejects the dialog without the canceled signal.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, cancel);
    g_taskPool->start([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The last touch of this call's locals: after it, they may be gone.
        ended.release();
    });
    dialog.show();
    loop.exec();
    // The loop ends only once the work has; should it end otherwise, the
    // work still uses what lives here.
    ended.acquire();
    const bool cancelled = progress.cancelled();
    dialog.close();
    if (failure)
        std::rethrow_exception(failure);
    return cancelled ? TaskOutcome::Cancelled : TaskOutcome::Finished;
}
