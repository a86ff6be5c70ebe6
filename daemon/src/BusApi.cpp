/*
 * Puts the daemon on the bus through sd-bus: a manager object at the root path, one sensor object
 * per reading, one control object per output, and a simulation interface when the backend is the
 * simulated board. The constructor builds Object records, each holding the BusApi and an identity.
 * FindSensor and FindControl map an object path back to one of these records, and it becomes the
 * userdata of every getter and handler on that path. Getters read the OutputDriver's live state on
 * each call instead of caching it, and EmitTick builds the Tick signal from the same data.
 * Changing methods run inside the authorizer's Check before ChangeControl, Identify or
 * SetPlacement acts, and these emit PropertiesChanged after an accepted change. Publish runs once
 * after construction and keeps its registrations in slots_.
 */
#include "BusApi.h"

#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"
#include "core/bus/CurveCodec.h"
#include "Diagnosis.h"
#include "Log.h"
#include "OutputRole.h"
#include "outside/fancontrol/engine/ServiceState.h"
#include "SimulatedBoard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace kelvaned {
namespace {

// NaN marks an absent value on the wire, since a D-Bus double has no null; clients see NaN for a
// failed read or a limit the driver does not give.
constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();

// Flattens an optional to its value or NaN; for example, an unread fan gives NaN as Value while
// Readable answers false.
double Or(const std::optional<double>& value) { return value.value_or(kNothing); }

// Exact, case-sensitive name match. The dispatchers test names one after another with it, so the
// first match wins and the last branch takes whatever is left.
bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// What ListReadings says of a reading: 0 it reads, 1 it does not, 2 the control of this fan found
// it stalled, 3 the control of this fan lost its temperature source (both run it at full).
std::uint32_t ReadingStatusOf(OutputDriver& controller, const SensorReading& sensor) {
  // A failed read takes precedence: an unread fan answers 1 even if its control is stalled.
  if (!sensor.value) return 1;
  // Only fan readings can carry the stall or lost-source codes; every other kind that reads
  // answers 0.
  if (sensor.kind != SensorKind::Fan) return 0;
  // A fan may be listed under several outputs. The first output in Outputs order that lists it and
  // is stalled or has lost its source decides the code, and for each output stalled is tested
  // before lost source.
  for (const OutputDescription& output : controller.Hardware().Outputs()) {
    const std::vector<std::string> fans = controller.FansOf(output.identity);
    if (std::find(fans.begin(), fans.end(), sensor.identity) == fans.end()) continue;
    // An output without a driver status contributes nothing, and the search goes on to the next
    // output.
    const ControlStatus* status = controller.Status(output.identity);
    if (status && status->stalled) return 2;
    if (status && status->lostSource) return 3;
  }
  return 0;
}

// One more point than a curve may hold is still read, so the service says what is wrong with it.
constexpr std::size_t kMostPointsRead = fancontrol::kMostPoints + 1;

// Converts the curve to its wire form first, so the UserCurve property and the curve method
// arguments share one encoding.
int AppendCurve(sd_bus_message* message, const fancontrol::FanCurve& curve) {
  return core::bus::AppendCurve(message, core::bus::ToWire(curve));
}

// Allows up to kMostPointsRead points. The curve is only assigned when the read succeeds, so on
// failure it keeps what the caller put there, which in ChangeControl is an empty curve.
int ReadCurve(sd_bus_message* message, fancontrol::FanCurve& curve) {
  core::bus::WireCurve wire;
  int r = core::bus::ReadCurve(message, wire, kMostPointsRead);
  if (r >= 0) curve = core::bus::FromWire<fancontrol::FanCurve>(wire);
  return r;
}

// Weights by slot (au) as the sensors they stand for; slots past the 12 or without a sensor are
// dropped. `read` counts the entries, so an empty array can mean "keep".
int ReadSlotWeights(sd_bus_message* message, const std::vector<std::string>& slots,
                    core::fan::SensorWeights& weights, std::size_t& read) {
  // Index i is matched against slot i. For example, slots [a, b] and input [30, 50, 70] give
  // weights a=30 and b=50, and read ends at 3 because the third entry has no slot.
  int r = sd_bus_message_enter_container(message, 'a', "u");
  std::uint32_t percent = 0;
  read = 0;
  // sd_bus_message_read returns 0 at the end of the array and a negative errno on a malformed
  // message, and either one ends the loop.
  while (r >= 0 && (r = sd_bus_message_read(message, "u", &percent)) > 0) {
    // An entry whose slot name is empty is still counted in read, but it is stored nowhere.
    if (read < slots.size() && !slots[read].empty()) weights[slots[read]] = percent;
    ++read;
  }
  // The array is only left when every read succeeded; otherwise the negative code goes back
  // unchanged and the caller reports malformed arguments.
  return r >= 0 ? sd_bus_message_exit_container(message) : r;
}

// ApplyProfile's "keep" for the ec mode and the fan stop.
constexpr int kKeep = -1;

// Turns a core::Status into the method reply. Success gets an empty return. A failure becomes the
// refused error carrying the status message, passed through "%s" so that a percent sign in the
// message is not read as a format.
int ReplyStatus(sd_bus_message* call, const core::Status& status) {
  if (!status)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "%s", status.Error().c_str());
  return sd_bus_reply_method_return(call, "");
}

// Properties that change with every tick are read on demand; clients follow the Tick signal.
#define LIVE(name, signature, getter) \
  SD_BUS_PROPERTY(name, signature, getter, 0, SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION)
// Settings send their new value inside PropertiesChanged. LIVE properties send only the name, and
// clients must Get them again.
#define SETTING(name, signature, getter) \
  SD_BUS_PROPERTY(name, signature, getter, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE)
// Constant for the object's lifetime, so sd-bus never signals it and clients may cache it.
#define FIXED(name, signature, getter) \
  SD_BUS_PROPERTY(name, signature, getter, 0, SD_BUS_VTABLE_PROPERTY_CONST)

}  // namespace

