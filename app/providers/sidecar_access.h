#pragma once
// What the holders need of the photos' sidecars: a photo's settings and a
// folder's ratings read, changes written. The sidecar store, a service with a
// writer thread of its own, provides it on the disk; the program's root puts
// it into the container before any holder is read. Without it, holders work
// on their own and nothing reaches a sidecar (tests of the holders alone).

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include "providers/provider_container.h"
#include "utils/xmp_sidecar.h"

namespace brumelin::app {

class SidecarAccess {
 public:
  virtual ~SidecarAccess() = default;

  // A damaged sidecar gives the defaults.
  virtual SidecarContents readSettings(const QString& photo) = 0;
  // Photo → rating (1 … 10) for those whose sidecars hold one.
  virtual QFuture<QHash<QString, int>> readRatings(const QStringList& photos) = 0;
  virtual void writeSettings(const QString& photo, const EditParams& params) = 0;
  virtual void writeRating(const QString& photo, int rating) = 0;
  // Writes everything waiting now and returns once it is on disk.
  virtual void finish() = 0;
};

extern const Provider<SidecarAccess> sidecarAccessProvider;

}  // namespace brumelin::app
