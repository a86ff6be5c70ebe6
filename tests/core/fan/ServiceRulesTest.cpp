// The daemon's service and the in-process engine take the same setter inputs: both must accept
// or refuse each alike, give the same reason, and store (and read back) the same settings, so
// the demo world and the real machine never disagree on one Apply.
#include "outside/fancontrol/engine/FanControlEngine.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using core::fan::CurvePoint;
using core::fan::FanCurve;
using fancontrol::ThermalWeights;

// What either service stores for one control, weights by slot.
struct StoredSettings {
  std::string displayName;
  FanCurve userCurve;
  // One weight per temperature slot; value-initialised, so every slot starts at 0.
  ThermalWeights weights{};
  std::size_t activeProfile = 0;
  int ecMode = 0;
  bool ecFanStop = false;
  friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// Printed when a comparison fails, so a mismatch shows every field.
std::ostream& operator<<(std::ostream& out, const StoredSettings& s) {
  out << "name \"" << s.displayName << "\" curve";
  for (const CurvePoint& point : s.userCurve)
    out << " (" << point.temperature << "," << point.speed << ")";
  out << " weights";
  for (unsigned weight : s.weights) out << " " << weight;
  return out << " profile " << s.activeProfile << " ecmode " << s.ecMode << " fanstop "
             << s.ecFanStop;
}

// Everything one Apply in the window hands over.
struct ApplyInput {
  // Index of the profile to apply; the cases use 4 for the user's profile and 0 for full speed.
  std::size_t profile;
  FanCurve userCurve;
  ThermalWeights weights;
  int ecMode;
  bool ecFanStop;
};

// One service seen through the engine's inputs: control 0, weights by slot.
class Subject {
 public:
  // Each setter returns the service's Status; Stored and Restart let a test compare what each
  // service keeps, before and after reloading from its file.
  virtual ~Subject() = default;
  virtual core::Status SetDisplayName(std::string name) = 0;
  virtual core::Status SaveUserCurve(FanCurve curve) = 0;
  virtual core::Status SaveWeights(const ThermalWeights& weights) = 0;
  virtual core::Status ApplyProfile(std::size_t profile) = 0;
  virtual core::Status SetEcMode(int mode) = 0;
  virtual core::Status Apply(const ApplyInput& input) = 0;
  virtual StoredSettings Stored() = 0;
  // Starts over from what was saved.
  virtual void Restart() = 0;
};

// Drives a FanControlEngine for control 0, passing weights by slot as they are; Restart makes a
// new engine on the same state file.
class EngineSubject : public Subject {
 public:
  // Calling Restart in the constructor makes the first engine, so engine_ is set before any call.
  explicit EngineSubject(fs::path file) : file_(std::move(file)) { Restart(); }
  core::Status SetDisplayName(std::string name) override {
    return engine_->SetDisplayName(0, std::move(name));
  }
  core::Status SaveUserCurve(FanCurve curve) override {
    return engine_->SaveUserCurve(0, std::move(curve));
  }
  core::Status SaveWeights(const ThermalWeights& weights) override {
    return engine_->SaveWeights(0, weights);
  }
  core::Status ApplyProfile(std::size_t profile) override {
    return engine_->ApplyProfile(0, profile);
  }
  core::Status SetEcMode(int mode) override { return engine_->SetEcMode(0, mode); }
  // The engine takes an Apply as the window sends it, one change after another.
  core::Status Apply(const ApplyInput& input) override {
    // Five changes run in a fixed order: curve, weights, ec mode, fan stop, then profile. The
    // first refused change stops the loop and its Status is returned, so the later changes are
    // never tried.
    for (const std::function<core::Status()>& step :
         std::initializer_list<std::function<core::Status()>>{
             [&] { return engine_->SaveUserCurve(0, input.userCurve); },
             [&] { return engine_->SaveWeights(0, input.weights); },
             [&] { return engine_->SetEcMode(0, input.ecMode); },
             [&] { return engine_->SetEcFanStop(0, input.ecFanStop); },
             [&] { return engine_->ApplyProfile(0, input.profile); }})
      if (core::Status done = step(); !done) return done;
    return core::Done{};
  }
  StoredSettings Stored() override {
    // Reads control 0's state and copies its fields in StoredSettings order.
    const fancontrol::ControlState control = engine_->Control(0).Value();
    return {control.displayName,   control.userCurve, control.weights,
            control.activeProfile, control.ecMode,    control.ecFanStop};
  }
  void Restart() override { engine_ = std::make_unique<fancontrol::FanControlEngine>(file_); }

