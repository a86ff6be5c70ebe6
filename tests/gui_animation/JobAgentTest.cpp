// Jobs on an agent, driven by virtual time: motion tick counts and positions, the capacity rules,
// composites, stop/pause, and that every job is deleted exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VirtualTime.h"
#include "gui/animation/GsCompositeJob.h"
#include "gui/animation/GsJobAgent.h"
#include "gui/animation/WidgetEasingMotion.h"
#include "gui/widgets/GsWidget.h"

namespace gs {
namespace {

// This matches the timeline interval set in MakeAgent, so each Tick advances virtual time by one
// timeline interval.
constexpr int kInterval = 40;

void Tick(int count = 1) { platform::Clock::Advance(kInterval * count); }

// A job that writes what happens to it into a shared log and finishes after `steps` steps.
class ProbeJob : public GsJob {
 public:
  ProbeJob(std::string name, std::vector<std::string>& log, int steps)
      : name_(std::move(name)), log_(log), stepsLeft_(steps) {}
  // Logging the deletion lets the tests check that each job is deleted exactly once and when.
  ~ProbeJob() override { log_.push_back(name_ + " deleted"); }
  void Start() override { log_.push_back(name_ + " start"); }
  void Stop() override { log_.push_back(name_ + " stop"); }
  void Step() override {
    log_.push_back(name_ + " step");
    if (--stepsLeft_ == 0) Finish();
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  int stepsLeft_;
};

// The agent takes ownership of the timeline. The timeline repeats endlessly, so it keeps ticking
// until the agent stops.
std::unique_ptr<GsJobAgent> MakeAgent(std::uint32_t capacity) {
  auto agent = std::make_unique<GsJobAgent>(capacity);
  auto line = std::make_unique<TimeLine>();
  line->SetInterval(kInterval);
  line->SetRepeatCount(TimeLine::kEndless);
  agent->SetTimeLine(std::move(line));
  return agent;
}

class JobAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Clock::Settle();
    root.SetBounds(0, 0, 800, 600);
    // Counts invalidations reported to the host through the root, which is how motions show their
    // repaints.
    root.SetHostInvalidate([this] { ++repaints; });
  }

  // A child of the root at (left, top).
  GsWidget* AddWidget(int left, int top) {
    auto* widget = new GsWidget();
    widget->SetParent(&root);
    widget->SetBounds(left, top, 10, 10);
    return widget;
  }

  std::unique_ptr<WidgetEasingMotion> Motion(GsWidget* widget, int x, int y, const char* name) {
    auto motion = std::make_unique<WidgetEasingMotion>(widget);
    motion->SetTarget(x, y);
    // The name is a string literal, so the stored pointer stays valid for the whole test.
    motion->OnFinish = [this, name](GsJob*) { finished.push_back(name); };
    return motion;
  }

  // Ticks until the agent has no current job; returns how many ticks that took.
  int TicksUntilIdle(GsJobAgent& agent) {
    int ticks = 0;
    // The cap of 1000 ticks ends the loop even if the agent never becomes idle.
    while (agent.Current() != nullptr && ticks < 1000) {
      Tick();
      ++ticks;
    }
    return ticks;
  }

