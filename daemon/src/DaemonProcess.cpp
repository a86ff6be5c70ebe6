/*
 * Runs the daemon from start to exit. Options come from the configuration file and then the
 * command line. The run lock is taken, whatever an unfinished earlier run left is given back, and
 * the backend is opened and wrapped so sensors keep a stable order. An sd-event loop then drives
 * everything: a monotonic timer calls OnTick, which advances the OutputDriver and feeds the bus,
 * timeline, history and metrics in turn, while stop signals and bus loss end the loop through
 * GiveBackAndQuit. Running is the state those callbacks share, and the lock is marked finished
 * only when no ownership record remains.
 */
#include "DaemonProcess.h"

#include "BusSession.h"
#include "core/support/AtomicFile.h"
#include "DaemonHistory.h"
#include "DaemonOptions.h"
#include "EmergencyGiveBack.h"
#include "outside/fancontrol/engine/Environment.h"
#include "OutputDriver.h"
#include "HwmonBackend.h"
#include "Log.h"
#include "core/bus/BusHandles.h"
#include "MetricsFile.h"
#include "MetricsText.h"
#include "OrderedBackend.h"
#include "OutputKeeper.h"
#include "RecordRestore.h"
#include "RunLock.h"
#include "SimulatedBoard.h"
#include "Timeline.h"

#include <systemd/sd-daemon.h>
#include <systemd/sd-event.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <time.h>

