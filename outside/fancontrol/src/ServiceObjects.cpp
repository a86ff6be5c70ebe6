/*
 * Builds the automation object tree over a shared FanControlBackend, from the manager down through
 * Controls, Control and Profiles to curves, points and weights. Most objects hold only the backend
 * and a control index and ask the backend again on every read, so a kept object shows current
 * settings. Curve and weights objects instead own a copy taken when they were made. Edits change
 * only that copy until SaveUserProfile or Save passes it to the backend. Range checks throw
 * Refusal, which MemberDispatch answers as a failure.
 */
#include "ServiceObjects.h"

#include "MemberDispatch.h"

#include "core/support/TextConversion.h"

namespace fancontrol {
namespace {

using core::Variant;
using core::VariantArgs;
using EnginePtr = std::shared_ptr<FanControlBackend>;

// The convex-curve rule of the program's curve editor is on.
constexpr int kConstraintType = 1;

// The 64-bit value is checked before it is narrowed. For example, 5000000000 is refused and shown
// as itself instead of wrapping to an int that might fall in range.
int IntegerIn(const Variant& value, const char* what, int lowest, int highest) {
  std::int64_t number = value.ToInt64();
  if (number < lowest || number > highest)
    throw Refusal(std::string(what) + " " + std::to_string(number) + " out of range (" +
                  std::to_string(lowest) + ".." + std::to_string(highest) + ")");
  return static_cast<int>(number);
}

class PointObject : public MemberDispatch {
 public:
  // Shares the curve with the CurveObject that made it, so setting Temperature or Speed edits that
  // curve's copy directly.
  PointObject(std::shared_ptr<FanCurve> curve, std::size_t index)
      : curve_(std::move(curve)), index_(index) {
    AddProperty(
        "Temperature", 0, [this](const VariantArgs&) { return Variant(Point().temperature); },
        [this](const VariantArgs&, const Variant& value) {
          Point().temperature =
              IntegerIn(value, "temperature", kLowestTemperature, kHighestTemperature);
        });
    AddProperty(
        "Speed", 0, [this](const VariantArgs&) { return Variant(Point().speed); },
        [this](const VariantArgs&, const Variant& value) {
          Point().speed = IntegerIn(value, "speed", 0, kHighestSpeed);
        });
  }

 private:
  CurvePoint& Point() { return (*curve_)[index_]; }  // curves only grow, so the index stays valid

  std::shared_ptr<FanCurve> curve_;
  std::size_t index_;
};

class CurveObject : public MemberDispatch {
 public:
  explicit CurveObject(FanCurve points) : points_(std::make_shared<FanCurve>(std::move(points))) {
    AddProperty("Count", 0, [this](const VariantArgs&) { return Variant(points_->size()); });
    // Every Item read makes a new PointObject over the same points_, so two point objects for one
    // index edit the same point.
    AddProperty("Item", 1, [this](const VariantArgs& args) {
      return Variant(
          std::make_shared<PointObject>(points_, IndexArgument(args[0], points_->size())));
    });
    AddMethod("AddPoint", 2, [this](const VariantArgs& args) {
      // A full curve is refused before the arguments are checked. A new point is appended at the
      // end as given, without reordering.
      if (points_->size() >= kMostPoints) throw Refusal("a fan curve holds at most 4 points");
      int temperature = IntegerIn(args[0], "temperature", kLowestTemperature, kHighestTemperature);
      int speed = IntegerIn(args[1], "speed", 0, kHighestSpeed);
      points_->push_back({temperature, speed});
      return Variant();
    });
  }

  FanCurve& Points() { return *points_; }

  // The curve object behind an argument; only curves of this service are accepted.
  static CurveObject& From(const Variant& argument) {
    // A null object, or any dispatch object that is not a CurveObject (a PointObject, say), fails
    // the dynamic_cast and is refused.
    auto* curve = dynamic_cast<CurveObject*>(argument.ToObject().get());
    if (curve == nullptr) throw Refusal("the argument is not a fan curve of this service");
    return *curve;
  }

 private:
  std::shared_ptr<FanCurve> points_;
};

class ProfileObject : public MemberDispatch {
 public:
  ProfileObject(EnginePtr engine, std::size_t control, std::size_t profile) {
    // profile was already checked against kProfileCount by Profiles.Item before this object was
    // made.
    AddProperty("Name", 0, [profile](const VariantArgs&) {
      return Variant(core::Utf8ToUtf16(kProfileNames[profile]));
    });
    // Each read of FanCurve fetches the backend's curve again into a new CurveObject. Edits to one
    // copy are not seen in another, or by the backend, until SaveUserProfile.
    AddProperty("FanCurve", 0, [engine, control, profile](const VariantArgs&) {
      return Variant(
          std::make_shared<CurveObject>(Require(engine->ProfileCurve(control, profile))));
    });
  }
};

class ProfilesObject : public MemberDispatch {
 public:
  ProfilesObject(EnginePtr engine, std::size_t control) {
    AddProperty("Count", 0, [](const VariantArgs&) { return Variant(kProfileCount); });
    AddProperty("Item", 1, [engine, control](const VariantArgs& args) {
      return Variant(
          std::make_shared<ProfileObject>(engine, control, IndexArgument(args[0], kProfileCount)));
    });
    AddMethod("SaveUserProfile", 1, [engine, control](const VariantArgs& args) {
      // The curve's points are handed over as they stand; whether they are acceptable is for the
      // backend's SaveUserCurve to decide. A failed status becomes a Refusal.
      Require(engine->SaveUserCurve(control, CurveObject::From(args[0]).Points()));
      return Variant();
    });
  }
};

class WeightsObject : public MemberDispatch {
 public:
  // The weights are copied when Control.ThermalWeights is read. Writes to Item change only this
  // copy until Save sends the whole set.
  WeightsObject(EnginePtr engine, std::size_t control, const ThermalWeights& weights)
      : weights_(weights) {
    AddProperty("Count", 0, [](const VariantArgs&) { return Variant(kTemperatureSources); });
    AddProperty(
        "Item", 1,
        [this](const VariantArgs& args) {
          return Variant(weights_[IndexArgument(args[0], kTemperatureSources)]);
        },
        [this](const VariantArgs& args, const Variant& value) {
          std::size_t source = IndexArgument(args[0], kTemperatureSources);
          // Both the source index and the weight range are checked before anything is stored. A
          // refused write leaves the copy unchanged.
          weights_[source] = static_cast<unsigned>(IntegerIn(value, "weight", 0, kHighestWeight));
        });
    AddMethod("Save", 0, [this, engine, control](const VariantArgs&) {
      Require(engine->SaveWeights(control, weights_));
      return Variant();
    });
  }

