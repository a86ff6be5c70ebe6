#pragma once
// The daemon on the bus: the manager object, one object per sensor and per control (see
// daemon/data/org.kelvane.FanControl1.xml for the whole API), and the Tick signal with every
// reading.

#include "Authorizer.h"
#include "OutputDriver.h"
#include "SetupBus.h"
#include "Timeline.h"
#include "core/bus/BusHandles.h"

#include <systemd/sd-bus.h>

#include <map>
#include <memory>

namespace kelvaned {

class BusApi {
 public:
  // `timeline`, when given, answers for the events and alerts.
  BusApi(sd_bus* bus, OutputDriver& controller, std::chrono::milliseconds tick,
         Timeline* timeline = nullptr);
  ~BusApi();
  BusApi(const BusApi&) = delete;
  BusApi& operator=(const BusApi&) = delete;

  // Registers the objects and takes the well-known name.
  int Publish();
  // The Tick signal with this tick's readings.
  void EmitTick();
  void EmitEvent(const Event& event);
  void EmitAlert(const AlertChange& change);

  // What a sensor's or control's object path leads to.
  struct Object {
    BusApi* api;
    std::string identity;
  };

 private:
  static int FindSensor(sd_bus*, const char* path, const char*, void* userdata, void** found,
                        sd_bus_error*);
  static int FindControl(sd_bus*, const char* path, const char*, void* userdata, void** found,
                         sd_bus_error*);
  static int ListSensors(sd_bus*, const char*, void* userdata, char*** nodes, sd_bus_error*);
  static int ListControls(sd_bus*, const char*, void* userdata, char*** nodes, sd_bus_error*);
  static int GetManagerProperty(sd_bus*, const char*, const char*, const char* property,
                                sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int GetSensorProperty(sd_bus*, const char*, const char*, const char* property,
                               sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int GetControlProperty(sd_bus*, const char*, const char*, const char* property,
                                sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int ListManager(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallManager(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallSimulation(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int AnswerCanChange(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallControl(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallSetup(sd_bus_message* call, void* userdata, sd_bus_error*);
  int ChangeControl(sd_bus_message* call, const std::string& identity);
  void ControlChanged(const std::string& identity);
  // Identify, SetPlacement and Diagnose: which fan is which, and why one cannot be controlled.
  static int CallIdentify(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallSetPlacement(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int AnswerDiagnose(sd_bus_message* call, void* userdata, sd_bus_error*);
  int Identify(sd_bus_message* call, const std::string& identity);
  int SetPlacement(sd_bus_message* call, const std::string& identity);
  static int OnIdentifyEnd(sd_event_source*, uint64_t usec, void* userdata);
  // Events, ListAlerts, AddAlert and RemoveAlert (BusApiTimeline.cpp).
  static int AnswerEvents(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int AnswerListAlerts(sd_bus_message* call, void* userdata, sd_bus_error*);
  static int CallAlertRule(sd_bus_message* call, void* userdata, sd_bus_error*);
  int ChangeAlertRule(sd_bus_message* call);
  // A change made over the bus, as an event naming the uid that made it.
  void RecordChange(sd_bus_message* call, const char* kind, const std::string& identity,
                    const std::string& what);

  sd_bus* bus_;
  OutputDriver& controller_;
  const std::chrono::milliseconds tick_;
  Timeline* const timeline_;
  Authorizer authorizer_;
  SetupBus setup_;  // the fan setup's members, after the authorizer it asks
  std::map<std::string, std::unique_ptr<Object>> sensors_;
  std::vector<std::string> sensorOrder_;  // the sensors' identities in the daemon's order
  std::map<std::string, std::unique_ptr<Object>> controls_;
  std::vector<core::bus::BusSlot> slots_;
  core::bus::EventSource identifyEnd_;  // ends an identification on time, between ticks
};

}  // namespace kelvaned
