#pragma once
// Reads that would hold up the window run on a worker thread (each opens its
// own store connection) and hand their result back to the user-interface
// thread. The receiver decides there whether the result is still wanted; a
// receiver that is gone by then gets nothing.

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

template <class R> struct WorkerResult
{
    R value{};
    std::exception_ptr failure; // thrown by the work; rethrow it where the user is told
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
