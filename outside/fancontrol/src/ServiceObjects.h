#pragma once
// The service's object model as the program reaches it by member name:
//   FanControlManager: ConstraintType, Availability (0 changes allowed, 1 the service is not
//                      running, 2 not allowed to change fans), Controls
//   Controls: Count, Item(i)                     -> Control
//   Control: Name, DisplayName, Role (0 CPU fan, 1 chassis fan, 2 other), Profiles,
//            ThermalWeights, MinimalDuty, StartupProfileIndex, CalculatedDuty(t), EcMode,
//            EcFanStop, NormalizeFanCurve(curve), ApplyIndex(p)
//   Profiles: Count, Item(p), SaveUserProfile(curve)
//   Profile: Name, FanCurve                      -> a copy the caller may edit
//   FanCurve: Count, Item(i), AddPoint(t, s)     Point: Temperature, Speed
//   ThermalWeights: Count, Item(j) (read/write), Save
// Objects only reach the backend (the in-process engine or the daemon's client); edits of a curve
// or of the weights stay in the object until SaveUserProfile or Save hands them over.

#include "outside/fancontrol/engine/FanControlBackend.h"

#include "core/automation/AutomationDispatch.h"

#include <memory>

namespace fancontrol {

std::unique_ptr<core::IDispatchObject> MakeManagerObject(std::shared_ptr<FanControlBackend> engine);

}  // namespace fancontrol
