/*
 * Checks that a ProviderContainer creates values on first read, returns the same one until it is
 * disposed, and tears dependents down first; one more test covers StateNotifier's change signal.
 * The sample types and their dispose callbacks write to one shared journal, and comparing that
 * list is how the tests see order. Doubler gets its Counter through the container, which is the
 * dependency the teardown test relies on. The journal outlives each test, so the fixture empties
 * it before every one of its own.
 */
#include "providers/provider_container.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

#include "providers/state_notifier.h"

namespace brumelin::app {
namespace {

QStringList journal;

struct Counter {
  explicit Counter(int start) : value(start) { journal << "create counter"; }
  ~Counter() { journal << "destroy counter"; }
  int value;
};

struct Doubler {
  explicit Doubler(Counter& source) : counter(source) { journal << "create doubler"; }
  ~Doubler() { journal << "destroy doubler"; }
  int value() const { return counter.value * 2; }
  Counter& counter;
};

// The dispose callback still reads the value, so it has to run before the holder is destroyed.
const Provider<Counter> counterProvider{
    [](ProviderContainer&) { return std::make_unique<Counter>(21); },
    [](Counter& counter) { journal << "dispose counter " + QString::number(counter.value); }};

// Reading counterProvider here creates the Counter first. Doubler keeps only a reference to it, so
// the Counter must outlive it, even through the dispose callback: 21 * 2 is logged as 42.
const Provider<Doubler> doublerProvider{
    [](ProviderContainer& c) { return std::make_unique<Doubler>(c.read(counterProvider)); },
    [](Doubler& doubler) { journal << "dispose doubler " + QString::number(doubler.value()); }};

struct SelfReader {};
extern const Provider<SelfReader> selfReaderProvider;
const Provider<SelfReader> selfReaderProvider{[](ProviderContainer& c) {
  // This read arrives while the outer read is still creating the same holder, so it has to throw
  // and the line below is not reached.
  c.read(selfReaderProvider);
  return std::make_unique<SelfReader>();
}};

class ProviderContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
};

TEST_F(ProviderContainerTest, CreatesOnFirstReadOnly) {
  ProviderContainer container;
  EXPECT_TRUE(journal.isEmpty());
  Counter& first = container.read(counterProvider);
  Counter& again = container.read(counterProvider);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(journal, QStringList{"create counter"});
}

TEST_F(ProviderContainerTest, DisposesDependentsBeforeWhatTheyUse) {
  {
    ProviderContainer container;
    EXPECT_EQ(container.read(doublerProvider).value(), 42);
    journal.clear();
  }
  EXPECT_EQ(journal, (QStringList{"dispose doubler 42", "destroy doubler", "dispose counter 21",
                                  "destroy counter"}));
}

TEST_F(ProviderContainerTest, ReadAfterDisposeStartsAfresh) {
  ProviderContainer container;
  // The 5 goes with the disposed Counter; the next read runs the factory again and gives 21.
  container.read(counterProvider).value = 5;
  container.dispose();
  EXPECT_EQ(container.read(counterProvider).value, 21);
}

TEST_F(ProviderContainerTest, OverrideReplacesTheCreatedHolderButKeepsItsDispose) {
  {
    ProviderContainer container;
    container.overrideWith(counterProvider, std::make_unique<Counter>(4));
    EXPECT_EQ(container.read(doublerProvider).value(), 8);
    // By now the counter has been overridden and also read by the doubler, so a further override
    // has to be refused.
    EXPECT_THROW(container.overrideWith(counterProvider, std::make_unique<Counter>(1)),
                 std::logic_error);
  }
  // The holder came from the test, yet the provider's own callback ran on it, with the value 4.
  EXPECT_TRUE(journal.contains("dispose counter 4"));
}

TEST_F(ProviderContainerTest, AProviderReadingItselfIsRefused) {
  ProviderContainer container;
  EXPECT_THROW(container.read(selfReaderProvider), std::logic_error);
  // The failed creation leaves nothing half made behind.
  EXPECT_THROW(container.read(selfReaderProvider), std::logic_error);
}

struct Tally {
  int count = 0;
};

class TallyNotifier : public StateNotifier<Tally> {
 public:
  void bump() { publish({state().count + 1}); }
};

TEST(StateNotifierTest, EachReplacementIsOneChange) {
  TallyNotifier notifier;
  QList<int> seen;
  // The state is read inside the signal, so seeing 1 and then 2 shows that the new state is in
  // place before the signal goes out.
  QObject::connect(&notifier, &StateHolder::changed, [&] { seen << notifier.state().count; });
  notifier.bump();
  notifier.bump();
  EXPECT_EQ(seen, (QList<int>{1, 2}));
}

}  // namespace
}  // namespace brumelin::app
