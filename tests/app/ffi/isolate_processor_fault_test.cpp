// The worker's life and death, driven through the stand-in engine: start-up
// failures, commands that fail, never return or end the worker, and dispose.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "engine_test_support.h"
#include "ffi/isolate_processor.h"

namespace brumelin::app {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::failureOf;
using testing::FaultControls;
using testing::faultLibrary;
using ::testing::Not;
using testing::waitFor;

// Drives an IsolateProcessor through start-up, commands, timeouts and shutdown, using small fault
// libraries whose behaviour is picked by library name or by the path passed in, such as "hang",
// "exit" or "fail". FaultControls reaches the same library from the test side: takeCalls() returns
// the recorded engine calls and empties the record, while hold() and release() bracket the calls
// that block. A failed command leaves the processor usable, whereas a failed start, an overdue
// reply or an ended worker makes it dead with one message that later operations repeat. After
// dispose() it is merely not initialized.
const QString kAdvice = QStringLiteral(
    "\n\nThis usually means a required runtime DLL is missing. Please reinstall Brumelin.");
const QString kExited = QStringLiteral("Image engine worker exited unexpectedly");
const QString kTimedOut = QStringLiteral(
    "Image engine timed out (60s). The image may be too large or the engine is unresponsive — "
    "try restarting Brumelin.");

// Every operation that needs a ready processor, as a future of nothing.
std::vector<std::pair<const char*, std::function<QFuture<void>(IsolateProcessor&)>>>
everyOperation() {
  // Converting to QFuture<void> drops the result but keeps the completion state and the exception,
  // so operations with different result types fit in one list.
  auto discard = [](auto future) { return QFuture<void>(future); };
  return {
      {"loadImage", [](IsolateProcessor& p) { return p.loadImage("photo", 4); }},
      {"getPreview", [=](IsolateProcessor& p) { return discard(p.getPreview()); }},
      {"runAutoWhiteBalance",
       [=](IsolateProcessor& p) { return discard(p.runAutoWhiteBalance()); }},
      {"getHistogram", [=](IsolateProcessor& p) { return discard(p.getHistogram()); }},
      {"extractThumbnail",
       [=](IsolateProcessor& p) { return discard(p.extractThumbnail("photo")); }},
      {"computePHash", [=](IsolateProcessor& p) { return discard(p.computePHash("photo")); }},
      {"computeHashAndSharpness",
       [=](IsolateProcessor& p) { return discard(p.computeHashAndSharpness("photo")); }},
      {"segmentSubject", [](IsolateProcessor& p) { return p.segmentSubject(); }},
      {"setBgBlur", [](IsolateProcessor& p) { return p.setBgBlur(30); }},
      {"exportSubjectPng", [](IsolateProcessor& p) { return p.exportSubjectPng("out.png"); }},
      {"initialize", [](IsolateProcessor& p) { return p.initialize(); }},
  };
}

// Once dead, every operation fails at once, without a round trip to the worker.
void expectEveryOperationRaises(IsolateProcessor& processor, const QString& message) {
  // The list includes initialize(), so this also checks that a dead processor can't be started
  // again.
  for (const auto& [name, operation] : everyOperation()) {
    QFuture<void> future = operation(processor);
    // Must come before failureOf(), which waits for the future and would hide a round trip to the
    // worker.
    EXPECT_TRUE(future.isFinished()) << name;
    EXPECT_EQ(failureOf(future), message) << name;
  }
}

// The pair holds the library's name and the error text expected between the fixed prefix and
// kAdvice.
class StartFailure : public ::testing::TestWithParam<std::pair<const char*, QString>> {};

TEST_P(StartFailure, MakesTheProcessorDeadWithTheStartUpMessage) {
  const auto& [library, error] = GetParam();
  IsolateProcessor processor(faultLibrary(library));
  // For fault_init_fails this gives "Image engine failed to start: BrumelinException:
  // brumelin_init failed (rc=-3)" followed by the advice. The future and deadMessage() must both
  // carry exactly this text.
  const QString message = QStringLiteral("Image engine failed to start: ") + error + kAdvice;
  EXPECT_EQ(failureOf(processor.initialize()), message);
  EXPECT_EQ(processor.deadMessage(), message);
  expectEveryOperationRaises(processor, message);
}

// The causes follow the order of a start: the library can't be opened, a symbol is missing, init
// fails, or no context is returned. The first four texts are the dynamic loader's own wording, so
// they depend on the platform's loader. The library name doubles as the test name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, StartFailure,
    ::testing::Values(
        std::pair{
            "fault_missing_brumelin_init",
            QStringLiteral(BRUMELIN_FAULT_DIR
                           "/fault_missing_brumelin_init.so: undefined symbol: brumelin_init")},
        std::pair{"fault_missing_brumelin_get_exif",
                  QStringLiteral(
                      BRUMELIN_FAULT_DIR
                      "/fault_missing_brumelin_get_exif.so: undefined symbol: brumelin_get_exif")},
        std::pair{"fault_missing_brumelin_version",
                  QStringLiteral(
                      BRUMELIN_FAULT_DIR
                      "/fault_missing_brumelin_version.so: undefined symbol: brumelin_version")},
        std::pair{"no_such_library",
                  QStringLiteral(BRUMELIN_FAULT_DIR
                                 "/no_such_library.so: cannot open shared object file: No such "
                                 "file or directory")},
        std::pair{"fault_init_fails",
                  QStringLiteral("BrumelinException: brumelin_init failed (rc=-3)")},
        std::pair{"fault_no_context",
                  QStringLiteral("BrumelinException: brumelin_create_context returned null")}),
    [](const auto& row) { return std::string(row.param.first); });

