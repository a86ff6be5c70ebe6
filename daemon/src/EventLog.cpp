#include "EventLog.h"

#include "core/support/AtomicFile.h"
#include "core/support/TextHash.h"
#include "Log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaned {
namespace {

constexpr std::size_t kLargestFile = 64u << 20;

// Tabs, line ends and backslashes inside a field would break the line apart.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\t')
      escaped += "\\t";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\')
      plain += '\\';
    else if (text[i] == 't')
      plain += '\t';
    else if (text[i] == 'n')
      plain += '\n';
    else
      return std::nullopt;
  }
  return plain;
}

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Why the log's folder may not be used: one that is a link or someone else's could send the
// daemon's writes (as root) wherever its owner likes. None when it is fine or not there yet.
std::optional<std::string> FolderFault(const std::filesystem::path& folder) {
  struct stat seen {};
  if (::lstat(folder.c_str(), &seen) != 0) return std::nullopt;
  if (S_ISLNK(seen.st_mode)) return folder.string() + " is a symbolic link";
  if (!S_ISDIR(seen.st_mode)) return folder.string() + " is not a folder";
  if (seen.st_uid != ::geteuid())
    return folder.string() + " belongs to uid " + std::to_string(seen.st_uid) +
           ", not the daemon's";
  return std::nullopt;
}

}  // namespace

std::string EventLine(const Event& event) {
  const std::string body = std::to_string(event.time) + "\t" + Escaped(event.kind) + "\t" +
                           Escaped(event.identity) + "\t" + Escaped(event.text);
  return Hex(core::Fnv1a64(body)) + "\t" + body + "\n";
}

std::optional<Event> ParseEventLine(std::string_view line) {
  if (line.size() < 17 || line[16] != '\t') return std::nullopt;
  const std::string_view body = line.substr(17);
  if (Hex(core::Fnv1a64(body)) != line.substr(0, 16)) return std::nullopt;
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = body.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(body.substr(start, tab - start));
  fields.push_back(body.substr(start));
  if (fields.size() != 4) return std::nullopt;
  Event event;
  auto [end, error] =
      std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), event.time);
  if (error != std::errc{} || end != fields[0].data() + fields[0].size()) return std::nullopt;
  auto kind = Unescaped(fields[1]);
  auto identity = Unescaped(fields[2]);
  auto text = Unescaped(fields[3]);
  if (!kind || !identity || !text || kind->empty()) return std::nullopt;
  event.kind = *kind;
  event.identity = *identity;
  event.text = *text;
  return event;
}

EventLog::EventLog(std::filesystem::path file) : file_(std::move(file)) {}

EventLog::~EventLog() = default;

std::vector<std::string> EventLog::Load() {
  std::vector<std::string> damaged;
  if (file_.empty()) return damaged;
  if (std::optional<std::string> fault = FolderFault(file_.parent_path())) {
    refused_ = true;
    return {*fault + "; the events are kept in memory only"};
  }
  auto text = core::ReadFileIfPresent(file_, kLargestFile);
  if (!text) return {text.Error()};
  if (!text.Value()) return damaged;
  std::string_view rest = *text.Value();
  std::size_t number = 0;
  std::deque<Event> loaded;
  while (!rest.empty()) {
    ++number;
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A line cut short by a crash has no line end: it is damaged like any other.
    std::optional<Event> event =
        end == std::string_view::npos ? std::nullopt : ParseEventLine(line);
    if (!event) {
      damaged.push_back(file_.string() + " line " + std::to_string(number) +
                        " is damaged; skipped");
      continue;
    }
    loaded.push_back(std::move(*event));
    if (loaded.size() > kMostEvents) loaded.pop_front();
  }
  linesOnDisk_ = number;
  // What this run records comes after what it found.
  for (Event& event : events_) loaded.push_back(std::move(event));
  events_ = std::move(loaded);
  while (events_.size() > kMostEvents) events_.pop_front();
  if (!damaged.empty()) Compact();
  return damaged;
}

void EventLog::Record(Event event) {
  // A wall clock set back must not put an event before the ones already kept.
  if (!events_.empty() && event.time < events_.back().time) event.time = events_.back().time;
  ++counts_[event.kind];
  events_.push_back(std::move(event));
  unwritten_ = std::min(unwritten_ + 1, events_.size());
  if (events_.size() > kMostEvents) events_.pop_front();
  if (listener_) listener_(events_.back());
}

void EventLog::WriteIfDue(std::chrono::milliseconds now, bool force) {
  if (file_.empty() || refused_ || unwritten_ == 0) return;
  if (!force && lastWrite_ && now - *lastWrite_ < kWriteEvery) return;
  lastWrite_ = now;
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  if (std::optional<std::string> fault = FolderFault(file_.parent_path())) {
    Log(*fault + "; the events are kept in memory only");
    refused_ = true;
    return;
  }
  if (linesOnDisk_ + unwritten_ > kMostEvents + kMostEvents / 4) {
    Compact();
    return;
  }
  std::string lines;
  for (std::size_t i = events_.size() - unwritten_; i < events_.size(); ++i)
    lines += EventLine(events_[i]);
  const int fd =
      ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  const off_t before = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : -1;
  const bool written =
      fd >= 0 && ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
  const int error = errno;
  // A full disk may take half a line: cut it off, so the next write starts a line of its own
  // (should that fail too, the half line is one more on disk, skipped as damaged when read).
  if (!written && before >= 0 && ::ftruncate(fd, before) != 0) linesOnDisk_ += 1;
  if (fd >= 0) ::close(fd);
  if (!written) {
    // The fans matter more than the record: the events stay in memory and go out next time.
    if (!writeFailing_)
      Log("cannot write " + file_.string() + ": " + std::strerror(error) +
          "; keeping the events in memory");
    writeFailing_ = true;
    return;
  }
  writeFailing_ = false;
  linesOnDisk_ += unwritten_;
  unwritten_ = 0;
}

// Writes the kept events afresh, dropping the oldest and every damaged line.
void EventLog::Compact() {
  std::string lines;
  for (const Event& event : events_) lines += EventLine(event);
  if (core::Status written = core::WriteFileAtomically(file_, lines); !written) {
    if (!writeFailing_) Log(written.Error() + "; keeping the events in memory");
    writeFailing_ = true;
    return;
  }
  writeFailing_ = false;
  linesOnDisk_ = events_.size();
  unwritten_ = 0;
}

std::vector<Event> EventLog::Since(std::uint64_t since, std::size_t most) const {
  std::vector<Event> found;
  for (auto it = events_.rbegin(); it != events_.rend() && found.size() < most && it->time >= since;
       ++it)
    found.push_back(*it);
  return {found.rbegin(), found.rend()};
}

}  // namespace kelvaned
