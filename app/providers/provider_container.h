#pragma once
// Holds the application's state holders and services. Each one is declared
// once as a `Provider` (how to create it, what to do before it goes) and
// created on its first `read`; the container owns it from then on.
//
//   // image_provider.h
//   extern const Provider<ImageNotifier> imageProvider;
//   // image_provider.cpp
//   const Provider<ImageNotifier> imageProvider{
//       [](ProviderContainer& c) { return
//       std::make_unique<ImageNotifier>(c.read(processorProvider)); }};
//
// A holder that reads another one while being created is always created after
// it, so disposing in reverse creation order lets every holder go before
// anything it uses.

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace brumelin::app {

class ProviderContainer;

template <class T>
struct Provider {
  using Create = std::unique_ptr<T> (*)(ProviderContainer&);
  using Dispose = void (*)(T&);

  Create create;
  Dispose dispose = nullptr;  // runs before the holder is destroyed
};

class ProviderContainer {
 public:
  ProviderContainer() = default;
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;
  ~ProviderContainer();

  // The provider's holder, created now if this is the first use.
  template <class T>
  T& read(const Provider<T>& provider);

  // Puts a ready-made holder in place of what the provider would create
  // (tests: a processor on a stand-in library, a store in a temporary
  // folder). Only before the provider's first read.
  template <class T>
  void overrideWith(const Provider<T>& provider, std::unique_ptr<T> holder);

  // Disposes and destroys every holder, latest first. Reading afterwards
  // starts afresh.
  void dispose();

 private:
  struct Entry {
    const void* provider;
    std::shared_ptr<void> holder;
    std::function<void()> dispose;
  };

  Entry* find(const void* provider) const;
  void* add(const void* provider, std::shared_ptr<void> holder, std::function<void()> dispose);
  [[noreturn]] static void refuseCycle(const std::type_info& type);
  [[noreturn]] static void refuseLateOverride(const std::type_info& type);

  template <class T>
  T& adopt(const Provider<T>& provider, std::unique_ptr<T> holder) {
    std::shared_ptr<T> owned = std::move(holder);
    T* raw = owned.get();
    auto dispose = provider.dispose;
    return *static_cast<T*>(add(&provider, std::move(owned), [raw, dispose] {
      if (dispose) dispose(*raw);
    }));
  }

  std::vector<Entry> entries_;  // creation order
  std::vector<const void*> creating_;
};

template <class T>
T& ProviderContainer::read(const Provider<T>& provider) {
  if (Entry* entry = find(&provider)) return *static_cast<T*>(entry->holder.get());
  for (const void* busy : creating_)
    if (busy == &provider) refuseCycle(typeid(T));
  creating_.push_back(&provider);
  std::unique_ptr<T> created;
  try {
    created = provider.create(*this);
  } catch (...) {
    creating_.pop_back();
    throw;
  }
  creating_.pop_back();
  return adopt(provider, std::move(created));
}

template <class T>
void ProviderContainer::overrideWith(const Provider<T>& provider, std::unique_ptr<T> holder) {
  if (find(&provider)) refuseLateOverride(typeid(T));
  adopt(provider, std::move(holder));
}

}  // namespace brumelin::app