// The error travels in the future: getHistogram() itself returns normally and result() throws. The
// future is checked to be finished first, because result() on a pending one would block.
TEST(IsolateProcessor, OperationsBeforeInitializeAreAStateError) {
  IsolateProcessor processor(faultLibrary("fault_engine"));
  QFuture<Histogram> histogram = processor.getHistogram();
  ASSERT_TRUE(histogram.isFinished());
  try {
    histogram.result();
    FAIL();
  } catch (const ProcessorNotReady& e) {
    EXPECT_STREQ(e.what(), "IsolateProcessor has not been initialized. Call initialize() first.");
  }
}

// The processors are locals of the test bodies, so they are destroyed before controls_, and a test
// can still release a blocked call or read the record after its processor has gone.
class ProcessorOnStandIn : public ::testing::Test {
 protected:
  void SetUp() override { controls_.hold(); }
  void start(IsolateProcessor& processor) {
    ASSERT_EQ(failureOf(processor.initialize()), "<no error>");
  }

  FaultControls controls_{faultLibrary("fault_engine")};
};

TEST_F(ProcessorOnStandIn, OverlappingStartsShareOneWorker) {
  // Empties the record, so that the final comparison sees this test's calls alone.
  controls_.takeCalls();
  IsolateProcessor processor(faultLibrary("fault_engine"));
  QFuture<void> first = processor.initialize();
  QFuture<void> second = processor.initialize();
  EXPECT_EQ(failureOf(first), "<no error>");
  EXPECT_EQ(failureOf(second), "<no error>");
  EXPECT_TRUE(processor.initialize().isFinished());  // ready: nothing to do
  // Three initialize() calls, two overlapping and one after the start, lead to a single init and a
  // single context.
  EXPECT_THAT(controls_.takeCalls(), ElementsAre("brumelin_init", "brumelin_create_context"));
}

// Nothing of an idle worker runs on once its processor is gone (it would run
// through the process's exit, into globals being destroyed); a busy one is
// left to itself after the shutdown limit.
TEST_F(ProcessorOnStandIn, GoingAwayJoinsAnIdleWorkerAndLeavesABusyOne) {
  {
    IsolateProcessor processor(faultLibrary("fault_engine"));
    start(processor);
    // Drops the start-up calls, so what is read after the block comes from the processor's
    // destructor.
    controls_.takeCalls();
  }
  // No waiting is needed, since the destructor has joined the worker. Unlike dispose(), going away
  // destroys the context without calling brumelin_shutdown.
  EXPECT_THAT(controls_.takeCalls(), ElementsAre("brumelin_destroy_context"));

  controls_.hold();
  {
    // The long reply limit keeps the timeout out of play, so the 50 ms shutdown limit is what ends
    // the wait for the busy worker.
    IsolateProcessor processor(faultLibrary("fault_engine"),
                               {.start = 30s, .reply = 60s, .shutdown = 50ms});
    start(processor);
    processor.loadImage("hang");
    // The load must have reached the engine before the processor goes, or the worker might still
    // be idle and be joined. Each poll empties the record, so the poll that finds the call is the
    // one that must return true.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !controls_.takeCalls().filter("brumelin_load_arw hang").isEmpty(); }));
  }
  // Comes after the processor is gone, so its destructor can't have been helped by the blocked
  // call returning.
  controls_.release();
}

