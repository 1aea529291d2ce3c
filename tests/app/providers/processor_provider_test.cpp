// The engine service on the real engine: the newest preview wins, and
// whatever else runs through the one context, the editor's next preview
// shows the editor's photo with the editor's settings at the editor's scale.
#include "providers/processor_provider.h"

#include <QTest>
#include <functional>

#include "editor_fixture.h"
#include "ffi/engine_test_support.h"
#include "providers/export_provider.h"
#include "services/edited_thumbnail_renderer.h"
#include "services/editor_sync.h"

namespace brumelin::app {
namespace {

using testing::resultOf;
using testing::waitFor;

EditParams withExposure(double exposure) { return EditParams{}.copyWith({.exposure = exposure}); }

// The using declarations make these fixture members public, because the interruption jobs further
// down are free lambdas that reach them through a reference to the fixture.
class ProcessorServiceTest : public testing::EditorFixture {
 public:
  using EditorFixture::browser;
  using EditorFixture::edit;
  using EditorFixture::engine;
  using EditorFixture::holders;
  using EditorFixture::image;

 protected:
  // Renders through the image holder, as the editor does, and returns a copy of the pixels that
  // later renders cannot change. It uses EXPECT because ASSERT needs a void function; with no
  // preview it returns an empty array, so callers may need to rule that out before comparing.
  QByteArray renderedWith(const EditParams& params) {
    EXPECT_TRUE(waitFor(image.refreshPreview(params)));
    EXPECT_EQ(image.state().status, ImageLoadingStatus::idle);
    return image.state().previewBuffer.value_or(QByteArray());
  }
};

TEST_F(ProcessorServiceTest, TheNewestPreviewWinsAndOlderWaitingOnesAreNeverRendered) {
  const QString photo = copy(kKitchen, "a.dng");
  openInEditor(photo);

  QList<QFuture<PreviewReply>> replies;
  // Ten requests with exposures from 0.2 to 2.0 are queued without waiting in between, so they
  // pile up behind the first.
  for (int i = 1; i <= 10; ++i) replies.append(engine.preview(withExposure(i * 0.2)));
  ASSERT_TRUE(waitFor(replies.last()));

  int rendered = 0;
  quint64 previousGeneration = 0;
  for (QFuture<PreviewReply>& reply : replies) {
    // Overtaken requests must finish as well, marked as superseded, or a caller waiting on one
    // would hang.
    ASSERT_TRUE(waitFor(reply));
    const PreviewReply answer = reply.result();
    // Starting from 0 means the first generation has to be at least 1. Superseded replies are
    // included, so the number belongs to the request and not to a finished render.
    EXPECT_GT(answer.generation, previousGeneration) << "generations rise with each request";
    previousGeneration = answer.generation;
    if (!answer.superseded()) ++rendered;
  }
  EXPECT_LE(rendered, 2) << "one in flight, then only the newest";
  EXPECT_FALSE(replies.last().result().superseded());
  // Compares the winning pixels with a separate render at 2.0, the tenth step, to prove that the
  // newest settings were used and not just the newest number.
  EXPECT_EQ(replies.last().result().image->pixels, renderedWith(withExposure(2.0)));
}

// Holding an arrow key through a folder: the photos passed on the way are
// never loaded, and the screen ends on the last one asked for.
TEST_F(ProcessorServiceTest, ARunOfPhotoSwitchesKeepsAtMostOneLoadWaiting) {
  QStringList photos;
  for (int i = 0; i < 6; ++i)
    photos.append(copy(i % 2 ? kLivingRoom : kKitchen, QStringLiteral("%1.dng").arg(i)));
  QStringList shown;
  // Records a path only when it differs from the previous entry, so repeated states of one photo,
  // such as loading followed by idle, count once.
  QObject::connect(&image, &StateHolder::changed, &image, [&] {
    if (image.state().filePath && (shown.isEmpty() || shown.last() != *image.state().filePath))
      shown.append(*image.state().filePath);
  });

  QList<QFuture<OpenReply>> replies;
  for (const QString& photo : photos)
    replies.append(engine.openPhoto(photo, ImageNotifier::loadPreviewScale));
  ASSERT_TRUE(waitFor(replies.last()));
  int loaded = 0;
  for (QFuture<OpenReply>& reply : replies) {
    ASSERT_TRUE(waitFor(reply));
    if (!reply.result().superseded()) ++loaded;
  }
  EXPECT_LE(loaded, 2) << "one in flight, then only the newest";
  EXPECT_FALSE(replies.last().result().superseded());
  // The editor's photo must be the last one requested, even though the passed photos also got
  // replies.
  EXPECT_EQ(engine.editorPhoto()->path, photos.last());

  // The same through the image holder: only the first and the last reach the screen.
  for (const QString& photo : photos) image.loadImage(photo);
  // The first photo is asked for again at the end, so the run both starts and ends with it.
  // Waiting on this last request is enough to see the final state.
  ASSERT_TRUE(waitFor(image.loadImage(photos.first())));
  EXPECT_EQ(image.state().filePath, photos.first());
  EXPECT_EQ(image.state().status, ImageLoadingStatus::idle);
  EXPECT_LE(shown.size(), 2) << shown.join(", ").toStdString();
}

TEST_F(ProcessorServiceTest, ABurstOfEditsPublishesOnlyTheLastOne) {
  const QString photo = copy(kKitchen, "a.dng");
  openInEditor(photo);
  // The reference is rendered first and the preview then put back to default settings, so the
  // pixels matching at the end can only come from the burst.
  const QByteArray expected = renderedWith(withExposure(2.0));
  ASSERT_TRUE(waitFor(image.refreshPreview(EditParams{})));

  int published = 0;
  QObject::connect(&image, &StateHolder::changed, [&] {
    // Counts finished previews only; states published while a render is under way do not have the
    // idle status.
    if (image.state().status == ImageLoadingStatus::idle) ++published;
  });
  QFuture<void> last;
  for (int i = 1; i <= 10; ++i) last = image.refreshPreview(withExposure(i * 0.2));
  ASSERT_TRUE(waitFor(last));
  EXPECT_LE(published, 2);
  EXPECT_EQ(*image.state().previewBuffer, expected);
}

// Each job runs another photo through the engine in the middle of editing.
struct Interruption {
  // Becomes the last part of the test name, so it must be unique within the table and use only
  // characters GoogleTest accepts there.
  const char* name;
  // The returned future must finish once the job is over, as the test waits on it before the next
  // edit. The second argument is a copy of a different photo; a job that needs only the editor's
  // own photo ignores it.
  std::function<QFuture<void>(ProcessorServiceTest&, const QString& other)> run;
};

// Combines the engine fixture with a table row, so every interruption runs against a fresh
// fixture.
class AfterOtherPhotos : public ProcessorServiceTest,
                         public ::testing::WithParamInterface<Interruption> {};

TEST_P(AfterOtherPhotos, TheNextEditShowsTheEditorsPhotoWithItsSettingsAtItsScale) {
  const QString photo = copy(kKitchen, "a.dng");
  const QString other = copy(kLivingRoom, "b.arw");
  openShots();
  openInEditor(photo);
  const EditParams next = withExposure(-1.0).copyWith({.contrast = 40});
  // The expected pixels are made before the interruption, and then a different edit is rendered.
  // The final request therefore changes the settings again, as a real next edit would.
  const QByteArray expectedNext = renderedWith(next);
  const QByteArray current = renderedWith(withExposure(0.8));
  // Kept to detect a wrong scale: a job may run at full size or another reduction, and the next
  // preview must still come out at the editor's size.
  const QSize editorSize(image.state().imageWidth, image.state().imageHeight);
  ASSERT_FALSE(current.isEmpty());

  ASSERT_TRUE(waitFor(GetParam().run(*this, other)));
  EXPECT_EQ(image.state().filePath, photo);

  // Equal pixels show that neither the photo nor the settings of the job leaked into the editor's
  // preview.
  EXPECT_EQ(renderedWith(next), expectedNext);
  EXPECT_EQ(QSize(image.state().imageWidth, image.state().imageHeight), editorSize);
  EXPECT_EQ(engine.photoInEngine()->path, photo);
}

const Interruption kInterruptions[] = {
    {"ExportBatch",
     [](ProcessorServiceTest& t, const QString& other) {
       // Allocated on the heap because the export goes on after this lambda has returned its
       // future.
       auto* exporter = new ExportNotifier(t.engine, t.image, t.edit, &t.image);
       return exporter->exportBatch({other});
     }},
    {"ExportSingleAtFullSize",
     [](ProcessorServiceTest& t, const QString&) {
       auto* exporter = new ExportNotifier(t.engine, t.image, t.edit, &t.image);
       return exporter->exportSingle();
     }},
    {"EditedThumbnails",
     [](ProcessorServiceTest& t, const QString& other) {
       // Has to outlive the lambda for the same reason as the exporters: rendering is still
       // pending when the future is handed back.
       auto* renderer = new EditedThumbnailRenderer(t.holders(), &t.image);
       return renderer->renderEditedThumbnails({other});
     }},
    {"AutoEnhanceOfAnotherPhoto",
     [](ProcessorServiceTest& t, const QString& other) {
       // The job runs at scale 4 with default settings on the other photo. The continuation drops
       // the resulting settings, turning the typed future into the void one the table expects.
       return t.engine
           .withPhoto<EditParams>(other, 4, EditParams{},
                                  [](IsolateProcessor& p) { return p.runAutoEnhance(); })
           .then([](EditParams) {});
     }},
    {"AFailedJob",
     [](ProcessorServiceTest& t, const QString& other) {
       // The path has no file behind it, so the job must fail. The error is consumed here and a
       // ready future returned, so the shared test can go on to check that a failure leaves the
       // editor unharmed.
       QFuture<void> failed =
           t.engine.withPhoto<void>(other + ".missing", 1, EditParams{}, [](IsolateProcessor& p) {
             return p.exportImage("/nonexistent/out.jpeg", ExportConfig{});
           });
       EXPECT_NE(testing::failureOf(failed), QStringLiteral("<no error>"));
       return QtFuture::makeReadyFuture();
     }},
};

INSTANTIATE_TEST_SUITE_P(Jobs, AfterOtherPhotos, ::testing::ValuesIn(kInterruptions),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ProcessorServiceTest, BusyWhileJobsOnOtherPhotosWaitOrRun) {
  const QString photo = copy(kKitchen, "a.dng");
  // Attached before the first job, so the switch to busy is not missed.
  QSignalSpy busy(&engine, &ProcessorService::busyChanged);
  QFuture<void> first = engine.withPhoto<void>(
      photo, 4, EditParams{}, [](IsolateProcessor&) { return QtFuture::makeReadyFuture(); });
  QFuture<void> second = engine.withPhoto<void>(
      photo, 4, EditParams{}, [](IsolateProcessor&) { return QtFuture::makeReadyFuture(); });
  // Must hold right after queueing, before the event loop has run.
  EXPECT_TRUE(engine.isBusy());
  ASSERT_TRUE(waitFor(first));
  ASSERT_TRUE(waitFor(second));
  // Polls because the finished futures alone do not promise that the busy flag has already
  // dropped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isBusy(); }));
  // The two jobs overlap, so they share one busy period: two signals, not four.
  ASSERT_EQ(busy.count(), 2) << "once on, once off";
  EXPECT_TRUE(busy.at(0).at(0).toBool());
  EXPECT_FALSE(busy.at(1).at(0).toBool());
}

TEST_F(ProcessorServiceTest, EditorJobsWithNothingOpenFailInsteadOfUsingAnotherPhoto) {
  const QString photo = copy(kKitchen, "a.dng");
  // Leaves a photo in the engine without opening it in the editor, so a histogram or preview
  // request could be answered from the wrong photo if the service did not check.
  ASSERT_TRUE(waitFor(engine.withPhoto<void>(
      photo, 4, EditParams{}, [](IsolateProcessor&) { return QtFuture::makeReadyFuture(); })));
  EXPECT_EQ(testing::failureOf(engine.histogram()), QStringLiteral("no photo is open"));
  EXPECT_EQ(testing::failureOf(engine.preview(EditParams{})), QStringLiteral("no photo is open"));
}

TEST_F(ProcessorServiceTest, DisposeLetsTheRunningJobFinishAndRefusesNewOnes) {
  const QString photo = copy(kKitchen, "a.dng");
  const QString output = dir.filePath("out/a.jpeg");
  QDir().mkpath(dir.filePath("out"));
  // Not awaited before disposal, so the export is still outstanding when shutdown begins.
  QFuture<void> exported = engine.withPhoto<void>(
      photo, 1, EditParams{},
      [output](IsolateProcessor& p) { return p.exportImage(output, ExportConfig{}); });
  QFuture<void> disposed = engine.dispose();
  // Refusal starts with the dispose call, not when its future finishes. No photo is open in the
  // editor either, so the message also shows that shutdown is checked first.
  EXPECT_EQ(testing::failureOf(engine.histogram()), QStringLiteral("the engine is shutting down"));
  ASSERT_TRUE(waitFor(disposed));
  // This text is what the helper returns for a future that succeeded; the file size below confirms
  // that the output was really written.
  EXPECT_EQ(testing::failureOf(exported), QStringLiteral("<no error>"));
  EXPECT_TRUE(QFileInfo(output).size() > 0);
  EXPECT_FALSE(engine.isStarted());
}

// Thumbnails and hashes have a pool of their own: a file that keeps the
// engine busy making its thumbnail holds up neither the editor's photo nor
// the other thumbnails, and a photo that keeps the worker busy holds up no
// thumbnail.
TEST(ProcessorServiceOnStandIn, ThumbnailsAndTheEditorNeverWaitForEachOther) {
  // Controls and service load the same library, so holding here makes the engine calls for the
  // path "hang" block until the release below.
  testing::FaultControls controls(testing::faultLibrary("fault_engine"));
  controls.hold();
  ProcessorService engine(std::make_unique<IsolateProcessor>(testing::faultLibrary("fault_engine")),
                          2);
  QFuture<std::optional<QByteArray>> stuckThumbnail = engine.extractThumbnail("hang");
  EXPECT_TRUE(resultOf(engine.openPhoto("/shots/a.arw", 4)).photo.has_value());
  // This library answers a thumbnail request with the path's own bytes, which shows that the reply
  // belongs to this file and not to the stuck one.
  EXPECT_EQ(resultOf(engine.extractThumbnail("/shots/b.arw")), QByteArray("/shots/b.arw"));
  EXPECT_FALSE(stuckThumbnail.isFinished());

  // The reverse case: now a photo blocks the worker while the first thumbnail is still stuck, and
  // the hash must get through regardless.
  QFuture<OpenReply> stuckOpen = engine.openPhoto("hang", 4);
  EXPECT_EQ(resultOf(engine.computePHash("/shots/c.arw")), 0xFEDCBA9876543210ull);
  EXPECT_FALSE(stuckOpen.isFinished());
  // Has to come before the waits below, since neither blocked call can finish until then. Disposal
  // comes last, when nothing is held any more.
  controls.release();
  EXPECT_TRUE(waitFor(stuckThumbnail));
  EXPECT_TRUE(waitFor(stuckOpen));
  waitFor(engine.dispose());
}

}  // namespace
}  // namespace brumelin::app
