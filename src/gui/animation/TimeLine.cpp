#include "gui/animation/TimeLine.h"

namespace gs {

TimeLine::TimeLine() {
  timer_.SetEnabled(false);
  timer_.SetInterval(1000);
  timer_.OnTimer = [this](TObject*) { Tick(); };
}

TimeLine::~TimeLine() { timer_.SetEnabled(false); }

void TimeLine::Start() {
  tickCount_ = 0;
  timer_.SetEnabled(true);
}

void TimeLine::Stop() { timer_.SetEnabled(false); }

void TimeLine::Tick() {
  ++tickCount_;  // wraps after all bits set, so an endless time line keeps going
  if (tickCount_ < repeatCount_ || tickCount_ == UINT32_MAX) {
    if (OnTick) OnTick(this);
  } else {
    Stop();
  }
}

}  // namespace gs
