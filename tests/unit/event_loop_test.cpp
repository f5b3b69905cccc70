// The loop's schedule on a simulated clock: rates, the frame cap, the reset
// after falling behind, frames stopping while the window has no size, and a
// driver called at the display's pace (a page's requestAnimationFrame).
#include "core/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr LoopTime START = 5s;  // any origin; the schedule must not care

struct Trace {
  std::vector<LoopTime> updates;
  std::vector<LoopTime> renders;
};

struct Simulation {
  LoopSchedule schedule{START};
  LoopTime now = START;
  LoopTime update_cost{0};  // simulated time one update takes
  LoopTime oversleep{0};    // how late every wake-up comes
  std::function<bool(LoopTime)> can_render = [](LoopTime) { return true; };
  // Called once per update with its time: may move the clock (a stall).
  std::function<void(LoopTime&)> after_update = [](LoopTime&) {};
  Trace trace;

  void run_until(LoopTime end) {
    while (now < end) {
      const LoopAction action = schedule.next(now, can_render(now));
      switch (action.step) {
        case LoopStep::Update:
          trace.updates.push_back(now);
          now += update_cost;
          after_update(now);
          break;
        case LoopStep::Render:
          trace.renders.push_back(now);
          break;
        case LoopStep::Wait:
          // The loop must never spin: a wait always lies in the future.
          ASSERT_GT(action.wake_at, now);
          now = action.wake_at + oversleep;
          break;
      }
    }
  }
};

std::size_t count_in(const std::vector<LoopTime>& times, LoopTime from, LoopTime to) {
  std::size_t n = 0;
  for (LoopTime t : times) n += (t >= from && t < to) ? 1 : 0;
  return n;
}

TEST(LoopSchedule, UpdatesAreFixedStepsOfOneHundredTwentiethSecond) {
  EXPECT_EQ(LoopSchedule(START).update_dt(), 1.0 / 120.0);
}

TEST(LoopSchedule, RunsOneHundredTwentyUpdatesAndSixtyFramesEverySecond) {
  for (LoopTime oversleep : {LoopTime(0ns), LoopTime(100us), LoopTime(3ms)}) {
    SCOPED_TRACE(oversleep.count());
    Simulation sim;
    sim.oversleep = oversleep;
    sim.update_cost = 200us;
    sim.run_until(START + 10s);
    for (int s = 0; s < 9; ++s) {
      const LoopTime from = START + std::chrono::seconds(s);
      EXPECT_EQ(count_in(sim.trace.updates, from, from + 1s), 120u);
      EXPECT_EQ(count_in(sim.trace.renders, from, from + 1s), 60u);
    }
  }
}

TEST(LoopSchedule, NeverDrawsMoreThanSixtyFramesWhenWakeUpsAreIrregular) {
  Simulation sim;
  int wake = 0;
  sim.after_update = [&](LoopTime& now) { now += std::chrono::microseconds((wake++ * 7919) % 6000); };
  sim.run_until(START + 5s);
  for (LoopTime from = START; from < START + 4s; from += 1s) {
    EXPECT_LE(count_in(sim.trace.renders, from, from + 1s), 60u);
  }
  for (std::size_t i = 1; i < sim.trace.renders.size(); ++i) {
    // One frame per slot of 1/60 s at most.
    EXPECT_NE((sim.trace.renders[i] - START) / 16'666'667ns,
              (sim.trace.renders[i - 1] - START) / 16'666'667ns);
  }
}

TEST(LoopSchedule, AnUpdateFollowsEveryFrameSlotBeforeItsFrame) {
  Simulation sim;
  sim.run_until(START + 100ms);
  // Both grids start together: update, frame, update, update, frame, ...
  ASSERT_GE(sim.trace.renders.size(), 2u);
  EXPECT_EQ(sim.trace.updates[0], sim.trace.renders[0]);
  EXPECT_EQ(sim.trace.updates[2], sim.trace.renders[1]);
}

// The update at 0.5 s takes `stall` longer than it should. Returns how many
// updates then run at once, before the loop sleeps again.
std::size_t burst_after_stall(LoopTime stall) {
  Simulation sim;
  LoopTime stall_end{-1};
  sim.after_update = [&](LoopTime& now) {
    if (stall_end < 0ns && now >= START + 500ms) {
      now += stall;
      stall_end = now;
    }
  };
  sim.run_until(START + 2s);
  return count_in(sim.trace.updates, stall_end, stall_end + 1ns);
}

