// Steps handed to the user-interface thread from another thread.
#include "editors/ui_post.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <mutex>
#include <thread>
#include <vector>

#include "support/fake_page_host.h"

namespace {

class UiPostTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};

// Steps posted from a worker run on the receiver's thread, in the order posted,
// even when one of them spins a nested event loop (as a dialog does).
TEST_F(UiPostTest, StepsRunOnTheUiThreadInTheOrderPosted) {
  QObject receiver;
  std::vector<int> ran;  // touched only on the UI thread
  bool offThread = false;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i)
      PostToUi(&receiver, [&, i] {
        if (QThread::currentThread() != receiver.thread()) offThread = true;
        ran.push_back(i);
        if (i == 10) {
          QEventLoop nested;
          PostToUi(&receiver, [&nested] { nested.quit(); });
          nested.exec();
        }
      });
  });
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return ran.size() == 50; }));
  EXPECT_FALSE(offThread);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
}

// A receiver gone before its step's turn: the step is dropped, later ones run.
TEST_F(UiPostTest, AStepForAGoneReceiverIsDropped) {
  auto* gone = new QObject;
  QObject kept;
  int goneRan = 0, keptRan = 0;
  std::thread worker([&] {
    PostToUi(gone, [&] { ++goneRan; });
    PostToUi(&kept, [&] { ++keptRan; });
  });
  worker.join();
  delete gone;
  ASSERT_TRUE(WaitUntil([&] { return keptRan == 1; }));
  EXPECT_EQ(goneRan, 0);
}

}  // namespace
