// Where a read-out page puts its rows: in the sources' order, or grouped by chip, each chip's
// rows under a caption naming it. Positions are slots of one row pitch from the top of the
// page's row column.
//
//   identities (row order)           grouped by chip
//   nvme-pci-0100/temp1              nvme-pci-0100        <- caption, slot 0
//   nct6798-isa-0290/temp1             row 0              <- slot 1
//   nvme-pci-0100/temp2                row 2              <- slot 2
//                                    nct6798-isa-0290     <- caption, slot 3
//                                      row 1              <- slot 4
//
// Rows whose source gives no identity (the simulated board) have no chip: they come last,
// without a caption of their own.
#pragma once

#include <string>
#include <vector>

struct ChipCaption {
  std::string chip;  // "nvme-pci-0100"
  int slot = 0;
};

struct ReadoutLayout {
  std::vector<int> rowSlots;  // per row, in row order
  std::vector<ChipCaption> captions;
  int slots = 0;  // the column's height in rows
};

ReadoutLayout LayOutReadout(const std::vector<std::string>& identities, bool groupByChip);

// True when grouping by chip would show more than one group: two chips, or a chip and rows with
// no chip. Pages offer the grouping only then.
bool HasSeveralChips(const std::vector<std::string>& identities);
