#include "gui/animation/GsJob.h"

#include "gui/animation/GsJobAgent.h"

namespace gs {

void GsJob::Finish() {
  // The agent may delete this job; only locals are used after telling it.
  const FinishEvent onFinish = OnFinish;
  if (GsJobAgent* agent = agent_) agent->JobFinished(this);
  if (onFinish) onFinish(this);
}

}  // namespace gs
