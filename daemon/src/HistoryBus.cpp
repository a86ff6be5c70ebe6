/*
 * Serves stored history over sd-bus. Publish registers one History method on the manager object,
 * with this instance as userdata. Each call reads its arguments and asks the store for an answer,
 * passing the wall clock from now_. The reply carries the step in seconds and an array of (time,
 * min, avg, max) points.
 */
#include "HistoryBus.h"

#include "Log.h"
#include "core/bus/BusNames.h"

namespace kelvaned {

HistoryBus::HistoryBus(HistoryStore& store, std::function<std::uint64_t()> now)
    : store_(store), now_(std::move(now)) {}

int HistoryBus::Publish(sd_bus* bus, std::vector<core::bus::BusSlot>& slots) {
  static const sd_bus_vtable history[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD_WITH_NAMES("History", "sttu",
                               SD_BUS_PARAM(series) SD_BUS_PARAM(since) SD_BUS_PARAM(until)
                                   SD_BUS_PARAM(max_points),
                               "ua(tddd)", SD_BUS_PARAM(step_seconds) SD_BUS_PARAM(points),
                               CallHistory, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
  core::bus::BusSlot slot;
  const int r = sd_bus_add_object_vtable(bus, core::bus::Out(slot), bus::kRootPath,
                                         bus::kManagerInterface, history, this);
  // The slot is kept only when registration worked; a negative sd-bus code goes back to the caller
  // unchanged.
  if (r >= 0) slots.push_back(std::move(slot));
  return r;
}

int HistoryBus::CallHistory(sd_bus_message* call, void* userdata, sd_bus_error*) {
  HistoryBus& self = *static_cast<HistoryBus*>(userdata);
  const char* series = nullptr;
  std::uint64_t since = 0;
  std::uint64_t until = 0;
  std::uint32_t maxPoints = 0;
  if (int r = sd_bus_message_read(call, "sttu", &series, &since, &until, &maxPoints); r < 0)
    return r;
  // Logged once for the life of this object, however many clients later ask for more points than
  // an answer holds.
  if (maxPoints > HistoryStore::kMostPoints && !self.cappedSaid_) {
    Log("a client asked for " + std::to_string(maxPoints) + " points of history; an answer holds " +
        std::to_string(HistoryStore::kMostPoints) + " at most, merged to that many");
    self.cappedSaid_ = true;
  }
  auto answer = self.store_.Answer(series, since, until, maxPoints, self.now_());
  if (!answer)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "%s", answer.Error().c_str());
  core::bus::BusMessage reply;
  // Each later step runs only while r is still non-negative, so the first failure skips the rest
  // and its negative code is returned from the handler.
  int r = sd_bus_message_new_method_return(call, core::bus::Out(reply));
  if (r >= 0) r = sd_bus_message_append(reply.get(), "u", answer.Value().stepSeconds);
  if (r >= 0) r = sd_bus_message_open_container(reply.get(), 'a', "(tddd)");
  for (const HistoryPoint& point : answer.Value().points)
    if (r >= 0)
      r = sd_bus_message_append(reply.get(), "(tddd)", point.time, point.min, point.avg, point.max);
  if (r >= 0) r = sd_bus_message_close_container(reply.get());
  if (r >= 0) r = sd_bus_send(nullptr, reply.get(), nullptr);
  return r;
}

}  // namespace kelvaned
