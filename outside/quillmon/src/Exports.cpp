// The C interface. Every call is serialised by one lock, so callers on several threads are safe.

#include "Environment.h"
#include "DaemonSource.h"
#include "Monitor.h"
#include "OrderedSource.h"
#include "SensorsSource.h"
#include "Simulator.h"
#include "quillmon/quillmon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace quillmon {
namespace {

// No daemon and no chips: empty lists rather than made-up readings.
class NoSensors : public SensorSource {
 public:
  // Every kind reads empty, so Count is zero and the caller's tables stay empty.
  std::vector<SensorReading> Read(SensorKind) override { return {}; }
};

std::unique_ptr<SensorSource> ChipsOrNothing() {
  // Found chips are wrapped in an OrderedSource given the order file's path, which is empty when
  // there is no state folder.
  if (std::unique_ptr<SensorSource> sensors = SensorsSource::Open())
    return std::make_unique<OrderedSource>(std::move(sensors), OrderFileFromEnvironment());
  std::fprintf(stderr, "quillmon: no fan control daemon and no sensor chip found; no readings\n");
  return std::make_unique<NoSensors>();
}

std::unique_ptr<SensorSource> OpenSource() {
  // An explicit choice is followed even when it finds nothing. A daemon that does not answer shows
  // as failed readings rather than falling back to the chips.
  switch (SourceFromEnvironment()) {
    case SourceChoice::Simulator:
      return std::make_unique<Simulator>(DemoBoardFor(BoardName()));
    case SourceChoice::Daemon:
      return std::make_unique<DaemonSource>(std::make_unique<DaemonClient>());
    case SourceChoice::Sensors:
      return ChipsOrNothing();
    case SourceChoice::Automatic:
      break;
  }
  // Automatic prefers a running daemon, then libsensors chips, then no sensors at all.
  auto client = std::make_unique<DaemonClient>();
  if (client->DaemonRuns()) return std::make_unique<DaemonSource>(std::move(client));
  return ChipsOrNothing();
}

// The Monitor is built inside the static, so the source is opened and the state file loaded on the
// first call to any export, not when the library loads.
struct Library {
  std::mutex lock;
  Monitor monitor{OpenSource(), StateFileFromEnvironment()};
};

Library& TheLibrary() {
  // A function-local static is initialised once, and C++ makes that first initialisation
  // thread-safe.
  static Library library;
  return library;
}

}  // namespace
}  // namespace quillmon

using namespace quillmon;

extern "C" int32_t HM_GetData(int32_t kind, QuillmonProbeRecord* table) {
  std::optional<SensorKind> sensorKind = KindFromNumber(kind);
  if (!sensorKind) return QUILLMON_ERROR_KIND;
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // A null table asks for the count so the caller can size its table. A given table must hold at
  // least that many records, since Fill writes one per sensor.
  if (table == nullptr) return library.monitor.Count(*sensorKind);
  return library.monitor.Fill(*sensorKind, table);
}

extern "C" int32_t HM_SetData(int32_t kind, const QuillmonProbeRecord* table) {
  std::optional<SensorKind> sensorKind = KindFromNumber(kind);
  if (!sensorKind) return QUILLMON_ERROR_KIND;
  if (table == nullptr) return QUILLMON_ERROR_NULL_TABLE;
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Take reads as many records as Count gave. A failed save is reported on stderr and turned into
  // the state-file error code.
  auto taken = library.monitor.Take(*sensorKind, table);
  if (!taken) {
    std::fprintf(stderr, "quillmon: %s\n", taken.Error().c_str());
    return QUILLMON_ERROR_STATE_FILE;
  }
  return taken.Value();
}

extern "C" int32_t HM_GetIdentity(int32_t kind, int32_t index, char* text, int32_t size) {
  std::optional<SensorKind> sensorKind = KindFromNumber(kind);
  if (!sensorKind) return QUILLMON_ERROR_KIND;
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  std::optional<std::string> identity = library.monitor.Identity(*sensorKind, index);
  if (!identity) return QUILLMON_ERROR_INDEX;
  // The full length is returned even when text is null or too small, so a caller can ask for the
  // size first. With size 5 and a 10-byte key, 4 bytes and a null are copied and 10 is returned.
  if (text != nullptr && size > 0) {
    const std::size_t copied = std::min(identity->size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(text, identity->data(), copied);
    text[copied] = '\0';
  }
  return static_cast<int32_t>(identity->size());
}

extern "C" int32_t HM_IsSimulated(void) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  return library.monitor.Simulated() ? 1 : 0;
}

extern "C" int32_t HM_SetDefault(void) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Clears every saved override in the shared file, not just this caller's.
  core::Status saved = library.monitor.RestoreDefaults();
  if (!saved) {
    std::fprintf(stderr, "quillmon: %s\n", saved.Error().c_str());
    return QUILLMON_ERROR_STATE_FILE;
  }
  return 0;
}
