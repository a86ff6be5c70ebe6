#pragma once
// Names a user can tell apart: a name that two or more sensors of one kind share gets its
// chip's short name ("Composite · nvme0"). A chip's short name is its libsensors prefix and its
// number among the chips with that prefix, in the order of their full names (nvme-pci-0100 →
// nvme0, nvme-pci-0200 → nvme1; nct6798-isa-0290 → nct6798-0, with a dash where the prefix
// ends in a digit).

#include "SensorReading.h"

#include <array>
#include <string>
#include <vector>

namespace quillmon {

// The chip part of a sensor key ("nvme-pci-0100/temp1" → "nvme-pci-0100").
std::string ChipOf(const std::string& key);

// Gives the shared names of each kind their chip's short name. The label part is cut so the
// whole still fits 31 bytes without splitting a UTF-8 sequence; the chip part is never cut.
// `sensors` is indexed by KindSlot.
void MakeNamesDistinct(std::array<std::vector<SensorReading>, 3>& sensors);

}  // namespace quillmon
