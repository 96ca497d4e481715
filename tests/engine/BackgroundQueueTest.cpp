/*
 * Checks that background jobs run one after another on another thread and hand their results back
 * through futures during engine frames. Coroutine tasks await the futures and note the value and
 * the frame in which they resumed, while the test pumps frames until all have arrived. A second
 * test tears the engine down while one job runs and others wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/BackgroundQueue.h"
#include "tests/common/EngineTest.h"

namespace {

using namespace std::chrono_literals;

class BackgroundQueueTest : public testing_support::EngineTest {
 protected:
  // Frames until `done`, sleeping a little between them; false after 10 s.
  template <class Pred>
  bool FramesUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the deadline, so one that already holds runs no frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
      Frame();
    }
    return true;
  }
};

// The future is taken by value, so the suspended coroutine owns its copy. The vectors are
// references and must outlive the task.
engine::Task Await(engine::Future<int> future, std::vector<int>& got, std::vector<int>& frames) {
  got.push_back(co_await future);
  frames.push_back(engine::Engine::Get().time().frameCount);
}

TEST_F(BackgroundQueueTest, JobsRunInOrderOffTheMainThreadAndTheirResultsArriveInALaterFrame) {
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> ran{0};
  // Sized in advance so that each job writes its own slot and nothing reallocates.
  std::vector<std::thread::id> threads(5);
  std::vector<int> got, frames;
  const int frameAtStart = engine().time().frameCount;
  for (int i = 0; i < 5; ++i) {
    engine::Future<int> f = engine::RunInBackground<int>([i, &ran, &threads] {
      threads[size_t(i)] = std::this_thread::get_id();
      // In order: each job sees exactly the ones before it done.
      return ran++ == i ? i : -1;
    });
    EXPECT_FALSE(f.ready()) << "a result never arrives inside the call";
    engine().tasks().Start(Await(f, got, frames), nullptr);
  }
  ASSERT_TRUE(FramesUntil([&] { return got.size() == 5; }));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
  for (std::thread::id t : threads) EXPECT_NE(t, main);
  for (int f : frames) EXPECT_GT(f, frameAtStart);
}

TEST_F(BackgroundQueueTest, AnEngineGoingAwayFinishesTheRunningJobAndDropsTheQueuedOnes) {
  std::atomic<bool> release{false}, started{false};
  std::atomic<int> ran{0};
  engine::RunInBackground<int>([&] {
    started = true;
    while (!release) std::this_thread::sleep_for(1ms);
    return ++ran;
  });
  for (int i = 0; i < 3; ++i) engine::RunInBackground<int>([&] { return ++ran; });
  while (!started) std::this_thread::sleep_for(1ms);
  // RestartEngine blocks this thread until the running job ends, so another thread has to release
  // it.
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    release = true;
  });
  RestartEngine();  // joins the queue: the running job ends, the others never start
  releaser.join();
  EXPECT_EQ(ran, 1);
}

}  // namespace