  GsWidget root;
  int repaints = 0;
  std::vector<std::string> finished;
  std::vector<std::string> log;
};

TEST_F(JobAgentTest, MotionTicksGrowSlowlyWithTheDistance) {
  struct Case {
    int distance, ticks;
  } cases[] = {{100, 12}, {300, 14}, {500, 15}};
  for (const Case& c : cases) {
    auto agent = MakeAgent(GsJobAgent::kUnbounded);
    GsWidget* widget = AddWidget(0, 50);
    agent->AddJob(Motion(widget, c.distance, 50, "motion"));
    agent->Start();
    EXPECT_EQ(TicksUntilIdle(*agent), c.ticks) << c.distance << " pixels";
    EXPECT_EQ(widget->Left(), c.distance);
    EXPECT_EQ(widget->Top(), 50);
  }
  // `finished` collects entries across the three cases, one per motion.
  EXPECT_EQ(finished.size(), 3u);
}

TEST_F(JobAgentTest, MotionMovesByTruncatedPositionsAndRepaints) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* widget = AddWidget(7, 7);
  auto motion = Motion(widget, 100, 0, "motion");
  // The widget jumps to left 0 as soon as Start runs, as the next check shows.
  motion->SetStart(0, -1);  // x from 0, y kept
  agent->AddJob(std::move(motion));
  repaints = 0;
  agent->Start();
  EXPECT_EQ(widget->Left(), 0);
  // x moves 0.4 of what remains each tick, 40, 64, 78.4, 87.04, 92.224, and the widget gets the
  // truncated values.
  const int expectedLeft[] = {40, 64, 78, 87, 92};
  const int expectedTop[] = {4, 2, 1, 0, 0};  // 4.2, 2.52, 1.512, 0.9072, 0.544
  for (int i = 0; i < 5; ++i) {
    Tick();
    EXPECT_EQ(widget->Left(), expectedLeft[i]) << "tick " << i + 1;
    EXPECT_EQ(widget->Top(), expectedTop[i]) << "tick " << i + 1;
  }
  // There is one repaint per tick, since each of the five ticks moved the widget.
  EXPECT_EQ(repaints, 5);
}

TEST_F(JobAgentTest, MotionOnItsTargetFinishesAtOnceWithoutMoving) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* widget = AddWidget(30, 40);
  agent->AddJob(Motion(widget, 30, 40, "still"));
  repaints = 0;
  agent->Start();
  // One tick finds the motion already on its target. It finishes without a repaint, and the empty
  // queue stops both the agent and its timeline.
  EXPECT_EQ(TicksUntilIdle(*agent), 1);
  EXPECT_EQ(finished, std::vector<std::string>{"still"});
  EXPECT_EQ(widget->Left(), 30);
  EXPECT_EQ(widget->Top(), 40);
  EXPECT_EQ(repaints, 0);
  EXPECT_FALSE(agent->Running()) << "the queue ran dry";
  EXPECT_FALSE(agent->GetTimeLine()->Running());
}

// A finished job is deleted once its own step has returned, which is after the next job started.
TEST_F(JobAgentTest, QueuedJobsRunInTurnAndEachIsDeletedOnce) {
  // With capacity 0, added jobs wait behind the running one instead of replacing it.
  auto agent = MakeAgent(0);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 2));
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 1));
  agent->Start();
  Tick(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a step", "a step", "b start", "a deleted",
                                           "b step", "b deleted"}));
  EXPECT_FALSE(agent->Running());  // the queue ran dry
}

TEST_F(JobAgentTest, CapacityZeroLetsTheRunningJobFinishFirst) {
  auto agent = MakeAgent(0);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 2));
  agent->Start();
  Tick();
  // Job a has stepped once and is still running, so b waits even though it was added later.
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 1));
  Tick(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a step", "a step", "b start", "a deleted",
                                           "b step", "b deleted"}));
}

TEST_F(JobAgentTest, UnboundedCapacityAbortsTheRunningMotionAndStartsTheNext) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* first = AddWidget(0, 0);
  GsWidget* second = AddWidget(0, 100);
  agent->AddJob(Motion(first, 100, 0, "first"));
  agent->Start();
  Tick(2);
  // After two ticks at factor 0.4 the widget is at 40, then 64.
  ASSERT_EQ(first->Left(), 64);

  agent->AddJob(Motion(second, 100, 100, "second"));
  Tick();
  EXPECT_EQ(first->Left(), 64) << "the aborted motion leaves its widget where it was";
  EXPECT_EQ(second->Left(), 40) << "the new motion started at once";
  TicksUntilIdle(*agent);
  // The aborted motion's OnFinish is never called.
  EXPECT_EQ(finished, std::vector<std::string>{"second"}) << "an aborted job does not finish";
  EXPECT_EQ(first->Left(), 64);
}