 private:
  ThermalWeights weights_;
};

class ControlObject : public MemberDispatch {
 public:
  ControlObject(EnginePtr engine, std::size_t control) {
    // state asks the backend again each time it is called. Reading Name and then EcMode costs two
    // Control calls, and the two may come from different settings.
    auto state = [engine, control] { return Require(engine->Control(control)); };
    AddProperty("Name", 0,
                [state](const VariantArgs&) { return Variant(core::Utf8ToUtf16(state().name)); });
    AddProperty(
        "DisplayName", 0,
        [state](const VariantArgs&) { return Variant(core::Utf8ToUtf16(state().displayName)); },
        [engine, control](const VariantArgs&, const Variant& value) {
          Require(engine->SetDisplayName(control, core::Utf16ToUtf8(value.ToString())));
        });
    AddProperty("Profiles", 0, [engine, control](const VariantArgs&) {
      return Variant(std::make_shared<ProfilesObject>(engine, control));
    });
    AddProperty("ThermalWeights", 0, [engine, control, state](const VariantArgs&) {
      return Variant(std::make_shared<WeightsObject>(engine, control, state().weights));
    });
    AddProperty("Role", 0, [engine, control](const VariantArgs&) {
      return Variant(static_cast<int>(Require(engine->Role(control))));
    });
    AddProperty("MinimalDuty", 0,
                [state](const VariantArgs&) { return Variant(state().minimalDuty); });
    AddProperty("StartupProfileIndex", 0, [state](const VariantArgs&) {
      return Variant(static_cast<int>(state().activeProfile));
    });
    AddProperty("CalculatedDuty", 1, [engine, control](const VariantArgs& args) {
      // The temperature goes to the backend unchecked; any range rule is CalculatedDuty's.
      return Variant(Require(engine->CalculatedDuty(control, args[0].ToInt())));
    });
    AddProperty(
        "EcMode", 0, [state](const VariantArgs&) { return Variant(state().ecMode); },
        [engine, control](const VariantArgs&, const Variant& value) {
          // The mode is not range-checked here; the backend's status decides, and a failure
          // becomes a Refusal.
          Require(engine->SetEcMode(control, value.ToInt()));
        });
    AddProperty(
        "EcFanStop", 0, [state](const VariantArgs&) { return Variant(state().ecFanStop); },
        [engine, control](const VariantArgs&, const Variant& value) {
          Require(engine->SetEcFanStop(control, value.ToBool()));
        });
    // Rewrites the caller's curve object in place and never reaches the backend, so it captures
    // nothing.
    AddMethod("NormalizeFanCurve", 1, [](const VariantArgs& args) {
      FanCurve& points = CurveObject::From(args[0]).Points();
      points = NormalizeCurve(points);
      return Variant();
    });
    AddMethod("ApplyIndex", 1, [engine, control](const VariantArgs& args) {
      // The profile index is checked against kProfileCount; the backend does the rest.
      Require(engine->ApplyProfile(control, IndexArgument(args[0], kProfileCount)));
      return Variant();
    });
  }
};

class ControlsObject : public MemberDispatch {
 public:
  explicit ControlsObject(EnginePtr engine) {
    AddProperty("Count", 0,
                [engine](const VariantArgs&) { return Variant(engine->ControlCount()); });
    // The index is checked against ControlCount at the moment Item is read. The ControlObject
    // keeps that index afterwards without checking it again.
    AddProperty("Item", 1, [engine](const VariantArgs& args) {
      return Variant(
          std::make_shared<ControlObject>(engine, IndexArgument(args[0], engine->ControlCount())));
    });
  }
};

class ManagerObject : public MemberDispatch {
 public:
  explicit ManagerObject(EnginePtr engine) {
    AddProperty("ConstraintType", 0, [](const VariantArgs&) { return Variant(kConstraintType); });
    AddProperty("Availability", 0, [engine](const VariantArgs&) {
      return Variant(static_cast<int>(engine->CurrentAvailability()));
    });
    AddProperty("Daemon", 0,
                [engine](const VariantArgs&) { return Variant(engine->AnsweredByDaemon()); });
    AddProperty("Controls", 0, [engine](const VariantArgs&) {
      return Variant(std::make_shared<ControlsObject>(engine));
    });
  }
};

}  // namespace

// The caller owns the manager, while every object below it shares the backend through engine.
std::unique_ptr<core::IDispatchObject> MakeManagerObject(
    std::shared_ptr<FanControlBackend> engine) {
  return std::make_unique<ManagerObject>(std::move(engine));
}

}  // namespace fancontrol
