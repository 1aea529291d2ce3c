#pragma once
// The per-user settings store: typed values (text, numbers) under text keys,
// kept in one JSON file in the per-user application-data folder. Values are
// read from memory once the store is open; every change is written through
// to the file in the background, in the order the changes were made.

#include <QException>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace brumelin::app {

class SettingsStoreError : public QException {
 public:
  enum class Kind { format, file };  // content not understood / file not readable
  SettingsStoreError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return text_.constData(); }
  void raise() const override { throw *this; }
  SettingsStoreError* clone() const override { return new SettingsStoreError(*this); }

 private:
  Kind kind_;
  QString message_;
  QByteArray text_ = message_.toUtf8();
};

class SettingsStore {
 public:
  // "settings.json" in the per-user application-data folder.
  static QString defaultFilePath();
  // Reads the file in the background; an absent file is an empty store. Fails
  // with SettingsStoreError: `format` when the file is not a JSON object of
  // text and number values, `file` when it cannot be read at all.
  static QFuture<std::shared_ptr<SettingsStore>> open(const QString& filePath);

  explicit SettingsStore(QString filePath, QJsonObject values = {});

  const QString& filePath() const { return filePath_; }
  bool contains(const QString& key) const { return values_.contains(key); }
  // Absent when the key is missing or holds the other type.
  std::optional<QString> getString(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;

  // Each completes once the file holds the change (true) or the write failed.
  QFuture<bool> setString(const QString& key, const QString& value);
  QFuture<bool> setDouble(const QString& key, double value);
  QFuture<bool> remove(const QString& key);

 private:
  QFuture<bool> writeThrough();

  QString filePath_;
  QJsonObject values_;
  QFuture<bool> writes_;  // the chain of background writes
};

// The shared store at the default path: every call while it is open or
// opening returns the same store, each through a future of its own. A damaged file is deleted (with
// a debug log line) and the store starts empty; other failures reach the caller, and the next call
// tries again.
QFuture<std::shared_ptr<SettingsStore>> safePrefs();
// The same for a store kept elsewhere (tests keep theirs in temporary folders).
QFuture<std::shared_ptr<SettingsStore>> safePrefs(const QString& filePath);

// How a state holder reaches its store: the shared one, or one kept elsewhere.
using SettingsOpener = std::function<QFuture<std::shared_ptr<SettingsStore>>()>;
SettingsOpener sharedSettings();
SettingsOpener settingsAt(const QString& filePath);

// Opens the store and hands it to `opened` on the owner's thread, or calls
// `failed`; neither runs once the owner is gone.
void withSettings(const SettingsOpener& open, QObject* owner,
                  std::function<void(std::shared_ptr<SettingsStore>)> opened,
                  std::function<void()> failed = {});

}  // namespace brumelin::app
