/*
 * Keeps a file-backed list of sensors in first-seen order, together with the time each missing one
 * was first missed. The constructor loads the file through Parse and falls back to an empty order
 * when the file is missing, unreadable or damaged. Learn appends new sensors, updates gone times
 * through NoteGone and prunes through Forget. It writes the file back with Format only when
 * something changed. Arrange lays a fresh sighting over the stored order, and every key of gone_
 * is the identity of some entry in entries_.
 */
#include "core/support/SensorOrder.h"

#include "core/support/AtomicFile.h"
#include "core/support/TextTokens.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace core {
namespace {

// The byte limit handed to ReadFileIfPresent when loading; 1 << 20 is 1,048,576.
constexpr std::size_t kLargestOrderFile = 1 << 20;
// Format always writes this header. Parse also accepts kFirstHeader, but lines in such a file may
// not carry a gone time.
constexpr std::string_view kHeader = "kelvane-sensor-order 2";
constexpr std::string_view kFirstHeader = "kelvane-sensor-order 1";  // no gone times

// Whole seconds since the clock's epoch; duration_cast drops the fraction, so 1000.9 s becomes
// 1000.
std::int64_t Seconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Accepts only a complete, non-negative decimal: "1700" gives 1700, while "", "-5", "17x" and a
// value beyond int64 give nothing.
std::optional<std::int64_t> SecondsFrom(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0)
    return std::nullopt;
  return value;
}

}  // namespace

// Writes one line per entry, in order, and adds " gone SECONDS" only when the identity has a time
// in `gone`. For example {"a","fan","Fan 1"} gone since 1000 becomes: sensor "a" "fan" "Fan 1"
// gone 1000.
std::string SensorOrder::Format(const std::vector<OrderedSensor>& entries, const GoneTimes& gone) {
  std::string text(kHeader);
  text += '\n';
  for (const OrderedSensor& entry : entries) {
    text += "sensor " + QuoteText(entry.identity) + " " + QuoteText(entry.kind) + " " +
            QuoteText(entry.label);
    auto since = gone.find(entry.identity);
    if (since != gone.end()) text += " gone " + std::to_string(since->second);
    text += "\n";
  }
  text += "end\n";
  return text;
}

// `gone` is filled as lines are read, so after a Failure it may still hold times from the lines
// before the bad one.
Expected<std::vector<OrderedSensor>> SensorOrder::Parse(std::string_view text, GoneTimes* gone) {
  std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || (lines.front() != kHeader && lines.front() != kFirstHeader))
    return Failure{"it does not start with \"" + std::string(kHeader) + "\""};
  const bool timed = lines.front() == kHeader;
  std::vector<OrderedSensor> entries;
  std::unordered_set<std::string> known;
  for (std::size_t number = 1; number < lines.size(); ++number) {
    const std::string where = "line " + std::to_string(number + 1);
    auto tokens = TokenizeLine(lines[number]);
    if (!tokens) return Failure{where + ": " + tokens.Error()};
    const std::vector<Token>& words = tokens.Value();
    if (words.size() == 1 && !words[0].quoted && words[0].text == "end") {
      // Only empty lines may follow "end"; a line holding only blanks counts as text here.
      for (std::size_t rest = number + 1; rest < lines.size(); ++rest)
        if (!lines[rest].empty()) return Failure{"text after \"end\""};
      return entries;
    }
    // Six words are a timed entry only when the fifth is the bare word "gone", the sixth is bare,
    // and SecondsFrom accepts it. Otherwise since stays empty and the line must have exactly four
    // words, so a version 1 file refuses six-word lines.
    const bool goneTime = timed && words.size() == 6 && !words[4].quoted &&
                          words[4].text == "gone" && !words[5].quoted;
    std::optional<std::int64_t> since = goneTime ? SecondsFrom(words[5].text) : std::nullopt;
    // Kind and label may be empty quoted texts, but the identity may not.
    if ((words.size() != 4 && !since) || words[0].quoted || words[0].text != "sensor" ||
        !words[1].quoted || !words[2].quoted || !words[3].quoted || words[1].text.empty())
      return Failure{where + " is not: sensor \"identity\" \"kind\" \"label\"" +
                     (timed ? " [gone SECONDS]" : "")};
    // A repeated identity makes the whole file fail, not just the later line.
    if (!known.insert(words[1].text).second)
      return Failure{where + " names " + words[1].text + " a second time"};
    entries.push_back({words[1].text, words[2].text, words[3].text});
    // With a null `gone`, gone times are still checked but dropped.
    if (since && gone) (*gone)[words[1].text] = *since;
  }
  return Failure{"it is cut short (no \"end\" line)"};
}

// An empty path keeps the order in memory only, and Learn then never writes.
SensorOrder::SensorOrder(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  auto text = ReadFileIfPresent(file_, kLargestOrderFile);
  // A file that exists but cannot be read is reported and left untouched, and the order starts
  // empty.
  if (!text) {
    problems_.push_back(text.Error() + "; starting a fresh order");
    return;
  }
  // No text means there is no file: the result is an empty order and no problem is recorded.
  if (!text.Value()) return;
  // The file is parsed into a local map so that times from a file that then fails to parse never
  // reach gone_.
  GoneTimes gone;
  auto parsed = Parse(*text.Value(), &gone);
  if (parsed) {
    entries_ = std::move(parsed.Value());
    gone_ = std::move(gone);
    return;
  }
  std::string problem = "the sensor order " + file_.string() + " is damaged (" + parsed.Error() +
                        "); starting a fresh order";
  // Whether or not the copy is made, the order starts empty, and the next Learn that changes
  // anything writes over file_.
  auto kept = KeepDamagedCopy(file_, *text.Value());
  problem += kept ? ", the damaged file is kept as " + kept.Value().string()
                  : ", and it could not be kept aside: " + kept.Error();
  problems_.push_back(problem);
}

