// The whole program against broken outside input. Each row breaks one thing in a fresh program
// folder and demo world, runs the program and checks what the user sees: the message (or none,
// where the program is meant to go on quietly), that the window still opens and the fan control
// scene still shows, and that no stored file was changed by the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo/DemoWorld.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using bad_input::ProgramRunOutcome;

// The files a row may break, and the folders they live in.
struct RowFolders {
  fs::path program;  // a program folder: data copied, binaries linked to the built ones
  fs::path state;    // the outside libraries' state folder
  fs::path itemStore;
  fs::path registry;
  fs::path world;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every regular file under the folders (links to the built program are not followed).
std::map<fs::path, std::string> Snapshot(const std::vector<fs::path>& folders) {
  std::map<fs::path, std::string> files;
  for (const auto& folder : folders) {
    if (!fs::exists(folder)) continue;
    if (fs::is_regular_file(fs::symlink_status(folder))) files[folder] = ReadBytes(folder);
    if (!fs::is_directory(fs::symlink_status(folder))) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && !entry.is_symlink())
        files[entry.path()] = ReadBytes(entry.path());
    }
  }
  return files;
}

void ReplaceLibrary(const fs::path& library, const fs::path& replacement) {
  fs::remove(library);
  fs::copy_file(replacement, library);
}

void ReplaceWithEmptyLibrary(const fs::path& library) {
  ReplaceLibrary(library, KELVANE_EMPTY_LIBRARY);
}

// The first bytes of a real picture: a PNG cut short.
void CutShort(const fs::path& file) { WriteBytes(file, ReadBytes(file).substr(0, 100)); }

// Puts something that is not a regular file where a file belongs.
void MakeFolder(const fs::path& file) {
  fs::remove(file);
  fs::create_directories(file);
}
void MakeFifo(const fs::path& file) {
  fs::remove(file);
  fs::create_directories(file.parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
}
void MakeEndless(const fs::path& file) {
  fs::remove(file);
  fs::create_directories(file.parent_path());
  fs::create_symlink("/dev/zero", file);
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian(Crc32(type + data));
}

// A well-formed PNG whose header claims width x height pixels of 8-bit RGBA.
void WritePictureHeader(const fs::path& file, std::uint32_t width, std::uint32_t height) {
  const std::string header =
      BigEndian(width) + BigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  WriteBytes(file, std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
                       Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                       Chunk("IEND", ""));
}

struct Row {
  Row(const char* name, std::function<void(const RowFolders&)> breakIt,
      std::vector<std::string> messages, std::string errorNote = "", bool boardKnown = true)
      : name(name),
        breakIt(std::move(breakIt)),
        messages(std::move(messages)),
        errorNote(std::move(errorNote)),
        boardKnown(boardKnown) {}

  const char* name;
  std::function<void(const RowFolders&)> breakIt;
  // The expected messages, "CAPTION|TEXT"; {program} stands for the program folder with a
  // trailing slash, {title} for the application's title.
  std::vector<std::string> messages;
  // A note left on stderr about a broken file that is not the program's own ({state}, {world}
  // and {root} stand for the row's folders), or nothing.
  std::string errorNote;
  bool boardKnown;  // the model store's name of the board is found
};

class BadInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("kelvane-bad-input-" + std::to_string(getpid()));
    fs::remove_all(root);
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  // A fresh program folder and demo world for one row.
  RowFolders Prepare(const std::string& rowName, bad_input::Environment& environment) {
    const fs::path folder = root / rowName;
    fs::create_directories(folder / "program");
    for (const auto& entry : fs::directory_iterator(KELVANE_BIN_DIR)) {
      const auto name = entry.path().filename();
      if (name == "resource" || name == "LangFiles" || name == "ModelStore.xml" ||
          name == "AppSetup.ini" || name.string().starts_with("lib")) {
        fs::copy(entry.path(), folder / "program" / name, fs::copy_options::recursive);
      } else {
        fs::create_symlink(entry.path(), folder / "program" / name);
      }
    }
    const auto world = kelvane::demo::PrepareDemoWorld("VANTARA VKA R2.0", folder / "world");
    EXPECT_TRUE(world.ok) << world.error;
    RowFolders folders{folder / "program", {}, {}, folder / "registry", folder / "world"};
    environment = {{"KELVANE_HEADLESS", "1"},
                   {"KELVANE_REGISTRY", folders.registry.string()},
                   {"LANG", "en_US.UTF-8"},
                   {"LC_ALL", ""},
                   {"LC_MESSAGES", ""}};
    for (const auto& setting : world.environment) {
      environment.emplace_back(setting.name, setting.value);
      if (setting.name == "KELVANE_STATE_DIR") folders.state = setting.value;
      if (setting.name == "NORACPI_STORE") folders.itemStore = setting.value;
    }
    return folders;
  }

  static std::string Expand(std::string text, const RowFolders& folders) {
    // The caption of a shown exception is the application's title: the running executable's name.
    const std::string title = fs::read_symlink("/proc/self/exe").filename().string();
    const std::pair<std::string, std::string> fields[] = {
        {"{program}", folders.program.string() + "/"},
        {"{title}", title},
        {"{state}", folders.state.string()},
        {"{world}", folders.world.string()},
        {"{root}", folders.registry.parent_path().string()}};
    for (const auto& [field, value] : fields) {
      for (auto at = text.find(field); at != std::string::npos; at = text.find(field))
        text.replace(at, field.size(), value);
    }
    return text;
  }

  static inline fs::path root;
};