TEST_F(JobAgentTest, UnboundedCapacityStartsTheOldestWaitingJob) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 5));
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 5));
  // Adding c starts the oldest waiting job b, after a is stopped and deleted, and leaves c queued.
  agent->Start();  // a runs, b waits
  agent->AddJob(std::make_unique<ProbeJob>("c", log, 5));
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a stop", "a deleted", "b start"}));
  EXPECT_EQ(agent->QueuedCount(), 1u);
}

TEST_F(JobAgentTest, CapacityOneKeepsOnlyTheNewestWaitingJob) {
  // With capacity 1, adding b drops the waiting a before it ever starts.
  auto agent = MakeAgent(1);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 1));
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 1));
  EXPECT_EQ(log, std::vector<std::string>{"a deleted"}) << "dropped unstarted, so never stopped";
  EXPECT_EQ(agent->QueuedCount(), 1u);
  agent->Start();
  Tick(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a deleted", "b start", "b step", "b deleted"}));
}

TEST_F(JobAgentTest, CompositeFinishesOnceAfterItsSlowestMember) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* near = AddWidget(0, 0);
  GsWidget* middle = AddWidget(0, 20);
  GsWidget* far = AddWidget(0, 40);
  auto composite = std::make_unique<GsCompositeJob>();
  int memberFinishes = 0;
  // The distances take 12, 14 and 15 ticks, so the composite should finish on tick 15.
  for (auto [widget, distance] : {std::pair{near, 100}, {middle, 300}, {far, 500}}) {
    auto motion = std::make_unique<WidgetEasingMotion>(widget);
    motion->SetTarget(distance, widget->Top());
    motion->OnFinish = [&memberFinishes](GsJob*) { ++memberFinishes; };  // replaced by Add
    composite->Add(std::move(motion));
  }
  int compositeFinishes = 0;
  composite->OnFinish = [&compositeFinishes](GsJob*) { ++compositeFinishes; };
  agent->AddJob(std::move(composite));
  agent->Start();

  // After 14 ticks the near and middle widgets have arrived; the far one needs one more tick.
  Tick(14);
  EXPECT_EQ(near->Left(), 100);
  EXPECT_EQ(middle->Left(), 300);
  EXPECT_EQ(compositeFinishes, 0);
  Tick();
  EXPECT_EQ(far->Left(), 500);
  EXPECT_EQ(compositeFinishes, 1);
  EXPECT_EQ(agent->Current(), nullptr);
  // Ten more ticks must not finish the composite or any member again.
  Tick(10);
  EXPECT_EQ(compositeFinishes, 1);
  EXPECT_EQ(memberFinishes, 0);
}

TEST_F(JobAgentTest, CompositeForwardsOnlyToUnfinishedMembersAndDeletesAll) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  auto composite = std::make_unique<GsCompositeJob>();
  composite->Add(std::make_unique<ProbeJob>("short", log, 1));
  composite->Add(std::make_unique<ProbeJob>("long", log, 2));
  agent->AddJob(std::move(composite));
  agent->Start();
  Tick(2);
  // The composite starts its members in the order they were added and steps only unfinished
  // members. It deletes them all after it finishes.
  EXPECT_EQ(log, (std::vector<std::string>{"short start", "long start", "short step", "long step",
                                           "long step", "short deleted", "long deleted"}));
}

// With capacity 0, an empty composite that never finished would keep `next` waiting forever.
TEST_F(JobAgentTest, EmptyCompositeFinishesInsteadOfBlockingTheQueue) {
  auto agent = MakeAgent(0);
  auto empty = std::make_unique<GsCompositeJob>();
  bool emptyFinished = false;
  empty->OnFinish = [&emptyFinished](GsJob*) { emptyFinished = true; };
  agent->AddJob(std::move(empty));
  agent->AddJob(std::make_unique<ProbeJob>("next", log, 1));
  agent->Start();
  Tick(2);
  EXPECT_TRUE(emptyFinished);
  EXPECT_EQ(log, (std::vector<std::string>{"next start", "next step", "next deleted"}));
}

