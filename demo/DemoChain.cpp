/*
 * Brings up and tears down a private message bus and the fan daemon on it for a demo world. Start
 * lays out the world's daemon folder. StartBus then launches the bus on a socket and waits until
 * that socket accepts connections, and only after that does StartDaemon launch the daemon pointed
 * at that bus and wait until it answers a ListControls call. Any failure returns a one-line reason
 * plus the tail of the matching log, and stops whatever already runs. Stop ends the daemon before
 * the bus, removes the socket and any temporary socket folder, and remembers its result.
 */
#include "DemoChain.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <thread>

#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"

namespace kelvane::demo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kBusStartTime = 5s;
constexpr auto kDaemonStartTime = 10s;
constexpr auto kDaemonStopGrace = 5s;
constexpr auto kBusStopGrace = 2s;
constexpr std::size_t kLogLinesShown = 20;

// Addresses escape every byte outside [-0-9A-Za-z_/.\*] as %XX.
std::string EscapeBusAddressValue(const std::string& value) {
  // Each byte outside the allowed set becomes two lowercase hex digits from its high and low
  // nibble: a space (0x20) gives "%20", so "/tmp/my world/bus" is written "/tmp/my%20world/bus".
  static const char* const kHex = "0123456789abcdef";
  std::string escaped;
  for (unsigned char ch : value) {
    if (std::isalnum(ch) ||
        std::string_view("-_/.\\*").find(static_cast<char>(ch)) != std::string_view::npos) {
      escaped += static_cast<char>(ch);
    } else {
      escaped += '%';
      escaped += kHex[ch >> 4];
      escaped += kHex[ch & 15];
    }
  }
  return escaped;
}

bool FitsSocketAddress(const fs::path& socket) {
  // sun_path must also hold the terminating null, so a path of exactly its size already does not
  // fit.
  return socket.native().size() < sizeof(sockaddr_un::sun_path);
}

// True when something listens on the socket.
bool SocketAnswers(const fs::path& socket) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte fewer than the field, so the zero-initialized address keeps its
  // terminating null.
  socket.native().copy(address.sun_path, sizeof address.sun_path - 1);
  const bool answers =
      connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(descriptor);
  return answers;
}

// True when the daemon answers a call of its manager on the bus at `address`.
bool DaemonAnswers(const std::string& address) {
  core::bus::BusConnection bus;
  // Each step runs only if the previous one succeeded, so r ends at the first failure; the reply
  // is never read, and any successful call counts as an answer.
  int r = sd_bus_new(core::bus::Out(bus));
  if (r >= 0) r = sd_bus_set_address(bus.get(), address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus.get(), 1);
  if (r >= 0) r = sd_bus_start(bus.get());
  core::bus::BusMessage reply;
  if (r >= 0)
    r = sd_bus_call_method(bus.get(), kelvaned::bus::kServiceName, kelvaned::bus::kRootPath,
                           kelvaned::bus::kManagerInterface, "ListControls", nullptr,
                           core::bus::Out(reply), "");
  return r >= 0;
}

// Polls `done` until it holds, `process` ends or the time is up.
bool WaitFor(const std::function<bool()>& done, SupervisedProcess& process,
             std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    if (!process.Running()) return false;
    std::this_thread::sleep_for(20ms);
  }
  // One last check after the deadline, so a condition met during the final sleep still counts.
  return done();
}

std::string LogTail(const fs::path& log) {
  std::ifstream in(log);
  std::deque<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    // Keeps a window of the last kLogLinesShown lines, dropping the oldest as each new one
    // arrives.
    if (lines.size() > kLogLinesShown) lines.pop_front();
  }
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text.empty() ? "\n  (empty)" : text;
}

std::string HowItEnded(SupervisedProcess& process) {
  // Reached only after WaitFor failed: a process still running timed out, otherwise it has ended
  // and its exit status is reported.
  if (process.Running()) return "it did not answer in time";
  return "it ended with status " + std::to_string(*process.ExitStatus());
}

}  // namespace

fs::path ChainPrograms::DefaultDaemonProgram() { return KELVANE_DEMO_DAEMON_PROGRAM; }

fs::path ChainPrograms::DefaultBusConfig() {
  return fs::path(KELVANE_DEMO_TEMPLATE_DIR).parent_path() / "demo-bus.conf";
}

DemoChain::DemoChain(const fs::path& world)
    : folder_(fs::absolute(world) / "daemon"), daemonLog_(folder_ / "kelvaned.log") {}

DemoChain::~DemoChain() { Stop(); }

