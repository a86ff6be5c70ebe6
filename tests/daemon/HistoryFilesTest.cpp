// History on disk: blocks written and read back, a history that outlives its daemon, damaged,
// cut-short and foreign files (each damage named in the log, the blocks around it kept), and a
// history folder that must not be used.

#include "HistoryFiles.h"
#include "HistoryStore.h"
#include "tests/outside/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kelvaned {
namespace {

using outside_test::TemporaryFolder;
using std::chrono::seconds;

// Starts on a whole day, so minute buckets start on whole minutes and the day's file name comes
// from this value.
constexpr std::uint64_t kDayStart = 1'765'670'400;  // 2025-12-14 00:00 UTC

struct Logged {
  std::vector<std::string> lines;
  // The store's log lines are collected in order so tests can count them.
  HistoryFiles::LogLine Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  // Counts lines containing the part; a line is counted once no matter how often the part appears
  // in it.
  std::size_t Count(const std::string& part) const {
    std::size_t count = 0;
    for (const std::string& line : lines) count += line.find(part) != std::string::npos;
    return count;
  }
};

// A single tier of one-minute buckets kept for thirty days, so all ten test minutes land in one
// day file.
const std::vector<HistoryTier> kMinutes = {{seconds(60), seconds(30 * 86400)}};

// Minutes 0 .. count-1 of the day: "cpu" at the minute's number, "fan" at 1000 more.
void WriteMinutes(HistoryFiles& files, int count) {
  for (int minute = 0; minute < count; ++minute) {
    const float value = static_cast<float>(minute);
    // Each minute closes tier 0 with cpu min/avg/max = m, m+0.5, m+1; minute 2 gives 2, 2.5, 3.
    ClosedBuckets closed{0,
                         kDayStart + 60 * static_cast<std::uint64_t>(minute),
                         {{"cpu", value, value + 0.5f, value + 1},
                          {"fan", 1000 + value, 1000 + value, 1000 + value}}};
    ASSERT_TRUE(files.Append(closed));
  }
}

std::unique_ptr<HistoryFiles> OpenFiles(const std::filesystem::path& folder, Logged& log) {
  auto opened = HistoryFiles::Open(folder, kMinutes, log.Sink());
  EXPECT_TRUE(opened) << (opened ? "" : opened.Error());
  if (!opened) return nullptr;
  // Loads with a time one day after kDayStart, after every minute written here.
  opened.Value()->Load(kDayStart + 86400);
  return std::move(opened.Value());
}

TEST(HistoryFiles, BlocksWrittenAreReadBackAfterAReopen) {
  TemporaryFolder folder;
  Logged log;
  {
    auto files = OpenFiles(folder / "history", log);
    WriteMinutes(*files, 10);
    EXPECT_EQ(files->Read(0, "cpu", 0, UINT64_MAX).size(), 10u);
  }
  auto files = OpenFiles(folder / "history", log);
  // The end is inclusive: minutes 2, 3, 4 and 5, at +120 through +300, make the 4 points.
  const std::vector<HistoryPoint> cpu = files->Read(0, "cpu", kDayStart + 120, kDayStart + 300);
  ASSERT_EQ(cpu.size(), 4u);
  EXPECT_EQ(cpu[0].time, kDayStart + 120);
  EXPECT_EQ(cpu[0].min, 2);
  EXPECT_EQ(cpu[0].avg, 2.5);
  EXPECT_EQ(cpu[0].max, 3);
  // The last fan point is minute 9's, 1000 + 9.
  EXPECT_EQ(files->Read(0, "fan", 0, UINT64_MAX).back().avg, 1009);
  EXPECT_TRUE(files->Knows("fan"));
  EXPECT_FALSE(files->Knows("pump"));
  EXPECT_EQ(files->OldestIn(0), kDayStart);
  EXPECT_TRUE(std::filesystem::exists(folder / "history" / ("60s-" + DayName(kDayStart))));
  EXPECT_TRUE(log.lines.empty());
}

TEST(HistoryFiles, DamageLosesOnlyTheDamagedBlocksAndIsNamed) {
  const std::string file = "60s-" + DayName(kDayStart);
  // Ten blocks make a 720-byte file; block n covers bytes 72n to 72n+72.
  const std::size_t block = 16 + 16 + 2 * 20;  // header, payload head, two series
  // What is done to the file of 10 blocks, the minutes left readable, what the log names.
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    std::size_t minutesLeft;
    const char* logged;
  } cases[] = {
      {"a flipped byte in block 3", [&](std::string& bytes) { bytes[3 * block + 40] ^= 0x40; }, 9,
       "bytes 216 to 288 do not make a block"},
      {"a block's header overwritten",
       [&](std::string& bytes) { bytes.replace(5 * block, 4, "XXXX"); }, 9, "bytes 360 to 432"},
      {"cut short in the last block", [&](std::string& bytes) { bytes.resize(bytes.size() - 7); },
       9, "bytes 648 to 713 at the end are cut short"},
      {"foreign bytes in front",
       [&](std::string& bytes) { bytes.insert(0, "#!/bin/sh\nrm -rf /\n"); }, 10,
       "bytes 0 to 19 do not make a block"},
      {"a torn write, then more blocks",
       [&](std::string& bytes) { bytes.erase(2 * block + 30, block - 30); }, 9, "bytes 144 to 174"},
  };
  for (const auto& kase : cases) {
    TemporaryFolder folder;
    Logged log;
    WriteMinutes(*OpenFiles(folder / "history", log), 10);
    const auto path = folder / "history" / file;
    std::string bytes = outside_test::ReadFile(path);
    kase.damage(bytes);
    // The damaged bytes replace the whole file before it is reopened.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    auto files = OpenFiles(folder / "history", log);
    EXPECT_EQ(files->Read(0, "cpu", 0, UINT64_MAX).size(), kase.minutesLeft) << kase.what;
    EXPECT_EQ(files->Read(0, "fan", 0, UINT64_MAX).size(), kase.minutesLeft) << kase.what;
    ASSERT_EQ(log.lines.size(), 1u) << kase.what;
    EXPECT_EQ(log.Count(path.string()), 1u) << kase.what << ": " << log.lines[0];
    EXPECT_EQ(log.Count(kase.logged), 1u) << kase.what << ": " << log.lines[0];
    // Blocks written after the damage are read as well.
    WriteMinutes(*files, 12);
    EXPECT_EQ(files->Read(0, "cpu", kDayStart + 600, UINT64_MAX).size(), 2u) << kase.what;
  }
}

