/*
 * Maps each role to its two display strings: a short title name and a one-sentence note for the
 * information panel. Both switches cover all ten enumerators; each returned view points at a
 * string literal, so it stays valid for the whole run.
 */
#include "SensorRole.h"

namespace sensorroles {

std::string_view RoleName(SensorRole role) {
  switch (role) {
    case SensorRole::Cpu:
      return "CPU";
    case SensorRole::Motherboard:
      return "Motherboard";
    case SensorRole::Vrm:
      return "VRM";
    case SensorRole::Chipset:
      return "Chipset";
    case SensorRole::Memory:
      return "Memory";
    case SensorRole::Pcie:
      return "PCIe";
    case SensorRole::M2:
      return "M.2";
    case SensorRole::CpuFan:
      return "CPU fan";
    case SensorRole::ChassisFan:
      return "Chassis fan";
    case SensorRole::Pump:
      return "Pump";
  }
  // Reached only by a value outside the named enumerators (a cast integer), which gets an empty
  // name.
  return {};
}

std::string_view RoleNote(SensorRole role) {
  switch (role) {
    case SensorRole::Cpu:
      return "The processor's temperature, as its own sensor or the socket's reports it.";
    case SensorRole::Motherboard:
      return "The board's temperature, measured by the monitoring chip on the board.";
    case SensorRole::Vrm:
      return "The voltage regulators that feed the processor.";
    case SensorRole::Chipset:
      return "The chipset, the controller hub beside the processor.";
    case SensorRole::Memory:
      return "The memory modules, measured on the modules themselves.";
    case SensorRole::Pcie:
      return "The graphics card in the PCIe slot, measured on its chip.";
    case SensorRole::M2:
      return "The M.2 drive, as the drive itself reports it.";
    case SensorRole::CpuFan:
      return "The fan on the processor's cooler.";
    case SensorRole::ChassisFan:
      return "A fan of the case.";
    case SensorRole::Pump:
      return "The pump of a liquid cooler.";
  }
  // As in RoleName, a value outside the enumerators gets an empty note.
  return {};
}

}  // namespace sensorroles