namespace kelvaned {
namespace {

// The limit passed to ReadWholeFile, 1 MiB; when reading fails for any reason the defaults stand
// and only a log line says so.
constexpr std::size_t kLargestConfig = 1 << 20;

// Milliseconds on a clock that wall-clock changes never move: 12 s and 345,678,901 ns give 12,345
// ms, with the remaining nanoseconds dropped.
std::chrono::milliseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Wall-clock seconds since the Unix epoch, given to the timeline beside the monotonic time.
std::uint64_t WallSeconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// What the loop's callbacks share through their userdata pointer; it lives on RunDaemon's stack
// for the whole loop. bus stays null until the bus session is open, and history stays null when
// history is disabled, which is why OnTick checks both.
struct Running {
  const DaemonOptions* options = nullptr;
  OutputDriver* controller = nullptr;
  Timeline* timeline = nullptr;
  BusSession* bus = nullptr;
  sd_event* loop = nullptr;
  int exitStatus = 0;
  MetricsFile metrics;
  DaemonHistory* history = nullptr;
};

// A failed give-back turns a clean status 0 into 1 but keeps any nonzero status already chosen;
// the status is stored for RunDaemon to return and also handed to sd_event_exit.
void GiveBackAndQuit(Running& running, int status) {
  if (!running.controller->GiveBackForExit()) status = status ? status : 1;
  running.exitStatus = status;
  sd_event_exit(running.loop, status);
}

// The controller ticks first so the bus, timeline, history and metrics all see this tick's
// results. Any exception gives every output back and ends the loop, and the timer is then not
// rearmed.
int OnTick(sd_event_source* source, uint64_t usec, void* userdata) {
  Running& running = *static_cast<Running*>(userdata);
  try {
    const std::chrono::milliseconds now = MonotonicNow();
    running.controller->Tick(now);
    if (running.bus) running.bus->EmitTick();
    running.timeline->AfterTick(*running.controller, now, WallSeconds());
    if (running.history) running.history->Record(*running.controller, now);
    if (running.metrics.Enabled())
      running.metrics.Write(FormatMetrics(*running.controller, running.timeline));
  } catch (const std::exception& fault) {
    Log(std::string("fatal: ") + fault.what() + "; giving every output back");
    running.timeline->Record("failsafe", "",
                             std::string("fatal: ") + fault.what() + "; every output given back");
    GiveBackAndQuit(running, 1);
    return 0;
  }
  // Rearmed from the scheduled time usec, not from now, so a slow tick does not push the later
  // ones back: a 1000 ms tick adds 1,000,000 microseconds.
  const uint64_t period = static_cast<uint64_t>(running.options->tick.count()) * 1000;
  sd_event_source_set_time(source, usec + period);
  return 0;
}

// SIGTERM, SIGINT and SIGHUP all end here with status 0, which becomes 1 only if giving back
// fails.
int OnStopSignal(sd_event_source*, const signalfd_siginfo* info, void* userdata) {
  Running& running = *static_cast<Running*>(userdata);
  Log(std::string("stopping on ") + sigabbrev_np(static_cast<int>(info->ssi_signo)) +
      ": giving every output back");
  GiveBackAndQuit(running, 0);
  return 0;
}

// Any backend name other than "sim" opens hwmon with the sensors configuration; a failure to open
// is logged and returned as null, and RunDaemon then exits with 1.
std::unique_ptr<Backend> MakeBackend(const DaemonOptions& options) {
  if (options.backend == "sim") return SimulatedBoard::ForThisBoard(options.simSpeed);
  auto backend = HwmonBackend::Open(options.sensorsConfig);
  if (!backend) {
    Log(backend.Error());
    return nullptr;
  }
  return std::move(backend.Value());
}

// `kelvaned --restore`: never while a daemon runs, which gives its outputs back itself.
int RestoreWithoutDaemon(const std::filesystem::path& runDir, const std::filesystem::path& record) {
  LockAttempt attempt = RunLock::Take(runDir);
  if (attempt.heldElsewhere) {
    Log(attempt.why + "; it gives its outputs back itself when it stops, so nothing is restored");
    return 1;
  }
  // Lacking the lock for another reason than a running daemon, the restore still goes ahead.
  if (!attempt.lock) Log(attempt.why + "; giving back without the lock");
  const RestoreOutcome outcome = RestoreRecord(record);
  // The lock is marked finished only when nothing stayed behind, yet outputs that did not come
  // back still exit 0; only a damaged record or a failed restore gives 1.
  const bool clean = !outcome.damaged && !outcome.failed && outcome.notBack.empty();
  if (clean && attempt.lock) attempt.lock->MarkFinished();
  return outcome.damaged || outcome.failed ? 1 : 0;
}

// Before anything is taken: what a run that did not finish left behind is given back, and the
// rest of what it left is handed to the new run's keeper.
EarlierRun GiveBackWhatAnEarlierRunLeft(const RunLock& lock, const std::filesystem::path& record) {
  std::error_code missing;
  // Existence decides only the log line: RestoreRecord runs either way.
  if (std::filesystem::exists(record, missing))
    Log("a previous run left " + record.string() + "; giving its outputs back first");
  RestoreOutcome outcome = RestoreRecord(record);
  EarlierRun earlier{std::move(outcome.notBack), ""};
  // The earlier run is untrusted when its record is damaged, or when no record was found yet the
  // lock shows a run that never finished; the outputs not given back go on to the controller in
  // both cases.
  if (outcome.damaged)
    earlier.untrustedBecause = "a damaged ownership record";
  else if (!outcome.found && lock.UnfinishedRun())
    earlier.untrustedBecause = "a run (pid " + std::to_string(*lock.UnfinishedRun()) +
                               ") that ended without giving its outputs back and left no record";
  return earlier;
}

}  // namespace

int RunDaemon(const std::vector<std::string>& arguments) {
  DaemonOptions options;
  // The path is found first so --config picks the file; the file's options are laid down before
  // ReadCommandLine, so the command line wins.
  options.config = ConfigPathFrom(arguments);
  std::error_code missing;
  // A missing file is no fault and leaves the defaults silently; an unreadable one is logged, and
  // each bad line is logged on its own.
  if (std::filesystem::exists(options.config, missing)) {
    auto text = core::ReadWholeFile(options.config, kLargestConfig);
    if (!text) Log(options.config.string() + ": " + text.Error() + "; using the defaults");
    for (const std::string& fault :
         text ? ReadConfiguration(text.Value(), options) : std::vector<std::string>{})
      Log(options.config.string() + ": " + fault + " (left at its default)");
  }
  // A bad command line ends with status 2 on stderr before any lock or output is touched.
  if (core::Status read = ReadCommandLine(arguments, options); !read) {
    std::fprintf(stderr, "kelvaned: %s\n", read.Error().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The in-process service's settings, where that service keeps them for this user.
  if (options.importState.empty()) options.importState = fancontrol::StateFileFromEnvironment();
  const std::filesystem::path record = options.runDir / "outputs.record";
  // Restore is decided before the lock below, since RestoreWithoutDaemon takes the lock itself.
  if (options.restore) return RestoreWithoutDaemon(options.runDir, record);

  // One daemon per machine, for the daemon's whole life.
  LockAttempt attempt = RunLock::Take(options.runDir);
  if (!attempt.lock) {
    Log(attempt.why + "; not starting");
    return 1;
  }
  // attempt owns the lock until RunDaemon returns, so this reference stays valid for the whole
  // run.
  RunLock& lock = *attempt.lock;
  // The earlier run's record and unfinished mark are read before this run marks itself running.
  EarlierRun earlier = GiveBackWhatAnEarlierRunLeft(lock, record);
  if (core::Status marked = lock.MarkRunning(); !marked) Log(marked.Error());
  emergency::InstallHandlers();

  std::unique_ptr<Backend> found = MakeBackend(options);
  if (!found) return 1;
  // One refresh before NamesOfNoOutput, so the backend's outputs are known when the configuration
  // is checked against them.
  found->Refresh(MonotonicNow());
  for (const std::string& fault : NamesOfNoOutput(options, found->Outputs()))
    Log(options.config.string() + ": " + fault);
  // Sensors keep the order they were first seen in, across restarts and re-enumerations.
  auto backend =
      std::make_unique<OrderedBackend>(std::move(found), options.stateDir / "sensors.order");
  OrderedBackend& ordered = *backend;
  OutputDriver controller(options, std::move(backend));
  controller.InheritEarlierRun(std::move(earlier));
  // The lambda holds controller by reference; both live until RunDaemon returns.
  ordered.KeepReferred(
      [&controller](const std::string& sensor) { return controller.Service().RefersTo(sensor); });
  Log(std::string("running on the ") + controller.Hardware().Name() + " backend with " +
      std::to_string(controller.Service().Controls().size()) + " controls, " +
      std::to_string(controller.Hardware().Sensors().size()) + " sensors, tick " +
      std::to_string(options.tick.count()) + " ms");

  // sd_event_add_signal needs these signals blocked to deliver them through the loop. SIGPIPE is
  // ignored, so a write to a closed pipe or socket returns an error instead of killing the process
  // with outputs still held.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, signal);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  core::bus::EventLoop eventLoop;
  if (sd_event_default(core::bus::Out(eventLoop)) < 0) {
    Log("cannot make an event loop");
    return 1;
  }
  sd_event* loop = eventLoop.get();
  Timeline timeline(options);
  timeline.Start(controller.Hardware());
  // bus starts null and is filled in after Open; history is set just below.
  Running running{
      &options, &controller, &timeline, nullptr, loop, 0, MetricsFile(options.metricsTextfile)};
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sd_event_add_signal(loop, nullptr, signal, OnStopSignal, &running);

  std::unique_ptr<DaemonHistory> history;
  if (options.history.enabled) history = std::make_unique<DaemonHistory>(options);
  running.history = history.get();

  // Losing the bus for good calls GiveBackAndQuit with status 1.
  auto bus = std::make_unique<BusSession>(
      loop, controller, options.tick, BusSession::Waits{options.busWait, options.sleepWait},
      [&running] { GiveBackAndQuit(running, 1); }, &timeline);
  if (history) bus->AddPublisher(history->Publisher());
  bus->Open();
  running.bus = bus.get();
  BusSession* signals = bus.get();
  // These callbacks hold a raw pointer to the bus, which is why they are cleared before the bus is
  // destroyed at the end.
  timeline.OnEvent([signals](const Event& event) { signals->EmitEvent(event); });
  timeline.OnAlert([signals](const AlertChange& change) { signals->EmitAlert(change); });
  controller.OnSleepChange(
      [&timeline](bool asleep) { timeline.SleepChanged(asleep, MonotonicNow()); });

  core::bus::EventSource tick;
  // A relative time of 0 fires the first tick at once, with 1000 µs accuracy; OnTick rearms it
  // from then on.
  sd_event_add_time_relative(loop, core::bus::Out(tick), CLOCK_MONOTONIC, 0, 1000, OnTick,
                             &running);
  sd_event_source_set_enabled(tick.get(), SD_EVENT_ON);
  // The loop answers the service manager's watchdog on its own when one is configured.
  sd_event_set_watchdog(loop, true);
  sd_notify(0, "READY=1\nSTATUS=Controlling the fans");

  int r = sd_event_loop(loop);
  // A failing loop ran no quitting callback, so the outputs are given back here.
  if (r < 0) {
    Log(std::string("the event loop failed: ") + std::strerror(-r) + "; giving every output back");
    controller.GiveBackForExit();
    running.exitStatus = 1;
  }
  sd_notify(0, "STOPPING=1");
  // Callbacks are cut before Stop so its events reach no bus being torn down; the bus and timer
  // are released before the loop they are attached to.
  timeline.OnEvent({});
  timeline.OnAlert({});
  controller.OnSleepChange({});
  timeline.Stop(MonotonicNow());
  bus.reset();
  tick.reset();
  eventLoop.reset();
  // Every output back and the record gone: the next run has nothing to distrust.
  if (!std::filesystem::exists(record, missing)) lock.MarkFinished();
  return running.exitStatus;
}

}  // namespace kelvaned
