// The event log's file: lines that survive a restart, a damaged or cut line lost alone and named,
// the newest events first when a call asks for fewer, and text that cannot split a line.
#include "EventLog.h"

#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace kelvaned {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::ReadText;
using testing::WriteText;

// Each test gets a folder named by the process id, removed before and after. The first test never
// creates the history folder, so EventLog makes it itself.
class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("event-log-test-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path File() const { return folder_ / "history" / "events"; }

  fs::path folder_;
};

TEST_F(EventLogTest, EventsWrittenComeBackAndOddTextStaysOneLine) {
  {
    EventLog log(File());
    std::vector<std::string> heard;
    log.OnRecord([&heard](const Event& event) { heard.push_back(event.kind); });
    log.Record({100, "start", "", "kelvaned started"});
    log.Record({101, "change", "nct/pwm2", "uid 1000 named \"Tab\there\nand a \\ line\""});
    // A wall clock set back: the event keeps its place.
    log.Record({90, "clock-jump", "", "back"});
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "change", "clock-jump"}));
    log.WriteIfDue(milliseconds(0));
    EXPECT_EQ(log.Counts().at("change"), 1u);
  }
  const std::string written = ReadText(File());
  // The tab, newline and backslash in the change's text are escaped, so three events make exactly
  // three lines.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);
  EventLog again(File());
  EXPECT_TRUE(again.Load().empty());
  const std::vector<Event> events = again.Since(0, 10);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].text, "uid 1000 named \"Tab\there\nand a \\ line\"");
  // The clock-jump's time 90 is earlier than the 101 already recorded, so it is stored as 101.
  // Asked from 101 for one event, the log gives the newer of the two at 101, the clock-jump.
  EXPECT_EQ(events[2].time, 101u);
  const std::vector<Event> newest = again.Since(101, 1);
  ASSERT_EQ(newest.size(), 1u);
  EXPECT_EQ(newest[0].kind, "clock-jump");
}

// The file holds a foreign first line, three events with the second one damaged, and a line cut at
// 20 characters. Load names three bad lines, the foreign one as 1 and the flipped one as 3, and
// keeps only one and three.
TEST_F(EventLogTest, ADamagedOrCutLineIsSkippedAndNamedAndTheRestStays) {
  std::string text = EventLine({1, "start", "", "one"}) + EventLine({2, "stall", "a/pwm1", "two"}) +
                     EventLine({3, "stop", "", "three"});
  text[text.find("two")] = 'T';  // one flipped letter: the checksum no longer matches
  text += EventLine({4, "start", "", "four"}).substr(0, 20);  // a crash mid-write
  fs::create_directories(File().parent_path());
  WriteText(File(), "not ours at all\n" + text);
  EventLog log(File());
  const std::vector<std::string> damaged = log.Load();
  ASSERT_EQ(damaged.size(), 3u);
  EXPECT_NE(damaged[0].find("line 1 is damaged"), std::string::npos) << damaged[0];
  EXPECT_NE(damaged[1].find("line 3 is damaged"), std::string::npos) << damaged[1];
  const std::vector<Event> events = log.Since(0, 10);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "one");
  EXPECT_EQ(events[1].text, "three");
  // The damage is written away: the next start finds a clean file.
  EventLog next(File());
  EXPECT_TRUE(next.Load().empty());
  EXPECT_EQ(next.Since(0, 10).size(), 2u);
}

// Load reports a history folder that is a symbolic link, and the log never writes there. Events
// stay in memory, so Since still finds the one recorded, but the link's target stays empty even
// after a forced write.
TEST_F(EventLogTest, AFolderThatIsALinkOrSomeoneElsesIsNotUsed) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, folder_ / "history");
  {
    EventLog log(File());
    const std::vector<std::string> said = log.Load();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("is a symbolic link"), std::string::npos) << said[0];
    log.Record({1, "start", "", "one"});
    log.WriteIfDue(milliseconds(0), true);
    EXPECT_EQ(log.Since(0, 10).size(), 1u);
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  fs::remove(folder_ / "history");
  if (::geteuid() != 0) return;  // only root can hand a folder to someone else
  fs::create_directories(File().parent_path());
  // Handing the folder to uid 65534 makes it someone else's. The log names that owner and leaves
  // the file unwritten.
  ASSERT_EQ(::chown(File().parent_path().c_str(), 65534, 65534), 0);
  EventLog log(File());
  const std::vector<std::string> said = log.Load();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("belongs to uid 65534"), std::string::npos) << said[0];
  log.Record({1, "start", "", "one"});
  log.WriteIfDue(milliseconds(0), true);
  EXPECT_FALSE(fs::exists(File()));
}

// The first write happens at 1000 ms. At 30000 ms less than a minute has passed, so the stall is
// not yet on disk. The forced call at 62000 ms writes whatever is pending, whatever the time.
TEST_F(EventLogTest, WritesAtMostOnceAMinuteUnlessForced) {
  EventLog log(File());
  log.Record({1, "start", "", "one"});
  log.WriteIfDue(milliseconds(1000));
  log.Record({2, "stall", "", "two"});
  log.WriteIfDue(milliseconds(30000));
  EXPECT_EQ(ReadText(File()), EventLine({1, "start", "", "one"}));
  log.WriteIfDue(milliseconds(61000));
  log.Record({3, "stop", "", "three"});
  log.WriteIfDue(milliseconds(62000), true);
  EXPECT_EQ(ReadText(File()), EventLine({1, "start", "", "one"}) +
                                  EventLine({2, "stall", "", "two"}) +
                                  EventLine({3, "stop", "", "three"}));
}

}  // namespace
}  // namespace kelvaned
