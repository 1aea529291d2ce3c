#include "providers/provider_container.h"

#include <stdexcept>
#include <string>

namespace brumelin::app {

ProviderContainer::~ProviderContainer() { dispose(); }

ProviderContainer::Entry* ProviderContainer::find(const void* provider) const {
  for (const Entry& entry : entries_)
    if (entry.provider == provider) return const_cast<Entry*>(&entry);
  return nullptr;
}

void* ProviderContainer::add(const void* provider, std::shared_ptr<void> holder,
                             std::function<void()> dispose) {
  entries_.push_back({provider, std::move(holder), std::move(dispose)});
  return entries_.back().holder.get();
}

void ProviderContainer::dispose() {
  // A holder may use the ones created before it until it is gone, so each is
  // disposed and destroyed before the next older one is touched.
  while (!entries_.empty()) {
    Entry last = std::move(entries_.back());
    entries_.pop_back();
    if (last.dispose) last.dispose();
  }
}

void ProviderContainer::refuseCycle(const std::type_info& type) {
  throw std::logic_error(std::string("provider reads itself while being created: ") + type.name());
}

void ProviderContainer::refuseLateOverride(const std::type_info& type) {
  throw std::logic_error(std::string("provider overridden after its first read: ") + type.name());
}

}  // namespace brumelin::app
