#include "providers/sidecar_access.h"

namespace brumelin::app {
namespace {

// Reads nothing and keeps nothing.
class NoSidecars final : public SidecarAccess {
 public:
  SidecarContents readSettings(const QString&) override { return {}; }
  QFuture<QHash<QString, int>> readRatings(const QStringList&) override {
    return QtFuture::makeReadyFuture(QHash<QString, int>());
  }
  void writeSettings(const QString&, const EditParams&) override {}
  void writeRating(const QString&, int) override {}
  void finish() override {}
};

}  // namespace

const Provider<SidecarAccess> sidecarAccessProvider{
    [](ProviderContainer&) -> std::unique_ptr<SidecarAccess> {
      return std::make_unique<NoSidecars>();
    },
    [](SidecarAccess& sidecars) { sidecars.finish(); }};

}  // namespace brumelin::app
