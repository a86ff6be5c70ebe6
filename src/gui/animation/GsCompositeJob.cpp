#include "gui/animation/GsCompositeJob.h"

#include "gui/util/GsAssert.h"

namespace gs {

void GsCompositeJob::Add(std::unique_ptr<GsJob> member) {
  GS_ASSERT(member != nullptr);
  member->SetAgent(nullptr);
  member->OnFinish = [this](GsJob* sender) { MemberFinished(sender); };
  members_.push_back(Member{std::move(member), false});
}

template <class Operation>
void GsCompositeJob::ForEachRunningMember(Operation operation) {
  // By index: a member's call may finish the whole composite, after which nothing is left to do.
  const std::size_t count = members_.size();
  for (std::size_t i = 0; i < count && finishedCount_ < static_cast<int>(count); ++i)
    if (!members_[i].finished) operation(*members_[i].job);
}

void GsCompositeJob::Start() {
  ForEachRunningMember([](GsJob& job) { job.Start(); });
}

void GsCompositeJob::Stop() {
  ForEachRunningMember([](GsJob& job) { job.Stop(); });
}

void GsCompositeJob::Reserved() {
  ForEachRunningMember([](GsJob& job) { job.Reserved(); });
}

void GsCompositeJob::Step() {
  if (members_.empty()) {
    GsJob::Finish();
    return;
  }
  ForEachRunningMember([](GsJob& job) { job.Step(); });
}

void GsCompositeJob::SetAgent(GsJobAgent* agent) {
  for (Member& member : members_) member.job->SetAgent(nullptr);
  GsJob::SetAgent(agent);
}

void GsCompositeJob::MemberFinished(GsJob* sender) {
  for (Member& member : members_) {
    if (member.job.get() != sender) continue;
    if (member.finished) return;  // a member that finishes twice counts once
    member.finished = true;
    ++finishedCount_;
    // The agent may delete this composite; nothing of it is used afterwards.
    if (finishedCount_ == static_cast<int>(members_.size())) GsJob::Finish();
    return;
  }
}

}  // namespace gs