TEST_F(JobAgentTest, StopAbortingDropsTheCurrentJobAndKeepsTheQueue) {
  auto agent = MakeAgent(0);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 5));
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 1));
  agent->Start();
  Tick();
  // AbortCurrent stops and deletes a but keeps b queued, and the agent stops running.
  agent->Stop(GsJobAgent::StopMode::AbortCurrent);
  Tick(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a step", "a stop", "a deleted"}));
  EXPECT_FALSE(agent->Running());
  EXPECT_EQ(agent->QueuedCount(), 1u);

  // Restarting runs the kept queue, so b finishes after one tick.
  agent->Start();
  Tick();
  EXPECT_EQ(log.back(), "b deleted");
}

TEST_F(JobAgentTest, StopKeepingTheCurrentJobResumesItOnStart) {
  auto agent = MakeAgent(0);
  agent->AddJob(std::make_unique<ProbeJob>("a", log, 3));
  agent->AddJob(std::make_unique<ProbeJob>("b", log, 1));
  agent->Start();
  Tick();
  // KeepCurrent neither stops nor deletes a, and the three idle ticks add nothing to the log.
  agent->Stop(GsJobAgent::StopMode::KeepCurrent);
  Tick(3);
  EXPECT_EQ(log.size(), 2u);
  agent->Start();
  Tick(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a step", "a step", "a step", "b start",
                                           "a deleted", "b step", "b deleted"}));
}

TEST_F(JobAgentTest, PauseHoldsTheCurrentJob) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* widget = AddWidget(0, 0);
  agent->AddJob(Motion(widget, 100, 0, "motion"));
  // Pausing before anything is current does not stop the later Start from running the motion.
  agent->Pause();  // nothing current yet: no effect
  agent->Start();
  Tick();
  agent->Pause();
  // The five paused ticks leave the widget at its first-tick position, and the next tick after
  // Resume continues at 64.
  Tick(5);
  EXPECT_EQ(widget->Left(), 40);
  agent->Resume();
  Tick();
  EXPECT_EQ(widget->Left(), 64);
}

TEST_F(JobAgentTest, WithoutATimeLineNothingStarts) {
  GsJobAgent agent(GsJobAgent::kUnbounded);
  agent.AddJob(std::make_unique<ProbeJob>("a", log, 1));
  // Without a timeline, Start does nothing, and the queued job is neither started nor stepped.
  agent.Start();
  Tick(2);
  EXPECT_FALSE(agent.Running());
  EXPECT_TRUE(log.empty());
}

// Leaving the scope destroys the agent. It deletes the current job a without stopping it, then b
// and c unstarted, and later ticks add nothing.
TEST_F(JobAgentTest, DestructionDeletesCurrentThenQueuedJobsWithoutStoppingThem) {
  {
    auto agent = MakeAgent(0);
    agent->AddJob(std::make_unique<ProbeJob>("a", log, 5));
    agent->AddJob(std::make_unique<ProbeJob>("b", log, 5));
    agent->AddJob(std::make_unique<ProbeJob>("c", log, 5));
    agent->Start();
    Tick();
  }
  Tick(3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"a start", "a step", "a deleted", "b deleted", "c deleted"}));
}

TEST_F(JobAgentTest, OnFinishMayQueueAndStartTheNextJob) {
  auto agent = MakeAgent(GsJobAgent::kUnbounded);
  GsWidget* widget = AddWidget(0, 0);
  auto there = Motion(widget, 100, 0, "there");
  // OnFinish runs after the queue has emptied. It queues the return motion and must call Start
  // again to run it.
  there->OnFinish = [&, this](GsJob*) {
    finished.push_back("there");
    agent->AddJob(Motion(widget, 0, 0, "back"));
    agent->Start();  // the queue had run dry, which stopped the agent
  };
  agent->AddJob(std::move(there));
  agent->Start();
  TicksUntilIdle(*agent);
  EXPECT_EQ(finished, (std::vector<std::string>{"there", "back"}));
  EXPECT_EQ(widget->Left(), 0);
}

}  // namespace
}  // namespace gs
