// The motherboard's product name, from the board query library beside the program.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

constexpr std::size_t kBoardModelSize = 512;

// Zeroes boardModel, then lets the library's GetModel fill it; the library is unloaded right
// after. Without the library or its export the name stays empty. The last byte is always NUL.
void IdentifyBoard(char (&boardModel)[kBoardModelSize]);

// As above, with the library at `library` (tests).
void IdentifyBoard(const std::filesystem::path& library, char (&boardModel)[kBoardModelSize]);

// The board's maker and name as the firmware reports them, "ASUSTeK COMPUTER INC. PRIME X570-P",
// from <KELVANE_SYSFS_ROOT or /sys>/class/dmi/id/board_vendor and board_name: first lines, blanks
// trimmed, control characters dropped, at most 80 bytes. Empty when neither file reads.
std::string BoardDisplayName();
