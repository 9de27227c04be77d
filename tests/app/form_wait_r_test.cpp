#include "app/form_wait_r.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstring>

#include "app/qt_ui_thread.h"
#include "app_test_support.h"
#include "link/block_device.h"
#include "link/link_controls.h"
#include "link/link_flags.h"
#include "link/link_owner.h"
#include "model/memory_image.h"
#include "support/recording_message_label.h"
#include "support/scripted_dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_flags.h"
#include "transfer/transfer_worker.h"

namespace {

class FakeDevice : public BlockDevice {
 public:
  std::atomic<bool> fail{false};
  bool BlockRead(uint32_t address, uint8_t* destination, MemorySelector) override {
    if (fail) return false;
    std::memset(destination, static_cast<int>(address / kBlockSize) + 1, kBlockSize);
    return true;
  }
  bool BlockWrite(uint32_t, const uint8_t*, MemorySelector) override { return !fail; }
};

class NoControls : public LinkControls {
 public:
  void DisableLinkControls() override {}
  void EnableLinkControls() override {}
};

// Records whether the wait box was on screen when the worker asked for its file.
class WatchingDialogs : public ScriptedDialogs {
 public:
  QWidget* box = nullptr;
  bool boxVisibleAtDialog = true;
  std::optional<std::string> openFile(const FileDialogRequest& r) override {
    boxVisibleAtDialog = box->isVisible();
    return ScriptedDialogs::openFile(r);  // unscripted: cancelled
  }
};

class FormWaitRTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureKrApp();
    owner.resize(400, 300);
    owner.show();
    box.SetFlags(&flags);
    dialogs.box = &box;
  }

  struct AppFirst {
    AppFirst() { EnsureKrApp(); }  // before the widgets below
  } app;
  QWidget owner;
  TFormWaitR box{&owner};
  TransferFlags flags;
  LinkFlags link;
  LinkOwner linkOwner{link};
  FakeDevice device;
  MemoryImage image{kEepromImageSize};
  RecordingMessageLabel label;
  DirectUiThread labelUi;
  TShowMessageThread messages{label, labelUi, [](int) {}};
  QtUiThread ui;
  NoControls controls;
  WatchingDialogs dialogs;
  TReadPacketsThread reader{TransferWorkerDeps{device, image, flags, linkOwner, messages, ui, controls,
                                               dialogs}};
};

TEST_F(FormWaitRTest, ReturnsTheOutcomeOfTheTransferStartedBefore) {
  for (bool fail : {false, true}) {
    device.fail = fail;
    reader.StartTransfer(740, 1156);
    EXPECT_EQ(box.ShowModal(), fail ? TransferResult::Failure : TransferResult::Success);
    EXPECT_FALSE(flags.TransferDone.load());  // taken by the box
    EXPECT_FALSE(box.isVisible());
  }
  EXPECT_EQ(image[512], 2);  // the successful read reached the image
}

// Counts the box's appearances on screen, however short.
class ShowCounter : public QObject {
 public:
  int shows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shows;
    return false;
  }
};

TEST_F(FormWaitRTest, AJobOverBeforeTheBoxLooksNeverShowsIt) {
  // The worker's report is already queued when the box starts waiting: the
  // box's own first look arrives after the loop was told to end, and must not
  // flash the box (and take the keyboard) for a job that is over.
  ShowCounter counter;
  box.installEventFilter(&counter);
  flags.TransferOutcome = TransferResult::Success;
  flags.TransferDone = true;
  box.TransferFinished();
  EXPECT_EQ(box.ShowModal(), TransferResult::Success);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.shows, 0);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(FormWaitRTest, StaysOffScreenWhileTheReadTakesItsBytesFromAFile) {
  flags.ReadFromFile = true;
  reader.StartTransfer(0, 100);
  EXPECT_EQ(box.ShowModal(), TransferResult::Failure);  // the dialog was cancelled
  EXPECT_EQ(dialogs.openAsked(), 1);
  EXPECT_FALSE(dialogs.boxVisibleAtDialog);
  EXPECT_FALSE(flags.ReadFromFile.load());
}

TEST_F(FormWaitRTest, IsARedBorderlessBoxCentredOnItsOwner) {
  box.Show();
  EXPECT_TRUE(box.isVisible());
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box.palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_LE((box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
  auto* text = box.findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("Čakajte prosím"));
  EXPECT_EQ(text->font().pixelSize(), 23);
  EXPECT_TRUE(text->font().bold());
  box.hide();
}

// A job that can be stopped shows "Zrušiť" on the box; one that cannot, does not.
TEST_F(FormWaitRTest, ACancellableJobShowsZrusitAndItStopsTheJob) {
  bool shownWhileRunning = false;
  QString caption;
  int cancels = 0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!box.isVisible()) return;
    look.stop();
    shownWhileRunning = box.cancelButton()->isVisible();
    caption = box.cancelButton()->text();
    box.cancelButton()->click();
  });
  look.start(5);
  flags.TransferDone = false;
  // The job ends as failed once it is asked to stop, as the workers do.
  EXPECT_EQ(box.ShowModalCancellable([&] {
    ++cancels;
    flags.Finish(TransferResult::Failure);
  }),
            TransferResult::Failure);
  EXPECT_TRUE(shownWhileRunning);
  EXPECT_EQ(caption, QStringLiteral("Zrušiť"));
  EXPECT_EQ(box.cancelButton()->accessibleName(), QStringLiteral("Zrušiť"));
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(box.cancelButton()->isVisible());

  device.fail = false;
  bool shownForPlainJob = false;
  QTimer plain;
  QObject::connect(&plain, &QTimer::timeout, [&] {
    shownForPlainJob = shownForPlainJob || box.cancelButton()->isVisible();
  });
  plain.start(1);
  reader.StartTransfer(0, 4000);
  EXPECT_EQ(box.ShowModal(), TransferResult::Success);
  EXPECT_FALSE(shownForPlainJob);
}

}  // namespace
