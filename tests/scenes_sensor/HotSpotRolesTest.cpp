// The generic board's hot-spots from the read-out's names, the board's display name from DMI,
// and the hot-spot choices kept in a settings store.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../outside/support/TemporaryFolder.h"
#include "hw/BoardIdentification.h"
#include "scenes/sensor/HotSpotChoices.h"
#include "scenes/sensor/HotSpotRoles.h"

namespace {

using sensorroles::SensorRole;

// Spots come in role order Cpu, Motherboard, Chipset, Pcie, M2, each holding its sensor's index in
// the input. Tctl (4), SYSTIN (5), the pch temp1 (7), amdgpu edge (0) and the first nvme (1) are
// taken. The second nvme (3), acpitz (2) and CPUTIN (6) get no spot, as each role takes one
// sensor.
TEST(HotSpotRoles, OneSpotPerRoleFoundOnItsSensorInRoleOrder) {
  const std::vector<ShownTemperature> temperatures = {
      {"edge", "amdgpu-pci-0300/temp1"},    {"Composite \xC2\xB7 nvme0", "nvme-pci-0100/temp1"},
      {"temp1", "acpitz-acpi-0/temp1"},     {"Composite \xC2\xB7 nvme1", "nvme-pci-0200/temp1"},
      {"Tctl", "k10temp-pci-00c3/temp1"},   {"SYSTIN", "nct6798-isa-0290/temp1"},
      {"CPUTIN", "nct6798-isa-0290/temp2"}, {"temp1", "pch_cometlake-virtual-0/temp1"}};
  const std::vector<RoleSpot> spots = RoleSpotsFor(temperatures);
  const std::vector<std::pair<SensorRole, int>> expected = {{SensorRole::Cpu, 4},
                                                            {SensorRole::Motherboard, 5},
                                                            {SensorRole::Chipset, 7},
                                                            {SensorRole::Pcie, 0},
                                                            {SensorRole::M2, 1}};
  ASSERT_EQ(spots.size(), expected.size());
  for (std::size_t i = 0; i < spots.size(); ++i) {
    EXPECT_EQ(spots[i].role, expected[i].first) << i;
    EXPECT_EQ(spots[i].sensor, expected[i].second) << i;
  }
}

// With empty identities only the label is left. Tctl still names the CPU, and "Composite" names M2
// once its chip suffix is cut.
TEST(HotSpotRoles, WithoutIdentitiesTheLabelsDecide) {
  // The simulated board gives names only: the chipset's bare "temp1" then names no role.
  const std::vector<RoleSpot> spots =
      RoleSpotsFor({{"Composite \xC2\xB7 nvme0", ""}, {"temp1", ""}, {"Tctl", ""}});
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].role, SensorRole::Cpu);
  EXPECT_EQ(spots[0].sensor, 2);
  EXPECT_EQ(spots[1].role, SensorRole::M2);
  EXPECT_EQ(spots[1].sensor, 0) << "by the label before the chip suffix";
  EXPECT_TRUE(RoleSpotsFor({{"temp1", ""}, {"temp2", ""}}).empty())
      << "an ACPI zone alone names no role";
}

// Only the text before the " · " chip suffix is kept. Names without the suffix, and the empty
// name, come back unchanged.
TEST(HotSpotRoles, LabelOfNameCutsTheChipSuffixOnly) {
  EXPECT_EQ(LabelOfName("Composite \xC2\xB7 nvme0"), "Composite");
  EXPECT_EQ(LabelOfName("Package id 0"), "Package id 0");
  EXPECT_EQ(LabelOfName(""), "");
}

