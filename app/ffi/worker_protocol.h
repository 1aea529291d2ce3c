// Messages between the UI thread and the engine worker. Everything is
// copied between the two sides; the only shared objects are the channels.
#pragma once

#include <QPointF>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "ffi/engine_results.h"
#include "models/edit_params.h"
#include "models/export_config.h"
#include "models/image_metadata.h"
#include "models/lens_profile_info.h"

namespace brumelin::app {

// The index is what travels; the order is fixed.
enum class CommandKind {
  loadImage,
  applyParams,
  getPreview,
  runAutoEnhance,
  runAutoWhiteBalance,
  autoExposure,
  autoStraighten,
  autoCrop,
  exportImage,
  getHistogram,
  getExif,
  extractThumbnail,
  segmentSubject,
  setBgBlur,
  exportSubjectPng,
  resetAdjustments,
  shutdown,
  // After the fixed members, so that their indices stay as they were.
  computePHash,
  computeHashAndSharpness,
  getLensProfile,
};

// The preview scale of a load for an export larger than the editing size:
// the whole picture (brumelin_load_full_resolution), not a scale of its own.
inline constexpr int kFullResolutionScale = 0;

struct LoadImagePayload {
  QString path;
  int previewScale = 2;  // or kFullResolutionScale
};

struct ExportPayload {
  QString path;
  ExportConfig config;
};

// Settings, a path (thumbnail, hash, subject export), a number (blur) or a seed point.
using CommandPayload = std::variant<std::monostate, LoadImagePayload, EditParams, ExportPayload,
                                    QString, double, QPointF>;

using ReplyValue =
    std::variant<std::monostate, PreviewImage, Histogram, EditParams, ImageMetadata, WhiteBalance,
                 double, AutoCropBox, std::optional<QByteArray>, std::optional<quint64>,
                 std::optional<HashAndSharpness>, LensProfileInfo>;

struct Command {
  CommandKind kind = CommandKind::shutdown;
  CommandPayload payload;
  quint64 replyId = 0;  // names the caller's one-shot reply channel
};

struct Reply {
  quint64 replyId = 0;
  ReplyValue value;
  std::optional<QString> error;
};

// The worker's inbox. Closing it makes the worker end at its next fetch.
class CommandChannel {
 public:
  // False once closed: the command is dropped.
  bool send(Command command);
  // Blocks until a command arrives; nothing once closed.
  std::optional<Command> receive();
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Command> queue_;
  bool closed_ = false;
};

struct WorkerHandshake {
  std::shared_ptr<CommandChannel> commandPort;  // absent on failure
  std::optional<QString> error;                 // absent on success
};

// An error that escaped the worker's own handling.
struct WorkerError {
  QString description;
};

// The worker thread has ended, for whatever reason.
struct WorkerExit {};

using WorkerEvent = std::variant<WorkerHandshake, Reply, WorkerError, WorkerExit>;

}  // namespace brumelin::app
