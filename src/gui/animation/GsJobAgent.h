// Runs queued animation jobs one after another on its own time line: each tick steps the current
// job; when it finishes the next queued job starts. The agent owns every job handed to it (queued
// or current) and its time line, and deletes a job once it finished or was aborted.
//
// Capacity decides what a new job does to the others:
//   0           plain first-in-first-out queue; the new job waits its turn
//   kUnbounded  the new job aborts the current one; the queue has no limit
//   n           the new job aborts the current one; at most n jobs wait (the oldest is dropped)
//
// States: idle (not Running; queued jobs wait) and running with a current job (time line
// ticking). When the queue runs dry the agent goes idle; a later job needs Start again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "gui/animation/GsJob.h"
#include "gui/animation/TimeLine.h"

namespace gs {

class GsJobAgent {
 public:
  static constexpr std::uint32_t kUnbounded = UINT32_MAX;

  enum class StopMode { KeepCurrent, AbortCurrent };

  explicit GsJobAgent(std::uint32_t capacity);
  // Deletes the current job, then the queued ones (none of them is stopped), then the time line.
  ~GsJobAgent();
  GsJobAgent(const GsJobAgent&) = delete;
  GsJobAgent& operator=(const GsJobAgent&) = delete;

  // Replaces (and deletes) the previous time line; its OnTick now steps the current job. Callers
  // set interval and RepeatCount (TimeLine::kEndless) before handing it over.
  void SetTimeLine(std::unique_ptr<TimeLine> timeLine);
  TimeLine* GetTimeLine() const { return timeLine_.get(); }

  // Queues `job` (taking ownership) as Capacity says; starts it at once when the agent runs and
  // has nothing current.
  void AddJob(std::unique_ptr<GsJob> job);
  // Starts running: a job kept current by Stop(KeepCurrent) resumes, otherwise the oldest queued
  // job starts. Nothing without a time line or when already running.
  void Start();
  // Stops running; queued jobs stay queued. With AbortCurrent the current job is stopped and
  // deleted, otherwise it stays current and resumes with the next Start.
  void Stop(StopMode mode);
  // Holds or resumes the current job's ticks; nothing without a current job.
  void Pause();
  void Resume();

  // Called by the current job from its Finish: deletes it and starts the next queued job.
  void JobFinished(GsJob* job);

  bool Running() const { return running_; }
  GsJob* Current() const { return current_.get(); }
  std::size_t QueuedCount() const { return queue_.size(); }
  std::uint32_t Capacity() const { return capacity_; }

 private:
  // Calls into a job go through here: a job that finishes inside the call is deleted only after
  // the call has returned, so no job runs on after its own deletion.
  template <class Call>
  void CallJob(Call call);
  void Tick();
  void StartNext();
  void AbortCurrent();
  void StopTimeLine();
  void StartTimeLine();

  std::unique_ptr<TimeLine> timeLine_;
  std::deque<std::unique_ptr<GsJob>> queue_;
  std::unique_ptr<GsJob> current_;
  std::vector<std::unique_ptr<GsJob>> retired_;  // finished inside a call; deleted after it
  int callDepth_ = 0;
  std::uint32_t capacity_;
  bool running_ = false;
};

}  // namespace gs