TEST_F(BadInputTest, EachBrokenInputIsShownAndTheProgramGoesOnWithoutTouchingStoredFiles) {
  // Both users of the service (the fan control scene and the sensor scene's fan level) create
  // their own manager, so a service that cannot be reached is told twice.
  const std::string kServiceMissing =
      "{title}|NorvikFanControlService.FanControlManager: cannot load "
      "{program}libfancontrolservice.so: "
      "{program}libfancontrolservice.so: cannot open shared object file: No such file or directory";
  const std::string kServiceWithoutEntry =
      "{title}|NorvikFanControlService.FanControlManager: {program}libfancontrolservice.so has no "
      "entry point "
      "KelvaneCreateAutomationObject";
  const std::string kLevelProfiles =
      "{title}|FanControlManager.Controls.Item(2): the fan control service stopped answering";
  const std::string kControlsCount =
      "{title}|FanControlManager.Controls.Count: the fan control service stopped answering";
  const Row rows[] = {
      {"healthy", [](const RowFolders&) {}, {}},
      // The program folder's own name holds a backslash and a byte that is not UTF-8: its
      // pictures, texts and libraries are still found.
      {"program folder named with \\ and \xff", [](const RowFolders&) {}, {}},
      {"scene picture missing",
       [](const RowFolders& f) { fs::remove(f.program / "resource/fan_control/sensor_bg001.png"); },
       {"LoadImage|Can not load image {program}resource/fan_control/sensor_bg001.png"}},
      {"picture cut short",
       [](const RowFolders& f) { CutShort(f.program / "resource/fan_control/sensor_bg001.png"); },
       {"LoadImage|Can not load image {program}resource/fan_control/sensor_bg001.png"}},
      // Texts fall back to English, and to the not-found text, without a message.
      {"language index missing",
       [](const RowFolders& f) { fs::remove(f.program / "LangFiles/NorMultiLang.ini"); },
       {}},
      {"language file garbage",
       [](const RowFolders& f) {
         WriteBytes(f.program / "LangFiles/English/English.ini", std::string("\0\xff[[=\n", 6));
       },
       {}},
      // A missing model store is a board without an entry; a broken one is told (DirectorTest).
      {"model store missing",
       [](const RowFolders& f) { fs::remove(f.program / "ModelStore.xml"); },
       {},
       "",
       false},
      // The outside libraries report their own damaged files on stderr and go on from defaults,
      // leaving the file for the user to look at.
      {"item store missing",
       [](const RowFolders& f) { fs::remove(f.itemStore); },
       {},
       "noracpi: cannot open {world}/firmware.items: No such file or directory; no firmware items "
       "until it is fixed"},
      {"item store garbage",
       [](const RowFolders& f) { WriteBytes(f.itemStore, "item 0x0408 {{{\n\x01\x02"); },
       {},
       "noracpi: the item store {world}/firmware.items is malformed: line 1: unknown keyword "
       "'item'; no firmware "
       "items until it is fixed"},
      {"hardware monitor state garbage",
       [](const RowFolders& f) { WriteBytes(f.state / "quillmon.state", "quillmon?\n"); },
       {},
       "quillmon: the state file {state}/quillmon.state is damaged (line 1: expected "
       "'quillmon-state 1'); starting "
       "from the defaults and leaving the file alone until a setting changes"},
      {"fan control state garbage",
       [](const RowFolders& f) { WriteBytes(f.state / "fancontrol.state", "fancontrol?\n"); },
       {},
       "fancontrol: {state}/fancontrol.state: line 1: not a fan control state file; using the "
       "settings in force (the "
       "file is kept until a setting is saved)"},
      // A damaged registry store is read as far as it can be; a numbered copy of it is kept only
      // when a value is written.
      {"registry garbage",
       [](const RowFolders& f) { WriteBytes(f.registry, "\x01registry?\n"); },
       {},
       "Kelvane: the registry store {root}/registry is damaged (line 1: a value before the first "
       "key); those lines are skipped, the rest is read, and the file is kept as a numbered "
       ".corrupt copy when a value is next written"},
      // Something that is not a regular file where a file belongs, or a file without end: each is
      // refused at once, named, and read as missing; nothing hangs, and nothing is written over.
      {"registry is a folder",
       [](const RowFolders& f) { MakeFolder(f.registry); },
       {},
       "Kelvane: the registry store cannot be read: cannot read {root}/registry: it is a folder; "
       "its values are not used, and it is not written over"},
      {"registry is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.registry); },
       {},
       "Kelvane: the registry store cannot be read: cannot read {root}/registry: it is a FIFO"},
      {"registry without end",
       [](const RowFolders& f) { MakeEndless(f.registry); },
       {},
       "Kelvane: the registry store cannot be read: cannot read {root}/registry: it is a device"},
      // The model store names itself in the message; the window opens without board data.
      {"model store is a folder",
       [](const RowFolders& f) { MakeFolder(f.program / "ModelStore.xml"); },
       {"{title}|{program}ModelStore.xml: the model store cannot be read (cannot read "
        "{program}ModelStore.xml: it is a folder)"},
       "",
       false},
      {"model store is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.program / "ModelStore.xml"); },
       {"{title}|{program}ModelStore.xml: the model store cannot be read (cannot read "
        "{program}ModelStore.xml: it is a FIFO)"},
       "",
       false},
      {"language file is a folder",
       [](const RowFolders& f) { MakeFolder(f.program / "LangFiles/English/English.ini"); },
       {},
       "Kelvane: cannot read {program}LangFiles/English/English.ini: it is a folder; its settings "
       "read as empty"},
      {"language file is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.program / "LangFiles/English/English.ini"); },
       {},
       "Kelvane: cannot read {program}LangFiles/English/English.ini: it is a FIFO"},
      {"version file is a folder",
       [](const RowFolders& f) { MakeFolder(f.program / "AppSetup.ini"); },
       {},
       "Kelvane: cannot read {program}AppSetup.ini: it is a folder"},
      {"hardware monitor state is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.state / "quillmon.state"); },
       {},
       "quillmon: cannot read {state}/quillmon.state: it is a FIFO; starting from the defaults, "
       "and no setting is saved over the file"},
      {"fan control state is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.state / "fancontrol.state"); },
       {},
       "fancontrol: {state}/fancontrol.state: cannot read {state}/fancontrol.state: it is a FIFO"},
      {"item store is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.itemStore); },
       {},
       "noracpi: cannot read {world}/firmware.items: it is a FIFO"},
      {"board name is a FIFO",
       [](const RowFolders& f) { MakeFifo(f.world / "sysfs/class/dmi/id/board_name"); },
       {},
       "quillmon: cannot read {world}/sysfs/class/dmi/id/board_name: it is a FIFO",
       false},
      {"board name without end",
       [](const RowFolders& f) { MakeEndless(f.world / "sysfs/class/dmi/id/board_name"); },
       {},
       "",
       false},
      {"picture without end",
       [](const RowFolders& f) {
         MakeEndless(f.program / "resource/fan_control/sensor_bg001.png");
       },
       {"LoadImage|Can not load image {program}resource/fan_control/sensor_bg001.png"},
       "{program}resource/fan_control/sensor_bg001.png: it is a device"},
      {"picture far larger than the skin",
       [](const RowFolders& f) {
         WritePictureHeader(f.program / "resource/fan_control/sensor_bg001.png", 8192, 8192);
       },
       {"LoadImage|Can not load image {program}resource/fan_control/sensor_bg001.png"},
       "the picture is 8192 x 8192 pixels, larger than a skin can use"},
      // No hardware monitor or board query: empty sensor lists and board name, quietly.
      {"hardware monitor library missing",
       [](const RowFolders& f) { fs::remove(f.program / "libquillmon.so"); },
       {}},
      {"hardware monitor library without its functions",
       [](const RowFolders& f) { ReplaceWithEmptyLibrary(f.program / "libquillmon.so"); },
       {},
       "{program}libquillmon.so lacks HM_GetData or HM_SetData; no sensors are shown."},
      {"board query library missing",
       [](const RowFolders& f) { fs::remove(f.program / "libboardquery.so"); },
       {},
       "",
       false},
      {"board query library without GetModel",
       [](const RowFolders& f) { ReplaceWithEmptyLibrary(f.program / "libboardquery.so"); },
       {},
       "",
       false},
      {"firmware library missing",
       [](const RowFolders& f) { fs::remove(f.program / "libnoracpi.so"); },
       {"|Can not load noracpi.dll"}},
      {"firmware library without its functions",
       [](const RowFolders& f) { ReplaceWithEmptyLibrary(f.program / "libnoracpi.so"); },
       {"|Can not load noracpi.dll"}},
      {"fan control service library missing",
       [](const RowFolders& f) { fs::remove(f.program / "libfancontrolservice.so"); },
       {kServiceMissing, kServiceMissing}},
      {"fan control service library without its entry point",
       [](const RowFolders& f) { ReplaceWithEmptyLibrary(f.program / "libfancontrolservice.so"); },
       {kServiceWithoutEntry, kServiceWithoutEntry}},
      {"fan control service failing its calls",
       [](const RowFolders& f) {
         ReplaceLibrary(f.program / "libfancontrolservice.so", KELVANE_FAILING_SERVICE);
       },
       // Each start-up step that asks the service tells its own failure once; ticks add none.
       {kLevelProfiles, kLevelProfiles, kLevelProfiles, kControlsCount, kControlsCount}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string folderName = row.name;
    for (char& c : folderName) c = c == ' ' ? '-' : c;
    bad_input::Environment environment;
    const RowFolders folders = Prepare(folderName, environment);
    row.breakIt(folders);
    const std::vector<fs::path> stored = {folders.program, folders.state, folders.itemStore,
                                          folders.registry};
    const auto before = Snapshot(stored);

    const ProgramRunOutcome outcome =
        bad_input::RunProgram(folders.program, environment, root / (folderName + ".report"));

    EXPECT_EQ(outcome.ending, "exit 0") << outcome.errorOutput;
    std::vector<std::string> expected;
    for (const auto& message : row.messages) expected.push_back(Expand(message, folders));
    EXPECT_EQ(outcome.messages, expected);
    EXPECT_TRUE(outcome.windowOpened);
    EXPECT_TRUE(outcome.fanControlShown);
    EXPECT_EQ(outcome.modelName, row.boardKnown ? "VKA R2.0" : "");
    const std::string note = Expand(row.errorNote, folders);
    EXPECT_NE(outcome.errorOutput.find(note), std::string::npos)
        << "stderr lacks: " << note << "\nstderr: " << outcome.errorOutput;
    const auto after = Snapshot(stored);
    for (const auto& [file, bytes] : before) {
      const auto now = after.find(file);
      EXPECT_TRUE(now != after.end() && now->second == bytes)
          << file << " was changed or removed by the run";
    }
  }
}

}  // namespace
