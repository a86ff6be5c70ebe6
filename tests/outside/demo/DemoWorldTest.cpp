/*
 * Checks PrepareDemoWorld, which builds a demo world for a named board in a folder: a fake sysfs
 * tree, a firmware item store and an empty state folder, plus environment settings that point at
 * them. The tests cover each of the six boards' contents and show that preparing again in the same
 * folder resets state and store. They also show that unknown boards, folders holding other files
 * and a missing template folder are refused without touching anything. The shell script's printed
 * exports are checked to survive eval, even for a folder name with blanks and quotes.
 */
#include "demo/DemoWorld.h"
#include "ItemStoreParser.h"
#include "Monitor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

using kelvane::demo::PrepareDemoWorld;
using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

// Turns the world's list of settings into a name-to-value map; a name that appears twice keeps its
// last value.
std::map<std::string, std::string> EnvironmentOf(const kelvane::demo::PreparedWorld& world) {
  std::map<std::string, std::string> settings;
  for (const auto& setting : world.environment) settings[setting.name] = setting.value;
  return settings;
}

TEST(DemoWorld, KnowsTheSixDemoBoards) {
  EXPECT_EQ(kelvane::demo::DemoBoardNames(),
            (std::vector<std::string>{"VANTARA VKA", "VANTARA VKA R2.0", "VANTARA VKA/GEN3 R2.0",
                                      "VANTARA VKB", "VANTARA VKC", "VANTARA VKD"}));
}

// Every board: the DMI name is the product name, the item store is valid, its fan name items
// carry the hardware monitor's fan ids, and the fan-stop and fan-overtime items sit on the
// boards that have them.
TEST(DemoWorld, EachBoardsWorldFitsItsBoard) {
  // Each board gets its own temporary folder, and SCOPED_TRACE tags every failure with the board
  // being checked.
  for (const std::string& board : kelvane::demo::DemoBoardNames()) {
    SCOPED_TRACE(board);
    TemporaryFolder folder;
    auto world = PrepareDemoWorld(board, folder.Path());
    ASSERT_TRUE(world.ok) << world.error;
    auto settings = EnvironmentOf(world);
    EXPECT_EQ(settings["QUILLMON_SOURCE"], "sim");
    EXPECT_EQ(ReadFile(settings["KELVANE_SYSFS_ROOT"] + "/class/dmi/id/board_name"), board + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(settings["KELVANE_STATE_DIR"]));

    // The store must parse and name the board. Group 6 must hold five items, and item i's id must
    // equal the monitor's id for fan i.
    auto store = noracpi::ParseItemStore(ReadFile(settings["NORACPI_STORE"]));
    ASSERT_TRUE(store) << store.Error();
    EXPECT_EQ(store.Value().board, board);
    const noracpi::ItemGroup* fans = store.Value().FindGroup(6);
    ASSERT_NE(fans, nullptr);
    ASSERT_EQ(fans->items.size(), 5u);
    for (std::size_t i = 0; i < fans->items.size(); ++i)
      EXPECT_EQ(fans->items[i].id,
                static_cast<std::uint32_t>(quillmon::Monitor::IdOf(quillmon::SensorKind::Fan, i)));
    const bool fanStop = board == "VANTARA VKB" || board == "VANTARA VKC";
    // Item 0x04070025 must be present exactly on VKB and VKC, and item 0x04080024 exactly on VKD,
    // where it carries five texts.
    EXPECT_EQ(store.Value().FindItem(0x04070025) != nullptr, fanStop);
    const noracpi::FirmwareItem* overtime = store.Value().FindItem(0x04080024);
    ASSERT_EQ(overtime != nullptr, board == "VANTARA VKD");
    if (overtime) {
      EXPECT_EQ(overtime->texts.size(), 5u);
    }
  }
}

// The first world's paths are checked again after the second call in the same folder. The second
// call must therefore reuse the layout, empty the state folder and rewrite the store for VKB.
TEST(DemoWorld, LayingOutAgainStartsFresh) {
  TemporaryFolder folder;
  auto first = PrepareDemoWorld("VANTARA VKD", folder.Path());
  ASSERT_TRUE(first.ok);
  auto settings = EnvironmentOf(first);
  WriteFile(settings["KELVANE_STATE_DIR"] + "/quillmon.state", "old state");
  WriteFile(settings["NORACPI_STORE"], "changed");
  auto second = PrepareDemoWorld("VANTARA VKB", folder.Path());
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_TRUE(std::filesystem::is_empty(settings["KELVANE_STATE_DIR"]));
  EXPECT_NE(ReadFile(settings["NORACPI_STORE"]).find("board \"VANTARA VKB\""), std::string::npos);
}

TEST(DemoWorld, RefusesUnknownBoardsAndForeignFolders) {
  TemporaryFolder folder;
  // An unknown board is refused with a message that lists the known boards, and nothing is written
  // to the folder.
  auto unknown = PrepareDemoWorld("VANTARA VKZ", folder.Path());
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(
      unknown.error.find("unknown demo board \"VANTARA VKZ\"; the demo boards are \"VANTARA VKA\""),
      std::string::npos)
      << unknown.error;
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

  // A folder already holding an unrelated file is refused as holding no demo world, and that file
  // is left as it was.
  WriteFile(folder / "state/precious.txt", "mine");
  auto foreign = PrepareDemoWorld("VANTARA VKA", folder.Path());
  EXPECT_FALSE(foreign.ok);
  EXPECT_NE(foreign.error.find("holds no demo world"), std::string::npos);
  EXPECT_EQ(ReadFile(folder / "state/precious.txt"), "mine");

  // The third argument is the template folder; a template folder that does not exist makes
  // preparation fail with "missing from".
  auto noTemplates = PrepareDemoWorld("VANTARA VKA", folder / "x", folder / "no-templates");
  EXPECT_FALSE(noTemplates.ok);
  EXPECT_NE(noTemplates.error.find("missing from"), std::string::npos);
}

// The script lays out the same world and prints export lines that survive eval even for a
// folder name with blanks and quotes.
TEST(DemoWorld, PrepareWorldScriptPrintsExportsForEval) {
  TemporaryFolder folder;
  // The space and single quotes in this name only come out right if the script quotes its exports
  // for eval.
  const std::filesystem::path target = folder / "my 'demo' world";
  // run.sh takes the script as $1 and the target as $2, evals what the script prints, and prints
  // the four variables joined by '|'.
  WriteFile(folder / "run.sh",
            "set -e\n"
            "eval \"$(\"$1\" 'VANTARA VKA R2.0' \"$2\")\"\n"
            "printf '%s|%s|%s|%s\\n' \"$KELVANE_SYSFS_ROOT\" \"$NORACPI_STORE\" "
            "\"$KELVANE_STATE_DIR\" \"$QUILLMON_SOURCE\"\n");
  // The target goes in double quotes, so its single quotes reach bash unchanged. Merging stderr
  // puts any script error into the failure message.
  const std::string command = "bash '" + (folder / "run.sh").string() + "' '" +
                              kelvane::demo::PrepareWorldScript().string() + "' \"" +
                              target.string() + "\" 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[512];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  // pclose gives the shell's wait status; zero means bash exited with status 0.
  ASSERT_EQ(::pclose(pipe), 0) << output;
  EXPECT_EQ(output, (target / "sysfs").string() + "|" + (target / "firmware.items").string() + "|" +
                        (target / "state").string() + "|sim\n");
  EXPECT_EQ(ReadFile(target / "sysfs/class/dmi/id/board_name"), "VANTARA VKA R2.0\n");
  EXPECT_TRUE(std::filesystem::is_directory(target / "state"));
}

}  // namespace