// Snapshots the identities at construction. Each Object is held by unique_ptr, so its address
// stays fixed while the map changes, and that address is the userdata sd-bus passes on every call
// to the object's path.
BusApi::BusApi(sd_bus* bus, OutputDriver& controller, std::chrono::milliseconds tick,
               Timeline* timeline)
    : bus_(bus),
      controller_(controller),
      tick_(tick),
      timeline_(timeline),
      authorizer_(bus),
      setup_(bus, controller, authorizer_) {
  // Only sensors present now get objects. A sensor that appears later has no path, and one that
  // disappears still resolves but its getter answers unknown object. sensorOrder_ keeps the
  // backend order for enumeration, because sensors_ is keyed by identity.
  for (const SensorReading& sensor : controller_.Hardware().Sensors()) {
    sensors_[sensor.identity] = std::make_unique<Object>(Object{this, sensor.identity});
    sensorOrder_.push_back(sensor.identity);
  }
  // Control objects follow the settings service's control list, not the hardware's outputs.
  for (const ControlDefaults& control : controller_.Service().Controls())
    controls_[control.identity] = std::make_unique<Object>(Object{this, control.identity});
}

BusApi::~BusApi() = default;

// Registers every interface first and claims the service name last, so no client can reach the
// name before the objects answer. Returns the first negative sd-bus error and registers nothing
// after it.
int BusApi::Publish() {
  // The vtables are static because sd-bus keeps pointing at them after registration. ListSensors,
  // ListReadings and ListControls share ListManager, which branches on the member name.
  static const sd_bus_vtable manager[] = {
      SD_BUS_VTABLE_START(0),
      FIXED("Backend", "s", GetManagerProperty),
      FIXED("TickMilliseconds", "u", GetManagerProperty),
      SETTING("Controlling", "b", GetManagerProperty),
      FIXED("WeightSlots", "as", GetManagerProperty),
      FIXED("ProfileNames", "as", GetManagerProperty),
      SD_BUS_METHOD_WITH_NAMES("ListSensors", "", , "a(sssddddb)",
                               SD_BUS_PARAM(identity_label_kind_value_low_high_critical_alarm),
                               ListManager, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES(
          "ListReadings", "", , "a(sssddddbu)",
          SD_BUS_PARAM(identity_label_kind_value_low_high_critical_alarm_status), ListManager,
          SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES(
          "ListControls", "", , "a(sssuudbbb)",
          SD_BUS_PARAM(identity_name_displayname_profile_duty_rpm_stalled_lostsource_owned),
          ListManager, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("CanChange", "", , "s", SD_BUS_PARAM(answer), AnswerCanChange,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Release", "", "", CallManager, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Resume", "", "", CallManager, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("Diagnose", "", , "a(sss)", SD_BUS_PARAM(subject_problem_remedy),
                               AnswerDiagnose, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL_WITH_NAMES("Tick", "a(sdb)a(sudbb)",
                               SD_BUS_PARAM(sensors) SD_BUS_PARAM(controls), 0),
      SETTING("SetupRunning", "b", GetManagerProperty),
      SD_BUS_METHOD_WITH_NAMES("StartSetup", "as", SD_BUS_PARAM(controls), "", , CallSetup,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CancelSetup", "", "", CallSetup, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES(
          "ListFanSetup", "", , "a(ssasuudsss)",
          SD_BUS_PARAM(identity_state_fans_stop_start_maxrpm_header_role_rolesource), CallSetup,
          SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL_WITH_NAMES("SetupProgress", "sus",
                               SD_BUS_PARAM(control) SD_BUS_PARAM(percent) SD_BUS_PARAM(step), 0),
      SD_BUS_SIGNAL_WITH_NAMES("SetupFinished", "bs", SD_BUS_PARAM(completed) SD_BUS_PARAM(reason),
                               0),
      SD_BUS_METHOD_WITH_NAMES("Events", "tu", SD_BUS_PARAM(since) SD_BUS_PARAM(max), "a(tsss)",
                               SD_BUS_PARAM(events), AnswerEvents, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES(
          "ListAlerts", "", , "a(sssdudbbtd)",
          SD_BUS_PARAM(name_sensor_direction_limit_for_hysteresis_builtin_active_since_value),
          AnswerListAlerts, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("AddAlert", "sssdu",
                               SD_BUS_PARAM(name) SD_BUS_PARAM(sensor) SD_BUS_PARAM(direction)
                                   SD_BUS_PARAM(limit) SD_BUS_PARAM(for_seconds),
                               "", , CallAlertRule, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("RemoveAlert", "s", SD_BUS_PARAM(name), "", , CallAlertRule,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL_WITH_NAMES("Alert", "ssssddts",
                               SD_BUS_PARAM(name) SD_BUS_PARAM(state) SD_BUS_PARAM(kind)
                                   SD_BUS_PARAM(identity) SD_BUS_PARAM(value) SD_BUS_PARAM(limit)
                                       SD_BUS_PARAM(since) SD_BUS_PARAM(text),
                               0),
      SD_BUS_SIGNAL_WITH_NAMES(
          "Event", "tsss",
          SD_BUS_PARAM(time) SD_BUS_PARAM(kind) SD_BUS_PARAM(identity) SD_BUS_PARAM(text), 0),
      SD_BUS_VTABLE_END};
  // Only the simulated board has faults to inject and a load to set.
  static const sd_bus_vtable simulation[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD_WITH_NAMES("InjectFault", "ssb",
                               SD_BUS_PARAM(kind) SD_BUS_PARAM(target) SD_BUS_PARAM(on), "", ,
                               CallSimulation, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SetLoad", "d", SD_BUS_PARAM(load), "", , CallSimulation,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
  // Every sensor property goes through GetSensorProperty. Identity, label and kind are fixed; the
  // reading and its limits are looked up again on every Get.
  static const sd_bus_vtable sensor[] = {SD_BUS_VTABLE_START(0),
                                         FIXED("Identity", "s", GetSensorProperty),
                                         FIXED("Label", "s", GetSensorProperty),
                                         FIXED("Kind", "s", GetSensorProperty),
                                         LIVE("Value", "d", GetSensorProperty),
                                         LIVE("Readable", "b", GetSensorProperty),
                                         LIVE("Low", "d", GetSensorProperty),
                                         LIVE("High", "d", GetSensorProperty),
                                         LIVE("Critical", "d", GetSensorProperty),
                                         LIVE("Alarm", "b", GetSensorProperty),
                                         SD_BUS_VTABLE_END};
  // Properties that setup_ owns are answered there; the rest are answered by GetControlProperty.
  // Setters, ApplyProfile and Release go through CallControl, while Identify and SetPlacement each
  // have their own checked handler.
  static const sd_bus_vtable control[] = {
      SD_BUS_VTABLE_START(0),
      FIXED("Identity", "s", GetControlProperty),
      FIXED("Name", "s", GetControlProperty),
      FIXED("Fan", "s", GetControlProperty),
      SETTING("Role", "s", GetControlProperty),
      SETTING("RoleSource", "s", GetControlProperty),
      SETTING("Header", "s", GetControlProperty),
      SETTING("DisplayName", "s", GetControlProperty),
      SETTING("MinimalDuty", "u", GetControlProperty),
      SETTING("ActiveProfile", "u", GetControlProperty),
      SETTING("Profiles", core::bus::kProfilesSignature, GetControlProperty),
      SETTING("UserCurve", core::bus::kCurveSignature, GetControlProperty),
      SETTING("Weights", "a{su}", GetControlProperty),
      SETTING("SlotWeights", "au", GetControlProperty),
      SETTING("EcMode", "i", GetControlProperty),
      SETTING("EcFanStop", "b", GetControlProperty),
      LIVE("OutputDuty", "u", GetControlProperty),
      LIVE("Rpm", "d", GetControlProperty),
      LIVE("Stalled", "b", GetControlProperty),
      LIVE("LostSource", "b", GetControlProperty),
      LIVE("LostSensors", "as", GetControlProperty),
      LIVE("SourceTemperature", "d", GetControlProperty),
      LIVE("Owned", "b", GetControlProperty),
      SETTING("Fans", "as", GetControlProperty),
      SETTING("SetupState", "s", GetControlProperty),
      SETTING("StopDuty", "u", GetControlProperty),
      SETTING("StartDuty", "u", GetControlProperty),
      SETTING("MaxRpm", "d", GetControlProperty),
      SETTING("Calibration", "a(ud)", GetControlProperty),
      SD_BUS_METHOD_WITH_NAMES("SetDisplayName", "s", SD_BUS_PARAM(name), "", , CallControl,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SaveUserProfile", core::bus::kCurveSignature, SD_BUS_PARAM(curve),
                               "", , CallControl, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SaveSlotWeights", "au", SD_BUS_PARAM(weights), "", , CallControl,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("ApplyIndex", "u", SD_BUS_PARAM(profile), "", , CallControl,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SetEcMode", "i", SD_BUS_PARAM(mode), "", , CallControl,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SetEcFanStop", "b", SD_BUS_PARAM(stop), "", , CallControl,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("ApplyProfile", "ua(ii)auii",
                               SD_BUS_PARAM(profile) SD_BUS_PARAM(curve) SD_BUS_PARAM(weights)
                                   SD_BUS_PARAM(ecmode) SD_BUS_PARAM(fanstop),
                               "", , CallControl, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Identify", "", "", CallIdentify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SetPlacement", "ss", SD_BUS_PARAM(header) SD_BUS_PARAM(role), "", ,
                               CallSetPlacement, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Release", "", "", CallControl, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  // Each registration hands back its slot, kept until the API goes.
  std::vector<std::function<int(sd_bus_slot**)>> registrations = {
      [&](sd_bus_slot** slot) { return sd_bus_add_object_manager(bus_, slot, bus::kRootPath); },
      [&](sd_bus_slot** slot) {
        // The manager and the object manager share the root path, with the BusApi itself as
        // userdata.
        return sd_bus_add_object_vtable(bus_, slot, bus::kRootPath, bus::kManagerInterface, manager,
                                        this);
      },
      [&](sd_bus_slot** slot) {
        // A fallback vtable covers every path under the sensor prefix. FindSensor decides which of
        // those paths exist and swaps the userdata for that sensor's Object.
        return sd_bus_add_fallback_vtable(bus_, slot, bus::kSensorPrefix, bus::kSensorInterface,
                                          sensor, FindSensor, this);
      },
      [&](sd_bus_slot** slot) {
        // The enumerator is what makes sensor paths show in introspection and under the object
        // manager; the fallback alone only answers paths asked for by name.
        return sd_bus_add_node_enumerator(bus_, slot, bus::kSensorPrefix, ListSensors, this);
      },
      [&](sd_bus_slot** slot) {
        // Controls use the same arrangement, with FindControl resolving a path to a control
        // Object.
        return sd_bus_add_fallback_vtable(bus_, slot, bus::kControlPrefix, bus::kControlInterface,
                                          control, FindControl, this);
      },
      [&](sd_bus_slot** slot) {
        return sd_bus_add_node_enumerator(bus_, slot, bus::kControlPrefix, ListControls, this);
      },
  };
  // Simulation() is null on real hardware, so this interface only exists with the simulated board.
  // CallSimulation relies on that when it uses the board without a null check.
  if (controller_.Hardware().Simulation())
    registrations.emplace_back([&](sd_bus_slot** slot) {
      return sd_bus_add_object_vtable(bus_, slot, bus::kRootPath, bus::kSimulationInterface,
                                      simulation, this);
    });
  // Registrations run in order. A failure returns at once, and the slots registered before it stay
  // in slots_.
  for (const auto& registration : registrations) {
    core::bus::BusSlot slot;
    // The slot is moved into slots_ only after the registration succeeded.
    if (int r = registration(core::bus::Out(slot)); r < 0) return r;
    slots_.push_back(std::move(slot));
  }
  // With no flags, the request fails when another owner already holds the name, and that error is
  // Publish's result.
  return sd_bus_request_name(bus_, bus::kServiceName, 0);
}

// --- Finding objects -----------------------------------------------------------------------

namespace {

// The object a path below `prefix` names in `objects` (keyed by identity); 0 when none.
template <class Objects>
int FindByPath(const Objects& objects, const char* prefix, const char* path, void** found) {
  // sd_bus_path_decode answers 0 when the path is not below the prefix and a negative value on
  // failure; both count as "no such object" here.
  char* identity = nullptr;
  if (sd_bus_path_decode(path, prefix, &identity) <= 0) return 0;
  auto object = objects.find(identity);
  // The string sd-bus allocated is freed right after the lookup, on both the found and the missing
  // branch.
  std::free(identity);
  if (object == objects.end()) return 0;
  *found = object->second.get();
  return 1;
}

}  // namespace

// Resolves against the map built at construction, so a sensor that has since gone still resolves
// here and then fails in GetSensorProperty.
int BusApi::FindSensor(sd_bus*, const char* path, const char*, void* userdata, void** found,
                       sd_bus_error*) {
  return FindByPath(static_cast<BusApi*>(userdata)->sensors_, bus::kSensorPrefix, path, found);
}

int BusApi::FindControl(sd_bus*, const char* path, const char*, void* userdata, void** found,
                        sd_bus_error*) {
  return FindByPath(static_cast<BusApi*>(userdata)->controls_, bus::kControlPrefix, path, found);
}

// Builds the NULL-terminated path array an sd-bus enumerator must return. calloc zeroes every
// element, so the extra one ends the list, and sd-bus frees the strings and the array.
static int ListObjects(const std::vector<std::string>& identities, const char* prefix,
                       char*** nodes) {
  char** list = static_cast<char**>(std::calloc(identities.size() + 1, sizeof(char*)));
  if (!list) return -ENOMEM;
  std::size_t i = 0;
  for (const std::string& identity : identities) {
    if (sd_bus_path_encode(prefix, identity.c_str(), &list[i]) < 0) break;
    ++i;
  }
  *nodes = list;
  return 1;
}

int BusApi::ListSensors(sd_bus*, const char*, void* userdata, char*** nodes, sd_bus_error*) {
  // In the daemon's sensor order, as ListSensors gives them.
  return ListObjects(static_cast<BusApi*>(userdata)->sensorOrder_, bus::kSensorPrefix, nodes);
}

// Control paths come from the service's current control list on every enumeration, while sensor
// paths use the order fixed at construction.
int BusApi::ListControls(sd_bus*, const char*, void* userdata, char*** nodes, sd_bus_error*) {
  std::vector<std::string> identities;
  for (const ControlDefaults& control :
       static_cast<BusApi*>(userdata)->controller_.Service().Controls())
    identities.push_back(control.identity);
  return ListObjects(identities, bus::kControlPrefix, nodes);
}

// --- Properties ----------------------------------------------------------------------------

int BusApi::GetManagerProperty(sd_bus*, const char*, const char*, const char* property,
                               sd_bus_message* reply, void* userdata, sd_bus_error*) {
  // Scalar properties answer directly. WeightSlots and ProfileNames both end in the shared
  // string-array writer below.
  BusApi* api = static_cast<BusApi*>(userdata);
  if (Is(property, "Backend"))
    return sd_bus_message_append(reply, "s", api->controller_.Hardware().Name());
  if (Is(property, "TickMilliseconds"))
    return sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(api->tick_.count()));
  if (Is(property, "Controlling"))
    return sd_bus_message_append(reply, "b", api->controller_.Controlling() ? 1 : 0);
  // setup_ writes the SetupRunning boolean itself.
  if (Is(property, "SetupRunning")) return api->setup_.AppendRunning(reply);
  std::vector<std::string> names;
  if (Is(property, "WeightSlots")) names = api->controller_.Service().WeightSlots();
  if (Is(property, "ProfileNames"))
    names.assign(fancontrol::kProfileNames.begin(), fancontrol::kProfileNames.end());
  // Each append only runs while r is non-negative, so the first error skips the rest and is
  // returned without closing the array.
  int r = sd_bus_message_open_container(reply, 'a', "s");
  for (const std::string& name : names)
    if (r >= 0) r = sd_bus_message_append(reply, "s", name.c_str());
  return r >= 0 ? sd_bus_message_close_container(reply) : r;
}

int BusApi::GetSensorProperty(sd_bus*, const char*, const char*, const char* property,
                              sd_bus_message* reply, void* userdata, sd_bus_error* error) {
  Object* object = static_cast<Object*>(userdata);
  const SensorReading* sensor = nullptr;
  // Linear scan of the current readings on every Get; if an identity appears twice, the last match
  // wins.
  for (const SensorReading& reading : object->api->controller_.Hardware().Sensors())
    if (reading.identity == object->identity) sensor = &reading;
  // A sensor known at start but no longer among the readings fails with unknown object instead of
  // answering a value.
  if (!sensor) return sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "sensor is gone");
  if (Is(property, "Identity")) return sd_bus_message_append(reply, "s", sensor->identity.c_str());
  if (Is(property, "Label")) return sd_bus_message_append(reply, "s", sensor->label.c_str());
  if (Is(property, "Kind")) return sd_bus_message_append(reply, "s", KindName(sensor->kind));
  if (Is(property, "Value")) return sd_bus_message_append(reply, "d", Or(sensor->value));
  if (Is(property, "Readable")) return sd_bus_message_append(reply, "b", sensor->value ? 1 : 0);
  if (Is(property, "Low")) return sd_bus_message_append(reply, "d", Or(sensor->low));
  if (Is(property, "High")) return sd_bus_message_append(reply, "d", Or(sensor->high));
  if (Is(property, "Critical")) return sd_bus_message_append(reply, "d", Or(sensor->critical));
  // Any name not matched above is answered as Alarm, the only sensor property left.
  return sd_bus_message_append(reply, "b", sensor->alarm ? 1 : 0);
}

int BusApi::GetControlProperty(sd_bus*, const char*, const char*, const char* property,
                               sd_bus_message* reply, void* userdata, sd_bus_error* error) {
  Object* object = static_cast<Object*>(userdata);
  OutputDriver& controller = object->api->controller_;
  // Both the stored control and its live status must exist, or the object answers unknown object.
  const ControlDefaults* control = controller.Service().Find(object->identity);
  const ControlStatus* status = controller.Status(object->identity);
  if (!control || !status)
    return sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "no control");
  const ControlSettings settings = controller.Service().Settings(object->identity);
  // Setup-owned names are tested before the generic ones, so setup_ answers them from its own
  // data.
  if (SetupBus::IsControlProperty(property))
    return object->api->setup_.AppendControlProperty(reply, object->identity, property);
  if (Is(property, "Identity")) return sd_bus_message_append(reply, "s", control->identity.c_str());
  if (Is(property, "Name")) return sd_bus_message_append(reply, "s", control->name.c_str());
  if (Is(property, "Fan")) {
    // The fan sensor that answers this output, for clients pairing read-outs with controls.
    for (const OutputDescription& output : controller.Hardware().Outputs())
      if (output.identity == control->identity)
        return sd_bus_message_append(reply, "s", output.fanIdentity.c_str());
    // An output the hardware no longer lists answers an empty string instead of an error.
    return sd_bus_message_append(reply, "s", "");
  }
  if (Is(property, "Role"))
    return sd_bus_message_append(
        reply, "s", sensorroles::FanRoleName(controller.RoleOf(control->identity).role));
  if (Is(property, "RoleSource"))
    return sd_bus_message_append(reply, "s",
                                 RoleSourceName(controller.RoleOf(control->identity).source));
  // A control with no stored placement answers an empty header.
  if (Is(property, "Header")) {
    const std::optional<Placement> placement = controller.Service().PlacementOf(control->identity);
    return sd_bus_message_append(reply, "s", placement ? placement->header.c_str() : "");
  }
  if (Is(property, "DisplayName"))
    return sd_bus_message_append(reply, "s", settings.displayName.c_str());
  if (Is(property, "MinimalDuty"))
    return sd_bus_message_append(
        reply, "u",
        static_cast<std::uint32_t>(controller.Service().MinimalDuty(control->identity)));
  if (Is(property, "ActiveProfile"))
    return sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(settings.activeProfile));
  // Always lists kProfileCount entries in profile order. A profile whose curve cannot be produced
  // is sent under its name with an empty curve, so clients can index the array by profile number.
  if (Is(property, "Profiles")) {
    std::vector<core::bus::WireProfile> profiles;
    for (std::size_t profile = 0; profile < fancontrol::kProfileCount; ++profile) {
      auto curve = controller.Service().ProfileCurve(object->identity, profile);
      profiles.push_back({fancontrol::kProfileNames[profile],
                          core::bus::ToWire(curve ? curve.Value() : fancontrol::FanCurve{})});
    }
    return core::bus::AppendProfiles(reply, profiles);
  }
  if (Is(property, "UserCurve")) return AppendCurve(reply, settings.userCurve);
  // Lists only sensors that carry a weight, keyed by sensor identity.
  if (Is(property, "Weights")) {
    int r = sd_bus_message_open_container(reply, 'a', "{su}");
    for (const auto& [sensor, percent] : settings.weights)
      if (r >= 0) r = sd_bus_message_append(reply, "{su}", sensor.c_str(), percent);
    return r >= 0 ? sd_bus_message_close_container(reply) : r;
  }
  // The same weights laid out in WeightSlots order, with 0 for a slot without a weight; for
  // example, slots [a, b] with weights {b: 40} read [0, 40].
  if (Is(property, "SlotWeights")) {
    int r = sd_bus_message_open_container(reply, 'a', "u");
    for (const std::string& slot : controller.Service().WeightSlots()) {
      auto weight = settings.weights.find(slot);
      std::uint32_t percent = weight == settings.weights.end() ? 0 : weight->second;
      if (r >= 0) r = sd_bus_message_append(reply, "u", percent);
    }
    return r >= 0 ? sd_bus_message_close_container(reply) : r;
  }
  if (Is(property, "EcMode")) return sd_bus_message_append(reply, "i", settings.ecMode);
  if (Is(property, "EcFanStop"))
    return sd_bus_message_append(reply, "b", settings.ecFanStop ? 1 : 0);
  if (Is(property, "OutputDuty"))
    return sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(status->duty));
  if (Is(property, "Rpm")) return sd_bus_message_append(reply, "d", Or(status->rpm));
  if (Is(property, "Stalled")) return sd_bus_message_append(reply, "b", status->stalled ? 1 : 0);
  if (Is(property, "LostSource"))
    return sd_bus_message_append(reply, "b", status->lostSource ? 1 : 0);
  if (Is(property, "LostSensors")) {
    int r = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& sensor : status->lostSensors)
      if (r >= 0) r = sd_bus_message_append(reply, "s", sensor.c_str());
    return r >= 0 ? sd_bus_message_close_container(reply) : r;
  }
  if (Is(property, "SourceTemperature"))
    return sd_bus_message_append(reply, "d", Or(status->source));
  // Any remaining name is answered as Owned, the last control property not handled above.
  return sd_bus_message_append(reply, "b", status->owned ? 1 : 0);
}

// --- Methods -------------------------------------------------------------------------------

int BusApi::ListManager(sd_bus_message* call, void* userdata, sd_bus_error*) {
  // One handler serves the three list methods. The reply is built by hand because its entry
  // signature depends on the member.
  BusApi* api = static_cast<BusApi*>(userdata);
  OutputDriver& controller = api->controller_;
  core::bus::BusMessage answer;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(answer));
  sd_bus_message* reply = answer.get();
  const char* member = sd_bus_message_get_member(call);
  // ListReadings writes the same eight fields as ListSensors, then appends the status inside the
  // same struct; for example, an unread fan ends its entry with 1.
  const bool withStatus = Is(member, "ListReadings");
  if (withStatus || Is(member, "ListSensors")) {
    const char* fields = withStatus ? "sssddddbu" : "sssddddb";
    const std::string entry = std::string("(") + fields + ")";
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', entry.c_str());
    for (const SensorReading& sensor : controller.Hardware().Sensors()) {
      if (r >= 0) r = sd_bus_message_open_container(reply, 'r', fields);
      if (r >= 0)
        r = sd_bus_message_append(reply, "sssddddb", sensor.identity.c_str(), sensor.label.c_str(),
                                  KindName(sensor.kind), Or(sensor.value), Or(sensor.low),
                                  Or(sensor.high), Or(sensor.critical), sensor.alarm ? 1 : 0);
      if (r >= 0 && withStatus)
        r = sd_bus_message_append(reply, "u", ReadingStatusOf(controller, sensor));
      if (r >= 0) r = sd_bus_message_close_container(reply);
    }
  } else {
    // Controls without a driver status are left out, so ListControls can have fewer entries than
    // the control list.
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(sssuudbbb)");
    for (const ControlDefaults& control : controller.Service().Controls()) {
      const ControlStatus* status = controller.Status(control.identity);
      const ControlSettings settings = controller.Service().Settings(control.identity);
      if (r >= 0 && status)
        r = sd_bus_message_append(
            reply, "(sssuudbbb)", control.identity.c_str(), control.name.c_str(),
            settings.displayName.c_str(), static_cast<std::uint32_t>(settings.activeProfile),
            static_cast<std::uint32_t>(status->duty), Or(status->rpm), status->stalled ? 1 : 0,
            status->lostSource ? 1 : 0, status->owned ? 1 : 0);
    }
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  // A null bus sends the reply on the bus the call came from.
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  return r;
}

// Answered by the authorizer directly, without going through Check.
int BusApi::AnswerCanChange(sd_bus_message* call, void* userdata, sd_bus_error*) {
  return static_cast<BusApi*>(userdata)->authorizer_.AnswerCanChange(call);
}

int BusApi::CallManager(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusApi* api = static_cast<BusApi*>(userdata);
  // The lambda only runs once the authorizer lets the caller make changes, and it receives the
  // call message to read and answer.
  return api->authorizer_.Check(call, [api](sd_bus_message* call) -> int {
    const char* member = sd_bus_message_get_member(call);
    OutputDriver& controller = api->controller_;
    // Resume gives no result, so only a Release can turn the reply into an error.
    bool allBack = true;
    if (Is(member, "Release"))
      allBack = controller.Release();
    else
      controller.Resume();
    // Controlling is announced after either call, even when Release gave back only some of the
    // outputs.
    sd_bus_emit_properties_changed(api->bus_, bus::kRootPath, bus::kManagerInterface, "Controlling",
                                   nullptr);
    // Recorded with an empty identity because the whole daemon is affected; Resume counts as a
    // change.
    api->RecordChange(call, Is(member, "Release") ? "release" : "change", "", member);
    // A partial release still took effect; the error only tells the caller that some output was
    // not given back.
    if (!allBack)
      return sd_bus_reply_method_errorf(call, bus::kRefusedError,
                                        "an output could not be given back (see the log)");
    return sd_bus_reply_method_return(call, "");
  });
}

// Setup methods go straight to setup_ without a Check here; setup_ received the authorizer at
// construction.
int BusApi::CallSetup(sd_bus_message* call, void* userdata, sd_bus_error*) {
  return static_cast<BusApi*>(userdata)->setup_.Call(call);
}

int BusApi::CallSimulation(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusApi* api = static_cast<BusApi*>(userdata);
  return api->authorizer_.Check(call, [api](sd_bus_message* call) -> int {
    const char* member = sd_bus_message_get_member(call);
    // Registered only with the simulated board.
    SimulatedBoard* board = api->controller_.Hardware().Simulation();
    // A negative load clears it, so SetLoad(-1) hands the board no load, while SetLoad(0.5) sets
    // 0.5.
    if (Is(member, "SetLoad")) {
      double load = 0;
      int r = sd_bus_message_read(call, "d", &load);
      if (r < 0) return r;
      board->SetLoad(load < 0 ? std::nullopt : std::optional<double>(load));
      return sd_bus_reply_method_return(call, "");
    }
    const char* kind = nullptr;
    const char* target = nullptr;
    int on = 0;
    // The boolean arrives as an int, which is how sd-bus reads "b".
    int r = sd_bus_message_read(call, "ssb", &kind, &target, &on);
    if (r < 0) return r;
    bool known = false;
    SimulatedFault fault = ParseFaultKind(kind, &known);
    // An unknown kind is refused before anything is logged, so the board is only asked about kinds
    // ParseFaultKind knows.
    if (!known)
      return sd_bus_reply_method_errorf(
          call, bus::kRefusedError, "unknown fault %s (stall, dead-sensor, missing-chip)", kind);
    Log(std::string(on ? "injecting " : "clearing ") + kind + " on " + target);
    // The board's own refusal comes back as a refused error through ReplyStatus.
    return ReplyStatus(call, board->SetFault(fault, target, on != 0));
  });
}

int BusApi::CallControl(sd_bus_message* call, void* userdata, sd_bus_error*) {
  Object* object = static_cast<Object*>(userdata);
  BusApi* api = object->api;
  // The identity is captured by value, so the lambda does not depend on the Object staying in
  // place.
  const std::string identity = object->identity;
  return api->authorizer_.Check(
      call, [api, identity](sd_bus_message* call) { return api->ChangeControl(call, identity); });
}

// Reads the member's arguments, applies them through the settings store, then logs, records the
// change, takes the output when the change asks for it, and announces the change. An unmatched
// member keeps the "unknown method" failure.
int BusApi::ChangeControl(sd_bus_message* call, const std::string& identity) {
  const char* member = sd_bus_message_get_member(call);
  SettingsStore& service = controller_.Service();
  core::Status status = core::Failure{"unknown method"};
  // r tracks only argument decoding, and status tracks whether the store accepted the change; the
  // two end in different error texts.
  int r = 0;
  if (Is(member, "SetDisplayName")) {
    const char* name = nullptr;
    if ((r = sd_bus_message_read(call, "s", &name)) >= 0)
      status = service.SetDisplayName(identity, name);
  } else if (Is(member, "SaveUserProfile")) {
    fancontrol::FanCurve curve;
    // A curve one point too long still decodes, so the store's own refusal says what is wrong with
    // it.
    if ((r = ReadCurve(call, curve)) >= 0) status = service.SaveUserCurve(identity, curve);
  } else if (Is(member, "SaveSlotWeights")) {
    core::fan::SensorWeights weights;
    std::size_t read = 0;
    // Only entries that landed on a named slot reach the store; an empty array saves an empty map.
    if ((r = ReadSlotWeights(call, service.WeightSlots(), weights, read)) >= 0)
      status = service.SaveWeights(identity, std::move(weights));
  } else if (Is(member, "ApplyProfile")) {
    std::uint32_t profile = 0;
    fancontrol::FanCurve curve;
    core::fan::SensorWeights weights;
    std::size_t weightsRead = 0;
    int ecMode = kKeep;
    int fanStop = kKeep;
    // Arguments are read in signature order, and each read only runs if the one before it
    // succeeded.
    if ((r = sd_bus_message_read(call, "u", &profile)) >= 0) r = ReadCurve(call, curve);
    if (r >= 0) r = ReadSlotWeights(call, service.WeightSlots(), weights, weightsRead);
    if (r >= 0) r = sd_bus_message_read(call, "ii", &ecMode, &fanStop);
    // The fan stop is an int so that -1 can mean keep. Values such as 2 or -2 are refused before
    // anything changes, while the ec mode is passed on without a range check here.
    if (r >= 0 && (fanStop < kKeep || fanStop > 1)) {
      status = core::Failure{"the fan stop must be -1 (keep), 0 or 1"};
    } else if (r >= 0) {
      ProfileChanges changes;
      // Each part is optional: an empty curve, an empty weight array, or -1 for ec mode or fan
      // stop leaves that part as it is. For example, ApplyProfile(2, [], [], -1, 1) switches to
      // profile 2 and only turns the fan stop on.
      if (!curve.empty()) changes.userCurve = std::move(curve);
      if (weightsRead > 0) changes.weights = std::move(weights);
      if (ecMode != kKeep) changes.ecMode = ecMode;
      if (fanStop != kKeep) changes.ecFanStop = fanStop != 0;
      status = service.ApplyProfile(identity, profile, std::move(changes));
    }
  } else if (Is(member, "ApplyIndex")) {
    std::uint32_t profile = 0;
    // The same switch as ApplyProfile, but with no changes to curve, weights or ec settings.
    if ((r = sd_bus_message_read(call, "u", &profile)) >= 0)
      status = service.ApplyProfile(identity, profile);
  } else if (Is(member, "SetEcMode")) {
    int mode = 0;
    if ((r = sd_bus_message_read(call, "i", &mode)) >= 0)
      status = service.SetEcMode(identity, mode);
  } else if (Is(member, "SetEcFanStop")) {
    int stop = 0;
    if ((r = sd_bus_message_read(call, "b", &stop)) >= 0)
      status = service.SetEcFanStop(identity, stop != 0);
  } else if (Is(member, "Release")) {
    // Gives back only this control's output.
    status = controller_.ReleaseControl(identity);
  }
  // Every decoding failure gives the same error, before anything is logged, recorded or announced.
  if (r < 0) return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
  // Who changed a fan, and when, is in the journal.
  Log(std::string(member) + " on " + identity + (status ? "" : " refused: " + status.Error()));
  // Only accepted changes are recorded.
  if (status) RecordChange(call, Is(member, "Release") ? "release" : "change", identity, member);
  // A setting that hands the output over takes it before the answer, so Owned reads true.
  if (status && !Is(member, "Release")) controller_.TakeIfAsked(identity);
  // Release announces the control's properties whether or not it succeeded; other members announce
  // them only on success.
  if (status || Is(member, "Release")) ControlChanged(identity);
  return ReplyStatus(call, status);
}

void BusApi::ControlChanged(const std::string& identity) {
  char* path = nullptr;
  // If the identity cannot be encoded into a path, nothing is sent.
  if (sd_bus_path_encode(bus::kControlPrefix, identity.c_str(), &path) < 0) return;
  // Announces, in one signal, every setting a ChangeControl member can touch, plus Owned.
  sd_bus_emit_properties_changed(bus_, path, bus::kControlInterface, "DisplayName", "ActiveProfile",
                                 "Profiles", "UserCurve", "Weights", "SlotWeights", "EcMode",
                                 "EcFanStop", "Owned", nullptr);
  std::free(path);
}

// --- Which fan is which, and why one cannot be controlled -----------------------------------

int BusApi::CallIdentify(sd_bus_message* call, void* userdata, sd_bus_error*) {
  Object* object = static_cast<Object*>(userdata);
  BusApi* api = object->api;
  const std::string identity = object->identity;
  return api->authorizer_.Check(
      call, [api, identity](sd_bus_message* call) { return api->Identify(call, identity); });
}

int BusApi::CallSetPlacement(sd_bus_message* call, void* userdata, sd_bus_error*) {
  Object* object = static_cast<Object*>(userdata);
  BusApi* api = object->api;
  const std::string identity = object->identity;
  return api->authorizer_.Check(
      call, [api, identity](sd_bus_message* call) { return api->SetPlacement(call, identity); });
}

int BusApi::Identify(sd_bus_message* call, const std::string& identity) {
  // Needs the bus attached to an event loop. The loop's monotonic time, in microseconds, becomes
  // the start of the run.
  sd_event* loop = sd_bus_get_event(bus_);
  std::uint64_t now = 0;
  if (!loop || sd_event_now(loop, CLOCK_MONOTONIC, &now) < 0)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "the daemon has no clock");
  // Microseconds to milliseconds; for example, 5,000,123,456 µs becomes 5,000,123 ms.
  const auto nowMs = std::chrono::milliseconds(now / 1000);
  core::Status started = controller_.Identify(identity, nowMs);
  if (!started) Log("Identify on " + identity + " refused: " + started.Error());
  if (started) {
    // The tick would end it too, but up to a tick late.
    const std::uint64_t end = now + static_cast<std::uint64_t>(IdentifyRun::kLength.count()) * 1000;
    sd_event_add_time(loop, core::bus::Out(identifyEnd_), CLOCK_MONOTONIC, end, 1000, OnIdentifyEnd,
                      this);
  }
  return ReplyStatus(call, started);
}

// Hands the scheduled time, converted to milliseconds, to EndIdentifyIfDue, which decides whether
// the run is over.
int BusApi::OnIdentifyEnd(sd_event_source*, uint64_t usec, void* userdata) {
  static_cast<BusApi*>(userdata)->controller_.EndIdentifyIfDue(
      std::chrono::milliseconds(usec / 1000));
  return 0;
}

int BusApi::SetPlacement(sd_bus_message* call, const std::string& identity) {
  const char* header = nullptr;
  const char* role = nullptr;
  if (sd_bus_message_read(call, "ss", &header, &role) < 0)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
  // The header and role are checked against the role the driver currently gives this control. A
  // successful check may hold no placement, and that is handed to the store as it is.
  core::Expected<std::optional<Placement>> placement =
      CheckedPlacement(header, role, controller_.RoleOf(identity).role);
  core::Status status = placement ? controller_.Service().SetPlacement(identity, placement.Value())
                                  : core::Status(core::Failure{placement.Error()});
  Log("SetPlacement on " + identity + (status ? "" : " refused: " + status.Error()));
  // Roles are applied again only after the store accepted the placement. The properties that can
  // follow from a placement are then announced.
  if (status) {
    controller_.ApplyRoles();
    char* path = nullptr;
    if (sd_bus_path_encode(bus::kControlPrefix, identity.c_str(), &path) >= 0)
      sd_bus_emit_properties_changed(bus_, path, bus::kControlInterface, "Role", "RoleSource",
                                     "Header", "MinimalDuty", nullptr);
    std::free(path);
  }
  return ReplyStatus(call, status);
}

int BusApi::AnswerDiagnose(sd_bus_message* call, void* userdata, sd_bus_error*) {
  OutputDriver& controller = static_cast<BusApi*>(userdata)->controller_;
  // Diagnosis runs anew on each call from the hardware, the options, the seen set and whether the
  // daemon is controlling. No Check wraps it, because it changes nothing.
  const std::vector<Finding> findings = Diagnose(controller.Hardware(), controller.Options(),
                                                 controller.Seen(), controller.Controlling());
  core::bus::BusMessage answer;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(answer));
  if (r >= 0) r = sd_bus_message_open_container(answer.get(), 'a', "(sss)");
  for (const Finding& finding : findings)
    if (r >= 0)
      r = sd_bus_message_append(answer.get(), "(sss)", finding.subject.c_str(),
                                finding.problem.c_str(), finding.remedy.c_str());
  if (r >= 0) r = sd_bus_message_close_container(answer.get());
  if (r >= 0) r = sd_bus_send(nullptr, answer.get(), nullptr);
  return r;
}

// --- The tick signal -----------------------------------------------------------------------

void BusApi::EmitTick() {
  // Built from the same readings and statuses the getters use: each sensor as identity, value or
  // NaN, and alarm, and each control as identity, duty, rpm or NaN, stalled, and lost source.
  core::bus::BusMessage message;
  int r = sd_bus_message_new_signal(bus_, core::bus::Out(message), bus::kRootPath,
                                    bus::kManagerInterface, "Tick");
  sd_bus_message* signal = message.get();
  if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "(sdb)");
  for (const SensorReading& sensor : controller_.Hardware().Sensors())
    if (r >= 0)
      r = sd_bus_message_append(signal, "(sdb)", sensor.identity.c_str(), Or(sensor.value),
                                sensor.alarm ? 1 : 0);
  if (r >= 0) r = sd_bus_message_close_container(signal);
  if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "(sudbb)");
  for (const ControlDefaults& control : controller_.Service().Controls()) {
    const ControlStatus* status = controller_.Status(control.identity);
    // Controls without a status are skipped, as they are in ListControls.
    if (r >= 0 && status)
      r = sd_bus_message_append(signal, "(sudbb)", control.identity.c_str(),
                                static_cast<std::uint32_t>(status->duty), Or(status->rpm),
                                status->stalled ? 1 : 0, status->lostSource ? 1 : 0);
  }
  if (r >= 0) r = sd_bus_message_close_container(signal);
  // If building failed at any step, nothing is sent, and the send's own result is not looked at.
  if (r >= 0) sd_bus_send(bus_, signal, nullptr);
}

}  // namespace kelvaned
