// Presence check for one firmware item.
#pragma once

#include <cstdint>

// Whether group (id >> 24) has an item whose description starts with exactly this id. False
// when the group cannot be read.
bool FindBiosItem(std::uint32_t id);
