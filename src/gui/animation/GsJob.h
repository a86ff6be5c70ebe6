// One animation job: started once, stepped once per tick of its agent's time line, and finished
// by itself when it reaches its goal or stopped (aborted) by the agent. The agent that runs a job
// owns it and deletes it once it finished or was aborted.
#pragma once

#include <functional>

namespace gs {

class GsJobAgent;

class GsJob {
 public:
  using FinishEvent = std::function<void(GsJob* sender)>;

  GsJob() = default;
  virtual ~GsJob() = default;
  GsJob(const GsJob&) = delete;
  GsJob& operator=(const GsJob&) = delete;

  virtual void Start() {}
  // The job is aborted; it will get no further calls.
  virtual void Stop() {}
  // Forwarded by composites to their members; nothing else calls it.
  virtual void Reserved() {}
  // Once per time-line tick while the job is current.
  virtual void Step() {}
  // Tells the agent (which then deletes this job) and fires OnFinish with this job as sender.
  // Receivers of OnFinish use the sender only to tell jobs apart: it may be gone already.
  virtual void Finish();
  virtual void SetAgent(GsJobAgent* agent) { agent_ = agent; }

  GsJobAgent* Agent() const { return agent_; }

  FinishEvent OnFinish;

 private:
  GsJobAgent* agent_ = nullptr;  // not owned; the agent owns us
};

}  // namespace gs
