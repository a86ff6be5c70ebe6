/*
 * Writes and reads the bus forms of curves and profile lists with sd-bus container calls. Each
 * function threads one result through its steps, skips the rest after the first negative result,
 * and closes or leaves its container only when everything inside succeeded. The profile functions
 * build on the curve ones.
 */
#include "core/bus/CurveCodec.h"

#include <cerrno>

namespace core::bus {

int AppendCurve(sd_bus_message* message, const WireCurve& curve) {
  int r = sd_bus_message_open_container(message, 'a', "(ii)");
  for (const WirePoint& point : curve)
    if (r >= 0) r = sd_bus_message_append(message, "(ii)", point.temperature, point.speed);
  return r < 0 ? r : sd_bus_message_close_container(message);
}

int ReadCurve(sd_bus_message* message, WireCurve& curve, std::size_t mostPoints) {
  int r = sd_bus_message_enter_container(message, 'a', "(ii)");
  if (r < 0) return r;
  WirePoint point;
  // The read gives 0 at the end of the array; the size is checked before adding, so exactly
  // mostPoints points pass and one more gives -E2BIG. Points are appended to what curve already
  // holds.
  while ((r = sd_bus_message_read(message, "(ii)", &point.temperature, &point.speed)) > 0) {
    if (curve.size() == mostPoints) return -E2BIG;
    curve.push_back(point);
  }
  return r < 0 ? r : sd_bus_message_exit_container(message);
}

int AppendProfiles(sd_bus_message* message, const std::vector<WireProfile>& profiles) {
  int r = sd_bus_message_open_container(message, 'a', "(sa(ii))");
  for (const WireProfile& profile : profiles) {
    if (r >= 0) r = sd_bus_message_open_container(message, 'r', "sa(ii)");
    if (r >= 0) r = sd_bus_message_append(message, "s", profile.name.c_str());
    if (r >= 0) r = AppendCurve(message, profile.curve);
    if (r >= 0) r = sd_bus_message_close_container(message);
  }
  return r < 0 ? r : sd_bus_message_close_container(message);
}

int ReadProfiles(sd_bus_message* message, std::vector<WireProfile>& profiles,
                 std::size_t mostPoints) {
  int r = sd_bus_message_enter_container(message, 'a', "(sa(ii))");
  // Entering the struct gives 0 past the last profile; the name points into the message and is
  // copied into a string only once the whole profile has been read.
  while (r >= 0 && (r = sd_bus_message_enter_container(message, 'r', "sa(ii)")) > 0) {
    const char* name = nullptr;
    WireProfile profile;
    r = sd_bus_message_read(message, "s", &name);
    if (r >= 0) r = ReadCurve(message, profile.curve, mostPoints);
    if (r >= 0) r = sd_bus_message_exit_container(message);
    if (r >= 0) profiles.push_back({name, std::move(profile.curve)});
  }
  return r < 0 ? r : sd_bus_message_exit_container(message);
}

}  // namespace core::bus