TEST(LoopSchedule, CatchesUpDelaysOfUpToTwoUpdatesAndDropsLongerOnes) {
  // Update n is due at n / 120 s; the stalled update is number 60.
  const auto periods = [](std::int64_t n) { return LoopTime(n * 1'000'000'000 / 120); };
  struct Case {
    LoopTime stall;
    std::size_t burst;  // updates run at once when the loop resumes
  };
  for (const Case& c : std::vector<Case>{
           {periods(2), 2},            // updates 61 and 62 were due: both run
           {periods(3), 3},            // exactly two periods behind: still caught up
           {periods(3) + 1ns, 1},      // more than two behind: one update, the clock restarts
           {500ms, 1},                 // a long stall is not caught up either
       }) {
    SCOPED_TRACE(c.stall.count());
    EXPECT_EQ(burst_after_stall(c.stall), c.burst);
  }
}

TEST(LoopSchedule, AfterALongStallTheRateIsBackToOneHundredTwenty) {
  Simulation sim;
  bool stalled = false;
  sim.after_update = [&](LoopTime& now) {
    if (!stalled && now >= START + 300ms) {
      stalled = true;
      now += 2s;
    }
  };
  sim.run_until(START + 6s);
  EXPECT_EQ(count_in(sim.trace.updates, START + 3s, START + 4s), 120u);
  EXPECT_EQ(count_in(sim.trace.renders, START + 3s, START + 4s), 60u);
  // Nothing ran during the stall, and only one update (not 240) came right after it.
  EXPECT_EQ(count_in(sim.trace.updates, START + 301ms, START + 2300ms), 0u);
  EXPECT_EQ(count_in(sim.trace.updates, START + 2300ms, START + 2305ms), 1u);
}

TEST(LoopSchedule, DrawsNothingWhileTheWindowHasNoSizeButKeepsUpdating) {
  Simulation sim;
  // Minimised from 1 s to 3 s.
  sim.can_render = [](LoopTime now) { return now < START + 1s || now >= START + 3s; };
  sim.run_until(START + 4s);
  EXPECT_EQ(count_in(sim.trace.renders, START + 1s, START + 3s), 0u);
  EXPECT_EQ(count_in(sim.trace.updates, START + 1s, START + 3s), 240u);
  // Drawing starts again as soon as the window is back.
  ASSERT_EQ(count_in(sim.trace.renders, START + 3s, START + 4s), 60u);
  EXPECT_EQ(count_in(sim.trace.renders, START + 3s, START + 3s + 1ms), 1u);
}

// A driver called once a display frame (a page): each call runs every step
// that is due at its start, then waits for the next call. The schedule starts at the first
// call. Returns the updates and frames each call ran.
struct CallSteps {
  int updates = 0;
  int renders = 0;
};

std::vector<CallSteps> paced_calls(LoopTime lead, LoopTime display_period, int calls) {
  LoopSettings settings;
  settings.lead = lead;
  LoopSchedule schedule(START, settings);
  std::vector<CallSteps> steps;
  std::minstd_rand random(31);
  std::uniform_int_distribution<int> microseconds(-1500, 1500);
  for (int k = 0; k < calls; ++k) {
    // The calls come on the display's beat, up to 1.5 ms late or early.
    const LoopTime jitter = std::chrono::microseconds(microseconds(random));
    const LoopTime now = START + k * display_period + (k == 0 ? LoopTime(0) : jitter);
    CallSteps call;
    for (;;) {
      const LoopAction action = schedule.next(now, true);
      if (action.step == LoopStep::Wait) break;
      (action.step == LoopStep::Update ? call.updates : call.renders) += 1;
    }
    steps.push_back(call);
  }
  return steps;
}

constexpr LoopTime SIXTY_HERTZ = 16'666'667ns;

TEST(LoopSchedule, CalledAtTheDisplaysPaceWithALeadEveryCallRunsTwoUpdatesAndOneFrame) {
  const LoopTime lead = display_paced_lead(LoopSettings{});
  EXPECT_EQ(lead, 4'166'666ns);
  const std::vector<CallSteps> calls = paced_calls(lead, SIXTY_HERTZ, 600);
  EXPECT_EQ(calls[0].updates, 1);
  EXPECT_EQ(calls[0].renders, 1);
  for (std::size_t k = 1; k < calls.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls[k].updates, 2);
    EXPECT_EQ(calls[k].renders, 1);
  }
}

TEST(LoopSchedule, CalledAtTheDisplaysPaceWithoutALeadCallsMissFramesAndDropUpdates) {
  // Why the lead is there: the same calls, on the grids' lines. A call a
  // little early finds its frame not yet due, and the next, a little late,
  // finds the updates more than two behind and drops them (the stall rule).
  const std::vector<CallSteps> calls = paced_calls(LoopTime(0), SIXTY_HERTZ, 600);
  int frameless = 0, updates = 0;
  for (const CallSteps& call : calls) {
    frameless += call.renders == 0 ? 1 : 0;
    updates += call.updates;
  }
  EXPECT_GT(frameless, 0);
  EXPECT_LT(updates, 2 * 600 - 1);
}

TEST(LoopSchedule, CalledByAFasterDisplayWithALeadStillDrawsAtMostSixtyFramesASecond) {
  for (LoopTime period : {LoopTime(6'944'444ns), LoopTime(8'333'333ns), LoopTime(13'333'333ns)}) {
    SCOPED_TRACE(period.count());  // 144, 120 and 75 Hz
    const int calls_a_second = static_cast<int>(1s / period);
    const std::vector<CallSteps> calls =
        paced_calls(display_paced_lead(LoopSettings{}), period, 10 * calls_a_second);
    for (int s = 0; s + 1 < 10; ++s) {
      int renders = 0, updates = 0;
      for (int k = s * calls_a_second; k < (s + 1) * calls_a_second; ++k) {
        renders += calls[static_cast<std::size_t>(k)].renders;
        updates += calls[static_cast<std::size_t>(k)].updates;
      }
      EXPECT_LE(renders, 61);
      EXPECT_GE(renders, 55);
      EXPECT_NEAR(updates, 120, 2);
    }
  }
}

}  // namespace
