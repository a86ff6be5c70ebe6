#pragma once
// The bus encoding of fan curves, a(ii) of (temperature, duty), and of a control's profiles,
// a(sa(ii)) of (name, curve): written here once for the daemon and every client.
//
// The codec works on its own point type; any curve whose points have `temperature` and `speed`
// converts to and from it with ToWire and FromWire.

#include <systemd/sd-bus.h>

#include <cstddef>
#include <string>
#include <vector>

namespace core::bus {

inline constexpr const char* kCurveSignature = "a(ii)";
inline constexpr const char* kProfilesSignature = "a(sa(ii))";

struct WirePoint {
  int temperature = 0;
  int speed = 0;
};
using WireCurve = std::vector<WirePoint>;

struct WireProfile {
  std::string name;
  WireCurve curve;
};

// Each returns what sd-bus returns: negative errno on failure.
int AppendCurve(sd_bus_message* message, const WireCurve& curve);
// Reads a curve of at most `mostPoints` points; a longer one is -E2BIG and reads nothing more.
int ReadCurve(sd_bus_message* message, WireCurve& curve, std::size_t mostPoints);
int AppendProfiles(sd_bus_message* message, const std::vector<WireProfile>& profiles);
int ReadProfiles(sd_bus_message* message, std::vector<WireProfile>& profiles,
                 std::size_t mostPoints);

template <class Curve>
WireCurve ToWire(const Curve& curve) {
  WireCurve wire;
  wire.reserve(curve.size());
  for (const auto& point : curve) wire.push_back({point.temperature, point.speed});
  return wire;
}

template <class Curve>
Curve FromWire(const WireCurve& wire) {
  Curve curve;
  curve.reserve(wire.size());
  for (const WirePoint& point : wire) curve.push_back({point.temperature, point.speed});
  return curve;
}

}  // namespace core::bus
