// Stored files survive a process killed while writing them: a child rewrites the file in a loop
// and is killed with SIGKILL at a random moment; the file must then hold one complete version
// written by the child (or the one before), never a cut or mixed one. The registry, the fan
// control service's state and the hardware monitor's state, each written the way the program
// writes it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SensorState.h"
#include "outside/fancontrol/engine/StateFile.h"
#include "platform/Automation.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "core/support/TextConversion.h"
#include "quillmon/quillmon.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerFile = 25;
constexpr int kWritesPerChild = 100'000;  // the child never gets near this before it is killed
const char16_t* const kServiceProgId = u"NorvikFanControlService.FanControlManager";

// A registry value large enough that writing it takes a while; its number is at both ends.
std::u16string RegistryPayload(int version) {
  const std::u16string number = core::Utf8ToUtf16(std::to_string(version));
  return number + u":" + std::u16string(100'000, static_cast<char16_t>(u'a' + version % 26)) +
         u":" + number;
}

const char16_t* const kTestKey = u"\\SOFTWARE\\Kelvane\\InterruptedWrite";

void WriteRegistry(int version) {
  platform::TRegistry registry;
  if (registry.OpenKey(kTestKey, true) &&
      !registry.WriteString(u"Payload", RegistryPayload(version)))
    _exit(1);
}

std::string CheckRegistry() {
  platform::TRegistry registry;
  if (!registry.OpenKeyReadOnly(kTestKey)) return "the key is gone";
  const std::u16string value = registry.ReadString(u"Payload");
  const int version = std::atoi(core::Utf16ToUtf8(value.substr(0, value.find(u':'))).c_str());
  return value == RegistryPayload(version) ? "" : "the value is not one written whole";
}

platform::OleObject FirstFan() {
  return platform::CreateOleObject(kServiceProgId).GetObject("Controls").GetObject("Item", {0});
}

void WriteFanControlState(int version) {
  static platform::OleObject fan = FirstFan();
  fan.Put("DisplayName", core::Utf8ToUtf16("Fan " + std::to_string(version)));
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Read with the service's own parser: this process's service keeps what it loaded first.
std::string CheckFanControlState(const fs::path& file) {
  if (!fs::exists(file)) return "the file is gone";
  const auto state = fancontrol::ParseState(ReadText(file));
  if (!state) return state.Error();
  const std::string& name = state.Value().controls.at(0).displayName;
  return std::regex_match(name, std::regex("Fan [0-9]+")) ? ""
                                                          : "the fan's name is \"" + name + "\"";
}

using SetData = int32_t (*)(int32_t, const QuillmonProbeRecord*);
using GetData = int32_t (*)(int32_t, QuillmonProbeRecord*);

void WriteMonitorState(int version) {
  static void* library = dlopen(KELVANE_BIN_DIR "/libquillmon.so", RTLD_NOW | RTLD_LOCAL);
  static auto getData = reinterpret_cast<GetData>(dlsym(library, "HM_GetData"));
  static auto setData = reinterpret_cast<SetData>(dlsym(library, "HM_SetData"));
  static std::vector<QuillmonProbeRecord> table(
      static_cast<std::size_t>(getData(QUILLMON_KIND_TEMPERATURE, nullptr)));
  getData(QUILLMON_KIND_TEMPERATURE, table.data());
  // Every sensor renamed, so each version is a long file.
  for (auto& record : table) std::snprintf(record.name, sizeof record.name, "T %d", version);
  setData(QUILLMON_KIND_TEMPERATURE, table.data());
}

std::string CheckMonitorState(const fs::path& file) {
  if (!fs::exists(file)) return "the file is gone";
  const auto state = quillmon::ParseSensorState(ReadText(file));
  if (!state) return state.Error();
  std::string seen;
  for (const auto& [key, overrides] : state.Value()) {
    if (!overrides.name) return "a sensor without its name";
    if (!seen.empty() && *overrides.name != seen) return "names of two versions in one file";
    seen = *overrides.name;
  }
  return seen.empty() ? "no sensor renamed" : "";
}

struct StoredFile {
  const char* name;
  std::function<void(int)> write;
  std::function<std::string()> check;
  fs::path file;
};

// The temporary files that writers of `file` left beside it.
std::vector<std::string> TemporaryFilesBeside(const fs::path& file) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("." + file.filename().string() + ".") ||
        name.starts_with(file.filename().string() + ".tmp."))
      found.push_back(name);
  }
  return found;
}

class InterruptedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("kelvane-interrupted-write-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "state");
    setenv("KELVANE_STATE_DIR", (folder / "state").c_str(), 1);
    setenv("KELVANE_FAN_SERVICE", "local", 1);  // the in-process service, not the daemon
    setenv("KELVANE_REGISTRY", (folder / "registry").c_str(), 1);
    setenv("QUILLMON_SOURCE", "sim", 1);
    platform::SetProgramFolder(KELVANE_BIN_DIR);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs writes in a child; kills it after killAfterMs, or lets it finish when negative.
  static void WriteInChild(const StoredFile& stored, int firstVersion, int writes,
                           int killAfterMs) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int version = firstVersion; version < firstVersion + writes; ++version)
        stored.write(version);
      _exit(0);
    }
    if (killAfterMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (killAfterMs < 0) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  void KillWhileWriting(const StoredFile& stored) {
    SCOPED_TRACE(stored.name);
    WriteInChild(stored, 0, 1, -1);
    ASSERT_EQ(stored.check(), "") << "after a complete write";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 40);
    for (int kill = 1; kill <= kKillsPerFile; ++kill) {
      const int delay = delayMs(random);
      WriteInChild(stored, kill * kWritesPerChild, kWritesPerChild, delay);
      ASSERT_EQ(stored.check(), "") << "killed after " << delay << " ms (seed " << seed << ")";
    }
    // The next start removes what the killed writers left half done.
    WriteInChild(stored, 0, 1, -1);
    EXPECT_EQ(TemporaryFilesBeside(stored.file), std::vector<std::string>{});
  }

  fs::path folder;
};

TEST_F(InterruptedWriteTest, RegistryIsAlwaysWhole) {
  KillWhileWriting({"registry", WriteRegistry, CheckRegistry, folder / "registry"});
}

TEST_F(InterruptedWriteTest, FanControlStateIsAlwaysWhole) {
  const fs::path file = folder / "state" / "fancontrol.state";
  KillWhileWriting({"fancontrol.state", WriteFanControlState,
                    [file] { return CheckFanControlState(file); }, file});
}

TEST_F(InterruptedWriteTest, HardwareMonitorStateIsAlwaysWhole) {
  const fs::path file = folder / "state" / "quillmon.state";
  KillWhileWriting(
      {"quillmon.state", WriteMonitorState, [file] { return CheckMonitorState(file); }, file});
}

}  // namespace