 private:
  fs::path file_;
  std::unique_ptr<fancontrol::FanControlEngine> engine_;
};

// Drives a kelvaned::SettingsStore for one control. BySensor turns weights into per-sensor maps,
// and Stored turns them back into slots.
class DaemonSubject : public Subject {
 public:
  explicit DaemonSubject(fs::path file) : file_(std::move(file)) {
    // Sensor names follow the slots: slot 0 is "chip-isa-0290/temp1", slot 1 is
    // "chip-isa-0290/temp2", and so on for kTemperatureSources slots.
    for (std::size_t slot = 0; slot < fancontrol::kTemperatureSources; ++slot)
      sensors_.push_back("chip-isa-0290/temp" + std::to_string(slot + 1));
    Restart();
  }
  core::Status SetDisplayName(std::string name) override {
    return service_->SetDisplayName(kIdentity, std::move(name));
  }
  core::Status SaveUserCurve(FanCurve curve) override {
    return service_->SaveUserCurve(kIdentity, std::move(curve));
  }
  core::Status SaveWeights(const ThermalWeights& weights) override {
    return service_->SaveWeights(kIdentity, BySensor(weights));
  }
  core::Status ApplyProfile(std::size_t profile) override {
    return service_->ApplyProfile(kIdentity, profile);
  }
  core::Status SetEcMode(int mode) override { return service_->SetEcMode(kIdentity, mode); }
  // The daemon takes it in one call.
  core::Status Apply(const ApplyInput& input) override {
    // The daemon gets the profile and all its settings in one call rather than in steps.
    return service_->ApplyProfile(
        kIdentity, input.profile,
        {input.userCurve, BySensor(input.weights), input.ecMode, input.ecFanStop});
  }
  StoredSettings Stored() override {
    const kelvaned::ControlSettings settings = service_->Settings(kIdentity);
    // Turns the per-sensor map back into slots in the store's WeightSlots order; a slot whose
    // sensor has no entry stays 0.
    const std::vector<std::string> slots = service_->WeightSlots();
    StoredSettings stored{settings.displayName,   settings.userCurve, {},
                          settings.activeProfile, settings.ecMode,    settings.ecFanStop};
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
      auto weight = settings.weights.find(slots[slot]);
      if (weight != settings.weights.end()) stored.weights[slot] = weight->second;
    }
    return stored;
  }
  // A new SettingsStore on the same file, whose single control follows sensors_[0] like the
  // engine's control 0.
  void Restart() override {
    // The engine's first control, as the daemon would find it, following the first sensor.
    service_ = std::make_unique<kelvaned::SettingsStore>(
        file_, std::vector<kelvaned::ControlDefaults>{{kIdentity, "CPU Fan", 51, sensors_[0]}},
        sensors_);
  }

 private:
  // Slot i's weight goes to sensors_[i]; every slot gets an entry, zero weights included.
  core::fan::SensorWeights BySensor(const ThermalWeights& weights) const {
    core::fan::SensorWeights bySensor;
    for (std::size_t slot = 0; slot < weights.size(); ++slot)
      bySensor[sensors_[slot]] = weights[slot];
    return bySensor;
  }

  // The control's identity on the daemon side; the engine side addresses the same control as 0.
  static constexpr const char* kIdentity = "chip-isa-0290/pwm1";
  fs::path file_;
  std::vector<std::string> sensors_;
  std::unique_ptr<kelvaned::SettingsStore> service_;
};

// A case is accepted exactly when stored is set; both services must then end with the defaults
// changed as stored says.
struct Case {
  const char* what;
  std::function<core::Status(Subject&)> change;
  // How the stored settings change; none when the input is refused.
  std::function<void(StoredSettings&)> stored;
};

// Builds a slot array from (slot, percent) pairs; slots not named stay 0, so Weights({}) is all
// zero.
ThermalWeights Weights(std::initializer_list<std::pair<std::size_t, unsigned>> slots) {
  ThermalWeights weights{};
  for (const auto& [slot, percent] : slots) weights[slot] = percent;
  return weights;
}