class BoardDisplayNameTest : public ::testing::Test {
 protected:
  // KELVANE_SYSFS_ROOT sends the DMI reads into root_, and it is unset afterwards so later tests
  // read the default root.
  void SetUp() override { setenv("KELVANE_SYSFS_ROOT", root_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("KELVANE_SYSFS_ROOT"); }
  // Creates the dmi/id folder before each write. The stream truncates, so writing a file again
  // replaces its text.
  void Write(const char* file, const std::string& text) {
    std::filesystem::create_directories(root_.Path() / "class/dmi/id");
    std::ofstream(root_.Path() / "class/dmi/id" / file) << text;
  }
  outside_test::TemporaryFolder root_;
};

// Surrounding spaces are trimmed and only the first line is kept. The escape character is dropped
// while "[31m" stays, and vendor and name are joined by one space.
TEST_F(BoardDisplayNameTest, JoinsVendorAndNameTrimmedAndCleaned) {
  Write("board_vendor", "  Orbis Systems \n");
  Write("board_name", "ORB-B650\x1b[31m Creator\nsecond line\n");
  EXPECT_EQ(BoardDisplayName(), "Orbis Systems ORB-B650[31m Creator");
}

// Either file alone gives just its own text. A vendor of only whitespace counts as missing, so no
// leading space is added.
TEST_F(BoardDisplayNameTest, EitherPartAloneOrNothing) {
  EXPECT_EQ(BoardDisplayName(), "");
  Write("board_name", "ORB-B650\n");
  EXPECT_EQ(BoardDisplayName(), "ORB-B650");
  Write("board_vendor", "   \n");
  EXPECT_EQ(BoardDisplayName(), "ORB-B650");
}

// The vendor path is a folder and the name path a FIFO, and both count as absent. Opening the FIFO
// to read would block until a writer came, so this test returning shows it is never opened.
TEST_F(BoardDisplayNameTest, AFifoOrFolderInPlaceOfAFileIsNotRead) {
  std::filesystem::create_directories(root_.Path() / "class/dmi/id/board_vendor");
  ASSERT_EQ(mkfifo((root_.Path() / "class/dmi/id/board_name").c_str(), 0600), 0);
  EXPECT_EQ(BoardDisplayName(), "") << "and it returned at once, not waiting for a writer";
}

// The 78 x's and the joining space fill 79 bytes, and the first é would need bytes 80 and 81. The
// cut falls between them, so the whole é goes and the trailing space stays.
TEST_F(BoardDisplayNameTest, ALongNameIsCutWithoutSplittingACharacter) {
  Write("board_vendor", std::string(78, 'x'));
  Write("board_name", "\xC3\xA9\xC3\xA9");  // "éé": the cut falls inside the first
  EXPECT_EQ(BoardDisplayName(), std::string(78, 'x') + " ");
}

// Choose returns an empty string on success. A second store on the same path reads the saved
// choices, and a spot never chosen reads as empty.
TEST(HotSpotChoices, AChoiceIsKeptPerSpotAndOthersStayUnchosen) {
  outside_test::TemporaryFolder folder;
  const HotSpotChoices choices(folder / "registry");
  EXPECT_EQ(choices.Chosen("CPU"), "");
  EXPECT_EQ(choices.Choose("CPU", "Composite \xC2\xB7 nvme1"), "");
  EXPECT_EQ(choices.Choose("Spot 3", "CPUTIN"), "");
  const HotSpotChoices later(folder / "registry");
  EXPECT_EQ(later.Chosen("CPU"), "Composite \xC2\xB7 nvme1");
  EXPECT_EQ(later.Chosen("Spot 3"), "CPUTIN");
  EXPECT_EQ(later.Chosen("VRM"), "");
}

TEST(HotSpotChoices, AStoreThatCannotBeWrittenSaysWhy) {
  outside_test::TemporaryFolder folder;
  // A folder sits at the store's file path, so saving cannot succeed.
  std::filesystem::create_directories(folder / "registry");  // a folder where the file should be
  const HotSpotChoices choices(folder / "registry");
  // The failure comes back as text naming the store's path, and the failed choice is not kept,
  // even in memory.
  const std::string problem = choices.Choose("CPU", "Tctl");
  EXPECT_NE(problem, "");
  EXPECT_NE(problem.find("registry"), std::string::npos) << problem;
  EXPECT_EQ(choices.Chosen("CPU"), "");
}

}  // namespace
