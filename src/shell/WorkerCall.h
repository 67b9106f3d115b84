#pragma once
// Reads that would hold up the window run on a worker thread (each opens its
// own store connection) and hand their result back to the user-interface
// thread. The receiver decides there whether the result is still wanted; a
// receiver that is gone by then gets nothing.

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

template <class R> struct WorkerResult
{
    R value{};
    std::exception_ptr failure; // thrown by the work; rethrow it where the user is told

    // The value, or the work's failure thrown again: call it where the user
    // is told (inside RunGuarded).
    R take()
    {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(value);
    }
};

// Runs work on the shared worker pool; done(result) runs later on
// receiver's thread, unless receiver has been destroyed meanwhile.
template <class R, class Receiver>
void RunOnWorker(Receiver* receiver, std::function<R()> work, std::function<void(WorkerResult<R>&&)> done)
{
    auto promise = std::make_shared<QPromise<WorkerResult<R>>>();
    auto* watcher = new QFutureWatcher<WorkerResult<R>>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0)
            done(watcher->future().takeResult());
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        WorkerResult<R> result;
        try {
            result.value = work();
        } catch (...) {
            result.failure = std::current_exception();
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
}

// The newest of a window's reads on a worker. Starting another supersedes
// the one still running: that one is asked to stop and its result is
// dropped, so a window never shows an older answer over a newer one.
class LatestWork
{
public:
    bool running() const { return bool(m_current); }
    // Drops the running read's result, and asks it to stop.
    void drop()
    {
        if (m_current)
            m_current->store(true);
        m_current.reset();
    }
    // Runs work (which may give up once stop is set) on a worker; done runs
    // on receiver's thread with the result, unless newer work or drop() came
    // first. The receiver must own this object.
    template <class R, class Receiver>
    void start(Receiver* receiver, std::function<R(const std::atomic_bool& stop)> work,
               std::function<void(WorkerResult<R>&&)> done)
    {
        drop();
        auto token = std::make_shared<std::atomic_bool>(false);
        m_current = token;
        RunOnWorker<R>(
            receiver, [token, work = std::move(work)] { return work(*token); },
            [this, token, done = std::move(done)](WorkerResult<R>&& result) {
                if (m_current != token)
                    return; // superseded or dropped
                m_current.reset();
                done(std::move(result));
            });
    }

private:
    std::shared_ptr<std::atomic_bool> m_current;
};