TEST_F(ProcessorOnStandIn, CommandsAreExecutedAndAnsweredInSendingOrder) {
  IsolateProcessor processor(faultLibrary("fault_engine"));
  start(processor);
  controls_.takeCalls();
  QStringList answered;
  // Records the name when the future finishes and hands the future back, so a call can be wrapped
  // in place. The signal is connected before setFuture(), so that no finish is missed, and the
  // processor owns the watcher.
  auto note = [&](auto future, const char* name) {
    auto* watcher = new QFutureWatcher<void>(&processor);
    QObject::connect(watcher, &QFutureWatcherBase::finished,
                     [&answered, name] { answered << name; });
    watcher->setFuture(QFuture<void>(future));
    return future;
  };
  note(processor.loadImage("photo", 4), "load");
  QFuture<PreviewImage> preview = note(processor.getPreview(), "preview");
  QFuture<Histogram> histogram = note(processor.getHistogram(), "histogram");
  // Waits for the last command first; the order is judged later from the engine's record and from
  // the watchers.
  ASSERT_TRUE(waitFor(histogram));
  ASSERT_TRUE(waitFor(preview));
  EXPECT_EQ(preview.result().width, 4);
  EXPECT_EQ(histogram.result().g[3], 6u);
  // The 64 is the size of the preview buffer: 4 x 4 pixels of 4 bytes, square on the longer edge
  // of the 4 x 3 picture.
  EXPECT_THAT(controls_.takeCalls(),
              ElementsAre("brumelin_load_arw photo 4", "brumelin_get_preview 64",
                          "brumelin_get_histogram"));
  // The watchers hear of their futures on later turns of the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 3; }));
  EXPECT_THAT(answered, ElementsAre("load", "preview", "histogram"));
}

TEST_F(ProcessorOnStandIn, AnEngineFailureFailsOnlyItsCommand) {
  IsolateProcessor processor(faultLibrary("fault_engine"));
  start(processor);
  EXPECT_EQ(failureOf(processor.loadImage("fail")),
            "brumelin_load_arw failed (rc=-7): cannot read fail");
  // The failed load left no image, so this command fails for its own reason, which also shows that
  // the worker is still running.
  EXPECT_EQ(failureOf(processor.getHistogram()),
            "brumelin_get_histogram failed (rc=-1): no image loaded");
  EXPECT_EQ(failureOf(processor.loadImage("photo")), "<no error>");
  // For thumbnails and hashes, a file that yields nothing is an empty optional in a successful
  // future, not an exception.
  EXPECT_EQ(testing::resultOf(processor.extractThumbnail("none")), std::nullopt);
  EXPECT_EQ(testing::resultOf(processor.extractThumbnail("abc")), QByteArray("abc"));
  EXPECT_EQ(testing::resultOf(processor.computePHash("fail")), std::nullopt);
  EXPECT_EQ(testing::resultOf(processor.computePHash("photo")), 0xFEDCBA9876543210ull);
  EXPECT_EQ(testing::resultOf(processor.computeHashAndSharpness("fail")), std::nullopt);
  EXPECT_EQ(testing::resultOf(processor.computeHashAndSharpness("photo")),
            (HashAndSharpness{0xFEDCBA9876543210ull, 42.5}));
  EXPECT_FALSE(processor.deadMessage());
}

TEST_F(ProcessorOnStandIn, AnOverdueReplyKillsTheEngineForEveryWaitingCommand) {
  // The reply limit is shortened to 100 ms so the test is quick; the expected message is fixed
  // text and still says 60s.
  IsolateProcessor processor(faultLibrary("fault_engine"),
                             {.start = 30s, .reply = 100ms, .shutdown = 5s});
  start(processor);
  QFuture<void> stuck = processor.loadImage("hang");
  QFuture<Histogram> queued = processor.getHistogram();
  EXPECT_EQ(failureOf(stuck), kTimedOut);
  // Checked without waiting: the timeout of the first command must already have failed the one
  // queued behind it.
  EXPECT_TRUE(queued.isFinished());
  EXPECT_EQ(failureOf(queued), kTimedOut);
  expectEveryOperationRaises(processor, kTimedOut);
}