TEST(HistoryFiles, RefusesAFolderThatIsNotItsOwn) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder / "elsewhere");
  std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "linked");
  std::filesystem::create_directory(folder / "open");
  // perms::all is 0777, so anyone may write to the folder.
  std::filesystem::permissions(folder / "open", std::filesystem::perms::all);
  std::ofstream(folder / "plain") << "x";
  std::filesystem::create_directory(folder / "foreign");
  const bool root = geteuid() == 0;
  // Only root can give the folder another owner. Without root, that case has a null reason and the
  // loop skips it.
  if (root) {
    ASSERT_EQ(chown((folder / "foreign").c_str(), 12345, 12345), 0);
  }
  const std::pair<const char*, const char*> cases[] = {
      {"linked", "is a symbolic link"},
      {"open", "may be written by anyone"},
      {"plain", "is not a folder"},
      {"foreign", root ? "belongs to uid 12345, not to the daemon's user (uid 0)" : nullptr},
  };
  for (const auto& [name, why] : cases) {
    if (!why) continue;
    auto opened = HistoryFiles::Open(folder / name, kMinutes, [](const std::string&) {});
    ASSERT_FALSE(opened) << name;
    EXPECT_NE(opened.Error().find(why), std::string::npos) << opened.Error();
    EXPECT_NE(opened.Error().find((folder / name).string()), std::string::npos) << opened.Error();
  }
  // The store runs on without the folder, from memory, and says why once.
  Logged log;
  // A store given an unusable folder still comes up, logs exactly one line and writes nothing
  // through the link.
  HistoryStore store({}, std::chrono::milliseconds(1000), folder / "linked", kDayStart, log.Sink());
  EXPECT_FALSE(store.OnDisk());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.Count("is a symbolic link"), 1u) << log.lines[0];
  EXPECT_EQ(log.Count("keeping the last 60 minutes in memory only"), 1u) << log.lines[0];
  EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
}

// Ticks of a second from `from` for `count` seconds, the cpu at its second's number.
void Tick(HistoryStore& store, std::int64_t& monotonic, std::uint64_t from, int count) {
  for (int second = 0; second < count; ++second) {
    // The wall clock is in milliseconds and the monotonic clock moves 1000 per tick; both advance
    // one second per sample.
    const std::int64_t wall = static_cast<std::int64_t>(from + second) * 1000;
    store.Record(monotonic, wall, {{"cpu", double(second)}});
    monotonic += 1000;
  }
}

