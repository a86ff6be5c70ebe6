// Jobs run side by side as one: every call reaches each member that has not finished yet, and
// the composite finishes once the last member has finished. Members never talk to an agent.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gui/animation/GsJob.h"

namespace gs {

class GsCompositeJob : public GsJob {
 public:
  // Takes ownership; the member's OnFinish is taken over by the composite. Members are deleted
  // with the composite, finished or not.
  void Add(std::unique_ptr<GsJob> member);

  void Start() override;
  void Stop() override;
  void Reserved() override;
  // A composite without members has nothing to wait for and finishes on its first step.
  void Step() override;
  // A composite finishes only through its members.
  void Finish() override {}
  // The agent is kept here; members get none.
  void SetAgent(GsJobAgent* agent) override;

  std::size_t MemberCount() const { return members_.size(); }
  int FinishedCount() const { return finishedCount_; }

 private:
  struct Member {
    std::unique_ptr<GsJob> job;
    bool finished = false;
  };

  void MemberFinished(GsJob* member);
  template <class Operation>
  void ForEachRunningMember(Operation operation);

  std::vector<Member> members_;
  int finishedCount_ = 0;
};

}  // namespace gs