TEST_F(ProcessorOnStandIn, AWorkerThatEndsFailsEveryWaitingCommand) {
  IsolateProcessor processor(faultLibrary("fault_engine"));
  start(processor);
  // This path makes the worker end while two more commands are waiting behind it, and all three
  // futures must finish with the same message rather than stay pending.
  QFuture<void> fatal = processor.loadImage("exit");
  QFuture<PreviewImage> preview = processor.getPreview();
  QFuture<Histogram> histogram = processor.getHistogram();
  EXPECT_EQ(failureOf(preview), kExited);
  EXPECT_EQ(failureOf(histogram), kExited);
  EXPECT_EQ(failureOf(fatal), kExited);
  expectEveryOperationRaises(processor, kExited);
}

TEST_F(ProcessorOnStandIn, DisposeShutsTheEngineDownInOrder) {
  IsolateProcessor processor(faultLibrary("fault_engine"));
  start(processor);
  controls_.takeCalls();
  QFuture<void> load = processor.loadImage("photo");
  ASSERT_TRUE(waitFor(processor.dispose()));
  // dispose() doesn't cancel what was sent before it: the load is carried out and answered, and
  // then the engine is taken down.
  EXPECT_EQ(failureOf(load), "<no error>");
  // The load was called without a second argument, which reaches the engine as 2. The context must
  // be destroyed before the engine is shut down.
  EXPECT_THAT(controls_.takeCalls(), ElementsAre("brumelin_load_arw photo 2",
                                                 "brumelin_destroy_context", "brumelin_shutdown"));
  // A disposed processor is neither ready nor dead, so an operation raises ProcessorNotReady as it
  // did before initialize().
  EXPECT_FALSE(processor.isInitialized());
  EXPECT_FALSE(processor.deadMessage());
  EXPECT_THROW(testing::resultOf(processor.getHistogram()), ProcessorNotReady);
}

TEST_F(ProcessorOnStandIn, DisposeGivesUpOnABusyWorker) {
  IsolateProcessor processor(faultLibrary("fault_engine"),
                             {.start = 30s, .reply = 60s, .shutdown = 50ms});
  start(processor);
  // Commands run in sending order, so the worker meets this blocking load before any shutdown
  // request. dispose() must then finish through its 50 ms limit, long before the 60 s reply limit.
  processor.loadImage("hang");
  EXPECT_TRUE(waitFor(processor.dispose()));
  EXPECT_FALSE(processor.isInitialized());
}

TEST(ProcessorStart, AMissingHandshakeTimesOut) {
  // Declared before the processor, so it outlives it and the release below can come before the
  // destructor joins the worker.
  FaultControls controls(faultLibrary("fault_init_hangs"));
  controls.hold();
  IsolateProcessor processor(faultLibrary("fault_init_hangs"),
                             {.start = 100ms, .reply = 60s, .shutdown = 5s});
  // Unlike the other start failures, a missing handshake carries neither the "failed to start: "
  // prefix nor kAdvice.
  const QString message = QStringLiteral("Image engine failed to start within 30 seconds");
  EXPECT_EQ(failureOf(processor.initialize()), message);
  expectEveryOperationRaises(processor, message);
  controls.release();  // the worker ends, and the processor joins it
}

TEST(ProcessorStart, DisposeBeforeTheHandshakeSendsNoShutdown) {
  FaultControls controls(faultLibrary("fault_init_hangs"));
  controls.hold();
  controls.takeCalls();
  {
    IsolateProcessor processor(faultLibrary("fault_init_hangs"));
    QFuture<void> start = processor.initialize();
    // With no handshake yet there is nothing to wait for, so dispose() is finished on return, and
    // the pending initialize() fails as if the worker had exited.
    EXPECT_TRUE(processor.dispose().isFinished());
    EXPECT_EQ(failureOf(start), kExited);
    controls.release();  // it finishes starting, finds nobody, ends and is joined
  }
  // Read after the block, when the worker has been joined and can add no more calls. Other calls
  // are allowed, because the start itself runs on to its end.
  EXPECT_THAT(controls.takeCalls(), Not(Contains("brumelin_shutdown")));
}

}  // namespace
}  // namespace brumelin::app
