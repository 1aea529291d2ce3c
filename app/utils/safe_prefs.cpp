/*
 * Keeps settings in memory and mirrors them to a JSON file through background writes. `safePrefs`
 * opens one store per path on a worker thread, resets a file whose content is not understood, and
 * gives each caller its own future for the shared store. Setters change the values in memory first
 * and then queue a write of the whole store behind the earlier ones. `withSettings` wraps the
 * opening for objects that may be destroyed before it completes.
 */
#include "utils/safe_prefs.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>
#include <map>

namespace brumelin::app {
namespace {

using Kind = SettingsStoreError::Kind;

QJsonObject readValues(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    throw SettingsStoreError(Kind::file,
                             QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    throw SettingsStoreError(Kind::format, error.errorString());
  // An empty file already failed to parse above; this catches valid JSON of another shape, such as
  // an array.
  if (!document.isObject())
    throw SettingsStoreError(Kind::format, QStringLiteral("the file does not hold an object"));
  const QJsonObject values = document.object();
  // One value of another type, such as true, null or a nested object, rejects the whole file,
  // because the getters know only text and numbers.
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!it.value().isString() && !it.value().isDouble())
      throw SettingsStoreError(
          Kind::format, QStringLiteral("\"%1\" holds neither text nor a number").arg(it.key()));
  return values;
}

std::shared_ptr<SettingsStore> openWithRecovery(const QString& path) {
  try {
    return std::make_shared<SettingsStore>(path, readValues(path));
  } catch (const SettingsStoreError& error) {
    // Only content that cannot be understood justifies deleting the file. One that could not be
    // opened may still hold good settings, so that error goes to the caller.
    if (error.kind() != Kind::format) throw;
    qDebug().noquote() << "safePrefs: settings file is corrupt, resetting it:" << error.message();
    if (QFile::exists(path) && !QFile::remove(path))
      qDebug().noquote() << "safePrefs: could not delete the settings file" << path;
    // With the file gone this reads as an empty store. If the deletion failed, the same error is
    // thrown again and the opening fails.
    return std::make_shared<SettingsStore>(path, readValues(path));
  }
}

bool writeValues(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // `QSaveFile` writes to a temporary file and replaces the real one only on `commit`, so a
  // failure at any step leaves the previous settings in place.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A future of its own for each caller: a QFuture holds one continuation, so
// callers must never chain on a shared one.
template <class T>
QFuture<T> forkOf(const QFuture<T>& shared) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  auto* watcher = new QFutureWatcher<T>();
  // The signal arrives through the event loop of the thread that called `forkOf`, so that thread
  // must run one. The result is copied, which for a shared pointer means that all callers get the
  // same store.
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, promise, shared] {
    try {
      promise->addResult(shared.result());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
    watcher->deleteLater();
  });
  watcher->setFuture(shared);
  return promise->future();
}

bool failed(const QFuture<std::shared_ptr<SettingsStore>>& future) {
  // An opening still in progress is not a failure; without this check `result()` would block until
  // it ended.
  if (!future.isFinished()) return false;
  try {
    future.result();
    return false;
  } catch (...) {
    return true;
  }
}

}  // namespace

QString SettingsStore::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/settings.json");
}

QFuture<std::shared_ptr<SettingsStore>> SettingsStore::open(const QString& filePath) {
  // Unlike `safePrefs`, this neither repairs nor shares: each call makes a separate store. Two
  // stores on one file would overwrite each other's changes, as each writes all its values.
  return QtConcurrent::run(
      [filePath] { return std::make_shared<SettingsStore>(filePath, readValues(filePath)); });
}

// `writes_` starts as a finished future so that the first write has something to chain on.
SettingsStore::SettingsStore(QString filePath, QJsonObject values)
    : filePath_(std::move(filePath)),
      values_(std::move(values)),
      writes_(QtFuture::makeReadyFuture(true)) {}

std::optional<QString> SettingsStore::getString(const QString& key) const {
  // A missing key gives an undefined value, which fails the type check just as a number does.
  const QJsonValue value = values_.value(key);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<double> SettingsStore::getDouble(const QString& key) const {
  const QJsonValue value = values_.value(key);
  if (!value.isDouble()) return std::nullopt;
  return value.toDouble();
}

QFuture<bool> SettingsStore::setString(const QString& key, const QString& value) {
  // The new value can be read at once, before the write ends and even if it fails.
  values_.insert(key, value);
  return writeThrough();
}

QFuture<bool> SettingsStore::setDouble(const QString& key, double value) {
  values_.insert(key, value);
  return writeThrough();
}

QFuture<bool> SettingsStore::remove(const QString& key) {
  values_.remove(key);
  return writeThrough();
}

QFuture<bool> SettingsStore::writeThrough() {
  // Each write carries its own copy of the whole store and waits for the one
  // before it, so the file always ends with the latest values.
  auto written = std::make_shared<QPromise<bool>>();
  written->start();
  // The task uses only its captured copies, never the store's members, so later changes cannot
  // race with it. The previous result is ignored: a failed write does not stop the next one, which
  // carries all the values again.
  writes_ =
      writes_.then(QtFuture::Launch::Async,
                   [path = filePath_, bytes = QJsonDocument(values_).toJson(), written](bool) {
                     const bool ok = writeValues(path, bytes);
                     written->addResult(ok);
                     written->finish();
                     return ok;
                   });
  // The caller gets a separate future because `writes_` needs its single continuation for the next
  // write.
  return written->future();
}

QFuture<std::shared_ptr<SettingsStore>> safePrefs(const QString& filePath) {
  // Keyed by the path as spelt, so callers must spell one file alike to share its store. No lock
  // guards the map, so calls must come from one thread.
  static std::map<QString, QFuture<std::shared_ptr<SettingsStore>>> opened;
  auto found = opened.find(filePath);
  // Failed openings are replaced, which is how the next call tries again; running and successful
  // ones are reused.
  if (found == opened.end() || failed(found->second))
    found = opened.insert_or_assign(filePath, QtConcurrent::run(openWithRecovery, filePath)).first;
  return forkOf(found->second);
}

QFuture<std::shared_ptr<SettingsStore>> safePrefs() {
  return safePrefs(SettingsStore::defaultFilePath());
}

SettingsOpener sharedSettings() {
  return [] { return safePrefs(); };
}

SettingsOpener settingsAt(const QString& filePath) {
  return [filePath] { return safePrefs(filePath); };
}

// Must be called on the owner's thread, since the watcher is created as its child.
void withSettings(const SettingsOpener& open, QObject* owner,
                  std::function<void(std::shared_ptr<SettingsStore>)> opened,
                  std::function<void()> failed) {
  // The watcher goes with its owner, and so does any pending hand-over.
  auto* watcher = new QFutureWatcher<std::shared_ptr<SettingsStore>>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, opened, failed] {
    watcher->deleteLater();
    // Stays null when the opening was cancelled or threw; either way `failed` is called below, if
    // one was given.
    std::shared_ptr<SettingsStore> store;
    try {
      if (!watcher->isCanceled()) store = watcher->result();
    } catch (...) {
    }
    if (store)
      opened(std::move(store));
    else if (failed)
      failed();
  });
  // Set only after the connection is made, so that the finished signal cannot be missed.
  watcher->setFuture(open());
}

}  // namespace brumelin::app
