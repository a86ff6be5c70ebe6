#pragma once
// The daemon's log: one line on stderr per change of state, never one per tick (systemd's
// journal takes stderr as it is).

#include <cstdio>
#include <string>

namespace kelvaned {

inline void Log(const std::string& line) { std::fprintf(stderr, "kelvaned: %s\n", line.c_str()); }

}  // namespace kelvaned
