#pragma once
// Chaining worker replies without blocking: `andThen` runs the next step on
// the context object's thread when a future completes, and flattens the
// future that step returns, so a sequence of commands reads top to bottom.
// An exception anywhere skips the remaining steps and fails the result.
// When the context object is destroyed first, the remaining steps never run
// and the result is cancelled.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace brumelin::app {

template <class T>
struct FutureValue;
template <class T>
struct FutureValue<QFuture<T>> {
  using type = T;
};

namespace detail {

// A finished future either holds its value, holds an exception (rethrown
// here) or was cancelled without one, which counts as a failure too.
template <class T>
void rethrowIfFailed(QFuture<T>& done) {
  done.waitForFinished();
  if (done.isCanceled()) throw std::runtime_error("the operation was cancelled");
}

template <class T>
void forward(QPromise<T>& promise, QFuture<T>& done) {
  rethrowIfFailed(done);
  if constexpr (!std::is_void_v<T>) promise.addResult(done.result());
}

template <class T, class Next>
auto callNext(Next& next, QFuture<T>& done) {
  rethrowIfFailed(done);
  if constexpr (std::is_void_v<T>)
    return next();
  else
    return next(done.result());
}

}  // namespace detail

// `next` takes the value (nothing for QFuture<void>) and returns a QFuture.
template <class T, class Next>
auto andThen(QFuture<T> future, QObject* context, Next next) {
  using NextFuture = decltype(detail::callNext<T>(next, std::declval<QFuture<T>&>()));
  using U = typename FutureValue<NextFuture>::type;
  auto promise = std::make_shared<QPromise<U>>();
  promise->start();
  future.then(context, [promise, context, next = std::move(next)](QFuture<T> done) mutable {
    try {
      NextFuture following = detail::callNext<T>(next, done);
      following.then(context, [promise](QFuture<U> last) {
        try {
          detail::forward(*promise, last);
        } catch (...) {
          promise->setException(std::current_exception());
        }
        promise->finish();
      });
    } catch (...) {
      promise->setException(std::current_exception());
      promise->finish();
    }
  });
  return promise->future();
}

// Runs `handler(std::exception_ptr)` on the context's thread when the future
// fails, and `done()` when it succeeds; the returned future never fails.
template <class T, class Done, class Failed>
QFuture<void> settle(QFuture<T> future, QObject* context, Done done, Failed failed) {
  return future.then(context, [done = std::move(done), failed = std::move(failed)](QFuture<T> finished) mutable {
    try {
      detail::rethrowIfFailed(finished);
    } catch (...) {
      failed(std::current_exception());
      return;
    }
    if constexpr (std::is_void_v<T>)
      done();
    else
      done(finished.result());
  });
}

}  // namespace brumelin::app