// New sensors become entries before NoteGone looks for missing ones, and Forget then sees the
// times NoteGone just set. Each step's call comes before `|| changed`, so it still runs after an
// earlier change.
Status SensorOrder::Learn(const std::vector<OrderedSensor>& seen, const Sighting& sighting) {
  std::unordered_set<std::string> known;
  for (const OrderedSensor& entry : entries_) known.insert(entry.identity);
  bool changed = false;
  for (const OrderedSensor& sensor : seen)
    if (known.insert(sensor.identity).second) {
      entries_.push_back(sensor);
      changed = true;
    }
  changed = NoteGone(seen, sighting) || changed;
  if (sighting.mayForget) changed = Forget(sighting) || changed;
  if (!changed || file_.empty()) return Done{};
  // On a failed write, entries_ and gone_ keep the new state, so a later call writes again only if
  // it changes something itself.
  Status written = WriteFileAtomically(file_, Format(entries_, gone_), 0644);
  if (!written) return Failure{"the sensor order is not saved: " + written.Error()};
  return Done{};
}

Status SensorOrder::Learn(const std::vector<OrderedSensor>& seen) {
  return Learn(seen, Sighting{});
}

std::optional<std::chrono::system_clock::time_point> SensorOrder::GoneSince(
    const std::string& identity) const {
  auto since = gone_.find(identity);
  if (since == gone_.end()) return std::nullopt;
  return std::chrono::system_clock::time_point(std::chrono::seconds(since->second));
}

// When onlyKind is set, only entries of that kind are judged. A present entry loses its gone time.
// A missing entry gets `now` only if it has no time yet, so one missed at 1000 and still missing
// at 2000 keeps 1000.
bool SensorOrder::NoteGone(const std::vector<OrderedSensor>& seen, const Sighting& sighting) {
  std::unordered_set<std::string> present;
  for (const OrderedSensor& sensor : seen) present.insert(sensor.identity);
  bool changed = false;
  for (const OrderedSensor& entry : entries_) {
    if (!sighting.onlyKind.empty() && entry.kind != sighting.onlyKind) continue;
    if (present.count(entry.identity))
      changed = gone_.erase(entry.identity) > 0 || changed;
    else
      changed = gone_.emplace(entry.identity, Seconds(sighting.now)).second || changed;
  }
  return changed;
}

bool SensorOrder::Forget(const Sighting& sighting) {
  if (gone_.empty()) return false;
  // An empty referred function counts as nothing referring to any sensor.
  auto referred = [&sighting](const std::string& identity) {
    return sighting.referred && sighting.referred(identity);
  };
  // A sensor is forgotten when gone strictly before now minus 30 days. With now at 3,000,000 s,
  // oldest is 408,000, so a sensor gone at 400,000 goes and one gone at 408,000 stays.
  const std::int64_t oldest = Seconds(sighting.now - kForgetAfter);
  std::unordered_set<std::string> forgotten;
  for (const auto& [identity, since] : gone_)
    if (since < oldest && !referred(identity)) forgotten.insert(identity);
  // forgotten holds only keys of gone_, which are all entry identities, so the difference counts
  // the entries that would remain.
  if (entries_.size() - forgotten.size() > kMostEntries) {
    // The longest gone first; of those gone as long, the later learnt.
    std::vector<std::pair<std::int64_t, std::size_t>> candidates;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      auto since = gone_.find(entries_[i].identity);
      if (since != gone_.end() && !forgotten.count(since->first) && !referred(since->first))
        candidates.emplace_back(since->second, i);
    }
    // Candidates sort by ascending gone time, with the higher index first on a tie: (100,3),
    // (100,7), (50,9) become (50,9), (100,7), (100,3).
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    // The loop stops at the cap; if the candidates run out first, the order stays above
    // kMostEntries.
    for (const auto& [since, index] : candidates) {
      if (entries_.size() - forgotten.size() <= kMostEntries) break;
      forgotten.insert(entries_[index].identity);
    }
  }
  if (forgotten.empty()) return false;
  // erase_if keeps the surviving entries in their order, and gone_ loses the same identities so
  // its keys still match the entries.
  std::erase_if(entries_,
                [&](const OrderedSensor& entry) { return forgotten.count(entry.identity) > 0; });
  for (const std::string& identity : forgotten) gone_.erase(identity);
  return true;
}

// A present entry takes seen's copy, so its current kind and label are shown. A missing entry
// keeps its stored copy with seenIndex 0, which means nothing while present is false.
std::vector<SensorOrder::Placed> SensorOrder::Arrange(
    const std::vector<OrderedSensor>& seen) const {
  std::unordered_map<std::string, std::size_t> where;
  // emplace keeps the first index when seen repeats an identity.
  for (std::size_t i = 0; i < seen.size(); ++i) where.emplace(seen[i].identity, i);
  std::vector<Placed> placed;
  std::unordered_set<std::string> listed;
  for (const OrderedSensor& entry : entries_) {
    auto found = where.find(entry.identity);
    if (found == where.end())
      placed.push_back({entry, false, 0});
    else
      placed.push_back({seen[found->second], true, found->second});
    listed.insert(entry.identity);
  }
  // Sensors not learnt (the file could not be written is no reason to hide them).
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (listed.insert(seen[i].identity).second) placed.push_back({seen[i], true, i});
  return placed;
}

}  // namespace core
