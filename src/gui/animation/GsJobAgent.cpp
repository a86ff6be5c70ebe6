#include "gui/animation/GsJobAgent.h"

#include "gui/util/GsAssert.h"

namespace gs {

GsJobAgent::GsJobAgent(std::uint32_t capacity) : capacity_(capacity) {}

GsJobAgent::~GsJobAgent() {
  current_.reset();
  queue_.clear();
  timeLine_.reset();
}

void GsJobAgent::SetTimeLine(std::unique_ptr<TimeLine> timeLine) {
  timeLine_ = std::move(timeLine);
  if (timeLine_ != nullptr) timeLine_->OnTick = [this](TimeLine*) { Tick(); };
}

template <class Call>
void GsJobAgent::CallJob(Call call) {
  ++callDepth_;
  call();
  if (--callDepth_ == 0) retired_.clear();
}

void GsJobAgent::Tick() {
  if (current_ == nullptr) {
    StopTimeLine();
    return;
  }
  CallJob([this] { current_->Step(); });
}

void GsJobAgent::StartNext() {
  GS_ASSERT(current_ == nullptr);
  if (queue_.empty()) {
    running_ = false;
    StopTimeLine();
    return;
  }
  current_ = std::move(queue_.front());
  queue_.pop_front();
  StartTimeLine();
  GsJob* started = current_.get();
  CallJob([started] { started->Start(); });
}

void GsJobAgent::Start() {
  if (timeLine_ == nullptr || running_) return;
  running_ = true;
  // A job kept by Stop(KeepCurrent) goes on where it was instead of being dropped unseen.
  if (current_ != nullptr)
    StartTimeLine();
  else
    StartNext();
}

void GsJobAgent::AddJob(std::unique_ptr<GsJob> job) {
  GS_ASSERT(job != nullptr);
  const bool bounded = capacity_ != 0 && capacity_ != kUnbounded;
  if (bounded && queue_.size() >= capacity_) queue_.pop_front();
  if (capacity_ != 0) AbortCurrent();
  job->SetAgent(this);
  queue_.push_back(std::move(job));
  if (running_ && current_ == nullptr) StartNext();
}

void GsJobAgent::AbortCurrent() {
  if (current_ == nullptr) return;
  StopTimeLine();
  std::unique_ptr<GsJob> aborted = std::move(current_);
  GsJob* job = aborted.get();
  retired_.push_back(std::move(aborted));
  CallJob([job] { job->Stop(); });
}

void GsJobAgent::JobFinished(GsJob* job) {
  // A job aborted while it was finishing is already on its way out.
  if (job == nullptr || job != current_.get()) return;
  StopTimeLine();
  // The job is still inside its own Finish (and maybe its Step): delete it once that returns.
  retired_.push_back(std::move(current_));
  if (callDepth_ == 0) {
    // Finished from outside any agent call: the job's Finish touches nothing of it afterwards.
    retired_.clear();
  }
  if (running_) StartNext();
}

void GsJobAgent::Stop(StopMode mode) {
  if (!running_) return;
  StopTimeLine();
  running_ = false;
  if (mode == StopMode::AbortCurrent) AbortCurrent();
}

void GsJobAgent::Pause() {
  if (current_ != nullptr) StopTimeLine();
}

void GsJobAgent::Resume() {
  if (current_ != nullptr) StartTimeLine();
}

void GsJobAgent::StopTimeLine() {
  if (timeLine_ != nullptr) timeLine_->Stop();
}

void GsJobAgent::StartTimeLine() {
  if (timeLine_ != nullptr) timeLine_->Start();
}

}  // namespace gs
