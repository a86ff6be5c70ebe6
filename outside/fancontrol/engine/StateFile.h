#pragma once
// The text form of the service's state file:
//   fancontrol-state 1
//   control <index> display "<name>" profile <0..4> ecmode <0|1> fanstop <0|1>
//   curve <index> <temperature> <duty> ...          (3 or 4 points)
//   weights <index> <percent> ...                   (one per temperature source)
//   end
// Controls not listed keep their defaults; the closing "end" tells a whole file from a cut one.

#include "core/support/Expected.h"
#include "ServiceState.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fancontrol {

std::string FormatState(const ServiceState& state);

// What a state file holds, read as far as it can be.
struct StateReading {
  ServiceState state;                // on top of DefaultState()
  std::vector<std::string> skipped;  // "line N: fault" for each line left out
  std::vector<std::string> notes;    // "line N: ..." for what was mended (an unsorted curve)
};

// Reads the text line by line: a line with a fault is skipped and named, and every other
// setting is kept. Only a text that is not a state file at all, or is cut short, fails.
core::Expected<StateReading> ReadState(std::string_view text);

// Changes the state file as another program may be changing it too: under the file's lock it
// re-reads what the file holds now (a damaged file is kept as a numbered ".corrupt" copy first,
// its good lines kept), applies change and writes the result atomically. A refusal from change,
// or a file that cannot be read or written, leaves the file as it was. Gives back the state
// now stored.
using StateChange = std::function<std::optional<std::string>(ServiceState&)>;
core::Expected<ServiceState> UpdateStateFile(const std::filesystem::path& file,
                                             const StateChange& change);

// As ReadState, but any skipped line is a failure naming the line and the fault.
core::Expected<ServiceState> ParseState(std::string_view text);

}  // namespace fancontrol