// Each case runs on both services from fresh state files; for refused cases, both services must
// refuse with the same reason and store nothing.
const Case kCases[] = {
    // Display names.
    {"a plain name", [](Subject& s) { return s.SetDisplayName("Radiator top"); },
     [](StoredSettings& s) { s.displayName = "Radiator top"; }},
    {"a 256-byte name", [](Subject& s) { return s.SetDisplayName(std::string(256, 'x')); },
     [](StoredSettings& s) { s.displayName = std::string(256, 'x'); }},
    {"a UTF-8 name", [](Subject& s) { return s.SetDisplayName("Lüfter \xe2\x84\x96 2"); },
     [](StoredSettings& s) { s.displayName = "Lüfter \xe2\x84\x96 2"; }},
    {"an empty name", [](Subject& s) { return s.SetDisplayName(""); },
     [](StoredSettings& s) { s.displayName = ""; }},
    {"a 257-byte name", [](Subject& s) { return s.SetDisplayName(std::string(257, 'x')); },
     nullptr},
    {"a name with control characters",
     [](Subject& s) { return s.SetDisplayName("Top\nfan\t\x1b[31m\x7f\""); },
     [](StoredSettings& s) { s.displayName = "Top\nfan\t\x1b[31m\x7f\""; }},
    // User curves.
    {"an unnormalised curve",
     [](Subject& s) {
       // Saved curves are normalised rather than refused: this one is stored sorted by
       // temperature.
       return s.SaveUserCurve({{60, 200}, {30, 60}, {45, 100}});
     },
     [](StoredSettings& s) {
       s.userCurve = {{30, 60}, {45, 100}, {60, 200}};
     }},
    {"a curve whose duty falls",
     [](Subject& s) {
       return s.SaveUserCurve({{30, 200}, {45, 100}, {60, 150}, {80, 255}});
     },
     [](StoredSettings& s) {
       // A duty below an earlier one is raised to it: 100 and 150 both become 200.
       s.userCurve = {{30, 200}, {45, 200}, {60, 200}, {80, 255}};
     }},
    {"points sharing a temperature",
     [](Subject& s) {
       return s.SaveUserCurve({{40, 100}, {40, 150}, {40, 200}});
     },
     [](StoredSettings& s) {
       // Equal temperatures are pushed apart by one degree each: 40, 41, 42.
       s.userCurve = {{40, 100}, {41, 150}, {42, 200}};
     }},
    {"a stop point",
     [](Subject& s) {
       return s.SaveUserCurve({{40, 0}, {40, 100}, {60, 150}});
     },
     [](StoredSettings& s) {
       // A first point with duty 0 may share its temperature with the next point, and the curve is
       // kept as given.
       s.userCurve = {{40, 0}, {40, 100}, {60, 150}};
     }},
    {"a curve at the top of the range",
     [](Subject& s) {
       return s.SaveUserCurve({{150, 255}, {150, 255}, {150, 255}});
     },
     [](StoredSettings& s) {
       // At the 150 limit the points are spread downwards instead: 148, 149, 150.
       s.userCurve = {{148, 255}, {149, 255}, {150, 255}};
     }},
    {"a curve of no points", [](Subject& s) { return s.SaveUserCurve({}); }, nullptr},
    {"a curve of 2 points",
     [](Subject& s) {
       // Two points are too few and five too many; the accepted cases have three or four.
       return s.SaveUserCurve({{30, 60}, {45, 100}});
     },
     nullptr},
    {"a curve of 5 points",
     [](Subject& s) {
       return s.SaveUserCurve({{30, 60}, {40, 80}, {50, 100}, {60, 120}, {70, 140}});
     },
     nullptr},
    {"a temperature above 150",
     [](Subject& s) {
       // Temperatures outside 0 to 150 and duties outside 0 to 255 are refused here rather than
       // clamped.
       return s.SaveUserCurve({{30, 60}, {45, 100}, {151, 200}});
     },
     nullptr},
    {"a temperature below 0",
     [](Subject& s) {
       return s.SaveUserCurve({{-1, 60}, {45, 100}, {60, 200}});
     },
     nullptr},
    {"a duty above 255",
     [](Subject& s) {
       return s.SaveUserCurve({{30, 60}, {45, 100}, {60, 256}});
     },
     nullptr},
    {"a negative duty",
     [](Subject& s) {
       return s.SaveUserCurve({{30, -1}, {45, 100}, {60, 200}});
     },
     nullptr},
    // Weights.
    {"weights over two sensors",
     [](Subject& s) {
       // Any slot may carry a weight; here slots 0 and 11 do, and the rest stay 0.
       return s.SaveWeights(Weights({{0, 40}, {11, 100}}));
     },
     [](StoredSettings& s) {
       s.weights = Weights({{0, 40}, {11, 100}});
     }},
    {"all weights 0", [](Subject& s) { return s.SaveWeights(Weights({})); }, nullptr},
    {"a weight over 100",
     [](Subject& s) {
       // A weight over 100 is refused, as are all-zero weights in the case above.
       return s.SaveWeights(Weights({{0, 50}, {3, 101}}));
     },
     nullptr},
    // Profiles, ec mode and fan stop.
    {"the user's profile", [](Subject& s) { return s.ApplyProfile(4); },
     [](StoredSettings& s) { s.activeProfile = 4; }},
    {"full speed", [](Subject& s) { return s.ApplyProfile(0); },
     [](StoredSettings& s) { s.activeProfile = 0; }},
    {"profile 5", [](Subject& s) { return s.ApplyProfile(5); }, nullptr},
    {"ec mode 1", [](Subject& s) { return s.SetEcMode(1); },
     [](StoredSettings& s) { s.ecMode = 1; }},
    {"ec mode 2", [](Subject& s) { return s.SetEcMode(2); }, nullptr},
    {"ec mode -1", [](Subject& s) { return s.SetEcMode(-1); }, nullptr},
    // A whole Apply: the daemon's one call stores what the engine's steps do.
    {"an apply of the user's curve",
     [](Subject& s) {
       // Curve, weights (slot 1 at 100), ec mode 1 and fan stop on, with profile 4; the curve is
       // stored normalised, as in the single save.
       return s.Apply({4, {{60, 200}, {30, 60}, {45, 100}}, Weights({{1, 100}}), 1, true});
     },
     [](StoredSettings& s) {
       s.userCurve = {{30, 60}, {45, 100}, {60, 200}};
       s.weights = Weights({{1, 100}});
       s.activeProfile = 4;
       s.ecMode = 1;
       s.ecFanStop = true;
     }},
    {"an apply with a curve of 2 points",
     [](Subject& s) {
       // The engine refuses at its first step, the curve, so nothing after it is saved; the
       // daemon's one call must refuse the whole Apply in the same way.
       return s.Apply({4, {{30, 60}, {45, 100}}, Weights({{1, 100}}), 1, true});
     },
     nullptr},
};

class ServiceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named by process id, so runs at the same time keep separate folders.
    folder_ = fs::temp_directory_path() / ("kelvane-service-rules-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(ServiceRulesTest, BothServicesAcceptRefuseAndStoreAlike) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no state files, so both services load their defaults.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    EngineSubject engine(folder_ / "fancontrol.state");
    DaemonSubject daemon(folder_ / "kelvaned.state");
    const StoredSettings before = engine.Stored();
    // Both services must start equal, or no later comparison would say anything about the change.
    ASSERT_EQ(daemon.Stored(), before) << "the two services start from different defaults";

    const core::Status byEngine = c.change(engine);
    const core::Status byDaemon = c.change(daemon);
    // Accepted exactly when the case lists a stored change.
    EXPECT_EQ(byEngine.HasValue(), c.stored != nullptr);
    EXPECT_EQ(byDaemon.HasValue(), c.stored != nullptr);
    // When both refuse, the reason must be non-empty and the same text from each.
    if (!byEngine && !byDaemon) {
      EXPECT_FALSE(byEngine.Error().empty());
      EXPECT_EQ(byEngine.Error(), byDaemon.Error());
    }
    // The expected state is the defaults with the case's change applied; a refused case expects
    // the defaults unchanged.
    StoredSettings expected = before;
    if (c.stored) c.stored(expected);
    EXPECT_EQ(engine.Stored(), expected);
    EXPECT_EQ(daemon.Stored(), expected);
    // What was saved reads back the same from each service's own file.
    engine.Restart();
    // Each Restart rebuilds its service from the file it saved, so what was stored must survive a
    // reload.
    daemon.Restart();
    EXPECT_EQ(engine.Stored(), expected) << "engine after a restart";
    EXPECT_EQ(daemon.Stored(), expected) << "daemon after a restart";
  }
}

}  // namespace
