#pragma once
// Hands a finished future to an owner on the owner's thread, or drops it if
// the owner has gone by then. QFuture::then(context, …) in Qt 6.4 requires
// the context to outlive the future, and it runs the continuation within
// the call when the future has already finished; this always waits for the
// event loop.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

namespace brumelin::app {

template <class T, class Done>
void whenFinished(const QFuture<T>& future, QObject* owner, Done done) {
  auto* watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, done = std::move(done)]() mutable {
                     watcher->deleteLater();
                     done(watcher->future());
                   });
  watcher->setFuture(future);
}

}  // namespace brumelin::app
