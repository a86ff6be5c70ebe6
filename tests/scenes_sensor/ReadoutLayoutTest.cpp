// Where a read-out page puts its rows, in the sources' order or grouped by chip.
#include <gtest/gtest.h>

#include "scenes/sensor/ReadoutLayout.h"

namespace {

const std::vector<std::string> kMixed = {"nvme-pci-0100/temp1", "nct6798-isa-0290/temp1",
                                         "nvme-pci-0100/temp2", "", "nct6798-isa-0290/temp2"};

TEST(ReadoutLayout, UngroupedRowsKeepTheirOrderWithoutCaptions) {
  const ReadoutLayout layout = LayOutReadout(kMixed, false);
  EXPECT_EQ(layout.rowSlots, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(layout.captions.empty());
  EXPECT_EQ(layout.slots, 5);
}

TEST(ReadoutLayout, GroupedRowsFollowTheirChipsCaptionInFirstSeenOrder) {
  const ReadoutLayout layout = LayOutReadout(kMixed, true);
  // nvme (caption 0, rows 0 and 2), nct6798 (caption 3, rows 1 and 4), then the row without a
  // chip, which has no caption.
  EXPECT_EQ(layout.rowSlots, (std::vector<int>{1, 4, 2, 6, 5}));
  ASSERT_EQ(layout.captions.size(), 2u);
  EXPECT_EQ(layout.captions[0].chip, "nvme-pci-0100");
  EXPECT_EQ(layout.captions[0].slot, 0);
  EXPECT_EQ(layout.captions[1].chip, "nct6798-isa-0290");
  EXPECT_EQ(layout.captions[1].slot, 3);
  EXPECT_EQ(layout.slots, 7);
}

TEST(ReadoutLayout, GroupingIsOfferedOnlyWhereItMakesSeveralGroups) {
  struct Case {
    std::vector<std::string> identities;
    bool several;
  };
  const Case cases[] = {
      {{}, false},
      {{"", ""}, false},  // the simulated board: no identities at all
      {{"k10temp-pci-00c3/temp1", "k10temp-pci-00c3/temp2"}, false},
      {{"k10temp-pci-00c3/temp1", ""}, true},
      {kMixed, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HasSeveralChips(c.identities), c.several);
}

}  // namespace
