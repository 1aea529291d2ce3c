#pragma once
// Chaining worker replies without blocking: `andThen` runs the next step on
// the context object's thread when a future completes (always on a later
// turn of the event loop), and flattens the future that step returns, so a
// sequence of commands reads top to bottom. An exception anywhere skips the
// remaining steps and fails the result. When the context object is
// destroyed first, the remaining steps never run and the result is
// cancelled.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "utils/when_finished.h"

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
  whenFinished(future, context,
               [promise, context, next = std::move(next)](QFuture<T> done) mutable {
                 try {
                   NextFuture following = detail::callNext<T>(next, done);
                   whenFinished(following, context, [promise](QFuture<U> last) {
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

// Runs `done(value)` (or `done()`) on the context's thread when the future
// succeeds and `failed(std::exception_ptr)` when it fails; the returned
// future completes after either and never fails.
template <class T, class Done, class Failed>
QFuture<void> settle(QFuture<T> future, QObject* context, Done done, Failed failed) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  whenFinished(
      future, context,
      [promise, done = std::move(done), failed = std::move(failed)](QFuture<T> finished) mutable {
        try {
          detail::rethrowIfFailed(finished);
        } catch (...) {
          failed(std::current_exception());
          promise->finish();
          return;
        }
        if constexpr (std::is_void_v<T>)
          done();
        else
          done(finished.result());
        promise->finish();
      });
  return promise->future();
}

// Runs `then()` on the context's thread once the future has finished,
// however it ended.
template <class T, class Then>
void afterwards(QFuture<T> future, QObject* context, Then then) {
  whenFinished(future, context, [then = std::move(then)](QFuture<T>) mutable { then(); });
}

}  // namespace brumelin::app