ChainStart DemoChain::Start(const fs::path& world, const ChainPrograms& programs) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<DemoChain> chain(new DemoChain(world));
  std::error_code error;
  fs::create_directories(chain->folder_ / "state", error);
  if (!error) fs::create_directories(chain->folder_ / "run", error);
  // The bus lets anyone who reaches its socket in: only this user reaches this folder.
  if (!error) fs::permissions(chain->folder_, fs::perms::owner_all, error);
  // Each of the three steps runs only while no error has occurred, so this one check covers them
  // all.
  if (error) return {nullptr, "cannot lay out " + chain->folder_.string() + ": " + error.message()};

  std::string why = chain->StartBus(programs);
  if (why.empty()) why = chain->StartDaemon(programs);
  if (!why.empty()) {
    // Stops whatever already started, so a failed start leaves no bus or daemon running.
    chain->Stop();
    return {nullptr, why};
  }
  return {std::move(chain), {}};
}

std::string DemoChain::StartBus(const ChainPrograms& programs) {
  socket_ = folder_ / "bus";
  // When the path is too long for a Unix socket address, the socket moves to a fresh private
  // folder under the system temporary folder.
  if (!FitsSocketAddress(socket_)) {
    std::string pattern = (fs::temp_directory_path() / "kelvane-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      return "cannot make a folder for the demo bus in " + fs::temp_directory_path().string();
    socketFolder_ = pattern;
    socket_ = socketFolder_ / "bus";
  }
  if (SocketAnswers(socket_))
    return "the demo world " + folder_.parent_path().string() +
           " is in use by another run: its bus answers at " + socket_.string();
  std::error_code stale;
  // Nothing answered, so a file here is a leftover and is removed before the bus binds its socket.
  fs::remove(socket_, stale);  // left by a run that was killed

  const fs::path log = folder_ / "bus.log";
  bus_ = std::make_unique<SupervisedProcess>(
      std::vector<std::string>{programs.busDaemon.string(), "--nofork", "--nopidfile",
                               "--config-file=" + programs.busConfig.string(),
                               "--address=" + BusAddress()},
      std::vector<std::string>{}, log);
  if (!WaitFor([&] { return SocketAnswers(socket_); }, *bus_, kBusStartTime))
    return "the demo's message bus did not start (" + HowItEnded(*bus_) + "); its log, " +
           log.string() + ":" + LogTail(log);
  return {};
}

std::string DemoChain::StartDaemon(const ChainPrograms& programs) {
  std::error_code error;
  // skip_existing keeps the state of earlier runs; only a world's first chain starts from the
  // template state.
  fs::copy_file(fs::path(KELVANE_DEMO_TEMPLATE_DIR).parent_path() / "kelvaned.state",
                folder_ / "state" / "kelvaned.state", fs::copy_options::skip_existing, error);
  if (error)
    return "cannot lay out the daemon's first state in " + folder_.string() + ": " +
           error.message();
  daemon_ = std::make_unique<SupervisedProcess>(
      std::vector<std::string>{programs.daemon.string(), "--backend", "sim", "--config",
                               (folder_ / "kelvaned.conf").string(), "--state-dir",
                               (folder_ / "state").string(), "--run-dir",
                               (folder_ / "run").string()},
      std::vector<std::string>{"DBUS_SYSTEM_BUS_ADDRESS=" + BusAddress()}, daemonLog_);
  if (!WaitFor([&] { return DaemonAnswers(BusAddress()); }, *daemon_, kDaemonStartTime))
    return "kelvaned did not come up on the demo bus (" + HowItEnded(*daemon_) + "); its log, " +
           daemonLog_.string() + ":" + LogTail(daemonLog_);
  return {};
}

std::string DemoChain::BusAddress() const {
  return "unix:path=" + EscapeBusAddressValue(socket_.string());
}

std::vector<EnvironmentSetting> DemoChain::Environment() const {
  return {{"DBUS_SYSTEM_BUS_ADDRESS", BusAddress()},
          {"KELVANE_FAN_SERVICE", "daemon"},
          {"QUILLMON_SOURCE", "daemon"}};
}

void DemoChain::ExportEnvironment() const {
  for (const EnvironmentSetting& setting : Environment())
    setenv(setting.name.c_str(), setting.value.c_str(), 1);
}

bool DemoChain::Stop() {
  // Repeats the first result, so the destructor after an explicit Stop does nothing more.
  if (stoppedCleanly_) return *stoppedCleanly_;
  bool clean = true;
  // Clean only when the daemon's Stop returns zero; with no daemon started it stays true, and the
  // bus's result is not counted.
  if (daemon_) clean = daemon_->Stop(kDaemonStopGrace) == 0;
  if (bus_) bus_->Stop(kBusStopGrace);
  // The bus leaves its socket behind.
  std::error_code ignored;
  if (bus_ && !socket_.empty()) fs::remove(socket_, ignored);
  if (!socketFolder_.empty()) fs::remove_all(socketFolder_, ignored);
  stoppedCleanly_ = clean;
  return clean;
}

}  // namespace kelvane::demo
