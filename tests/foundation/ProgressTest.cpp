#include "foundation/Progress.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvelin {
namespace {

// Counts the calls and asks for a stop at the given tick.
class TStopAt : public TProgressHook {
 public:
  explicit TStopAt(int tick) : stopAt(tick) {}
  void Begin(std::string_view, int64_t) override { ++begins; }
  void Tick(int64_t done) override {
    lastDone = done;
    if (++ticks == stopAt) RequestCancel();
  }
  void End() override { ++ends; }
  int stopAt, begins = 0, ticks = 0, ends = 0;
  int64_t lastDone = 0;
};

TEST(Progress, ACancelRequestStopsTheLoopAtItsNextReport) {
  TStopAt hook(2);
  int64_t stepsRun = 0;
  bool cancelled = false;
  try {
    TProgress prog(&hook, "work", 100000);
    for (int i = 0; i < 100000; ++i) {
      prog.Step();
      ++stepsRun;
    }
  } catch (const ECancelled&) {
    cancelled = true;
  }
  EXPECT_TRUE(cancelled);
  // The second report (after 2 * 4096 steps) raised, inside that step.
  EXPECT_EQ(stepsRun, 2 * TProgress::kInterval - 1);
  EXPECT_EQ(hook.lastDone, 2 * TProgress::kInterval);
  EXPECT_EQ(hook.begins, 1);
  EXPECT_EQ(hook.ends, 1);

  // The request stays for the rest of the command: the next loop stops at
  // once; after a reset loops run again.
  EXPECT_THROW(TProgress(&hook, "next", 0), ECancelled);
  EXPECT_EQ(hook.ends, 2);
  hook.ResetCancel();
  TProgress again(&hook, "again", 0);
  again.Advance(5);
  EXPECT_EQ(hook.lastDone, 5);
}

// Code that turns errors into other errors does not catch a cancellation.
TEST(Progress, CancellationIsNoStdException) {
  TStopAt hook(1);
  auto run = [&] {
    try {
      TProgress prog(&hook, "work", 0);
      prog.Report();
    } catch (const std::exception&) {
      throw std::runtime_error("wrapped");
    }
  };
  EXPECT_THROW(run(), ECancelled);
}

TEST(Progress, WithoutAHookNothingIsReported) {
  TProgress prog(nullptr, "work", 10);
  for (int i = 0; i < 10000; ++i) prog.Step();
  prog.Report();
  EXPECT_EQ(prog.Done(), 10000);
}

}  // namespace
}  // namespace korvelin