TEST(HistoryStore, AnswersFromTheFinestTierThatReachesBackAndOutlivesItsDaemon) {
  TemporaryFolder folder;
  Logged log;
  std::int64_t monotonic = 0;
  // One hour in, still on a whole minute, so minutes[0].time equals start.
  const std::uint64_t start = kDayStart + 3600;
  {
    HistoryStore store({}, std::chrono::milliseconds(1000), folder / "history", start, log.Sink());
    Tick(store, monotonic, start, 330);  // 5.5 minutes: 5 closed
    const HistoryAnswer recent = store.Answer("cpu", start, 0, 100000, start + 330).Value();
    EXPECT_EQ(recent.stepSeconds, 1u);
    EXPECT_EQ(recent.points.size(), 330u);
    // 330 seconds asked as at most 11 points are merged into steps of 330 / 11 = 30 seconds.
    const HistoryAnswer merged = store.Answer("cpu", start, 0, 11, start + 330).Value();
    EXPECT_EQ(merged.stepSeconds, 30u);
    EXPECT_EQ(merged.points.size(), 11u);
  }  // as if killed: nothing more is written on the way out
  // Reopened without a clean shutdown. Only minutes closed and written before this point can come
  // back from disk.
  HistoryStore store({}, std::chrono::milliseconds(1000), folder / "history", start + 400,
                     log.Sink());
  Tick(store, monotonic, start + 400, 10);
  // Since the first start the minute tier reaches back furthest; since the restart, memory.
  const HistoryAnswer minutes = store.Answer("cpu", start, 0, 10000, start + 410).Value();
  EXPECT_EQ(minutes.stepSeconds, 60u);
  ASSERT_EQ(minutes.points.size(), 5u);
  EXPECT_EQ(minutes.points[0].time, start);
  EXPECT_EQ(minutes.points[0].min, 0);
  EXPECT_EQ(minutes.points[0].max, 59);
  // Minute 4 holds seconds 240 to 299, whose average is 269.5.
  EXPECT_EQ(minutes.points[4].avg, 269.5);
  // Since the restart, only the 10 one-second points held in memory are answered.
  EXPECT_EQ(store.Answer("cpu", start + 400, 0, 10000, start + 410).Value().points.size(), 10u);

  const std::pair<std::string, const char*> refused[] = {
      {"nct6798/temp9", "no history for nct6798/temp9"}};
  for (const auto& [series, why] : refused) {
    auto answer = store.Answer(series, 0, 0, 10, start);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.Error(), why);
  }
  // The end is before the start, which is refused rather than answered empty.
  auto backwards = store.Answer("cpu", start + 10, start, 10, start);
  ASSERT_FALSE(backwards);
  EXPECT_NE(backwards.Error().find("after its end"), std::string::npos);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(HistoryStore, AFullDiskIsSaidOnceAndTheRecentSpanStaysInMemory) {
  if (geteuid() != 0) GTEST_SKIP() << "a small disk needs a private mount namespace (root)";
  // This process's own mounts from here on: the small disk is seen by no one else.
  ASSERT_EQ(unshare(CLONE_NEWNS), 0);
  // Makes every mount private so the tmpfs mounted next does not reach the parent namespace.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  TemporaryFolder folder;
  ASSERT_EQ(mount("kelvane-small-disk", folder.Path().c_str(), "tmpfs", 0, "size=64k"), 0)
      << std::strerror(errno);
  Logged log;
  std::int64_t monotonic = 0;
  HistorySettings everySecond;
  everySecond.tiers = {{seconds(1), seconds(86400)}};
  HistoryStore store(everySecond, std::chrono::milliseconds(1000), folder / "history", kDayStart,
                     log.Sink());
  ASSERT_TRUE(store.OnDisk());
  {
    std::ofstream filler(folder / "filler", std::ios::binary);
    // The filler leaves about 4 KiB of the 64 KiB disk for history.
    filler << std::string(60 * 1024, 'x');
  }
  Tick(store, monotonic, kDayStart, 600);
  // The failure to write is logged once, not once per failed second.
  EXPECT_EQ(log.Count("No space left on device"), 1u) << log.lines.size();
  EXPECT_EQ(log.Count("fans are controlled as before"), 1u);
  // Even with the disk full, all 600 one-second points are answered from memory.
  EXPECT_EQ(store.Answer("cpu", kDayStart, 0, 10000, kDayStart + 600).Value().points.size(), 600u);

  std::filesystem::remove(folder / "filler");
  Tick(store, monotonic, kDayStart + 600, 5);
  // Once space is freed, writing resumes and is logged once, making two lines in all.
  EXPECT_EQ(log.Count("writing to disk again"), 1u);
  EXPECT_EQ(log.lines.size(), 2u);
  // MNT_DETACH unmounts even while the folder is still open.
  umount2(folder.Path().c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace kelvaned
