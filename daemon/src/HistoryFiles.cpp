/*
 * Keeps history on disk as append-only files, one per tier and UTC day, named by the tier's step
 * and the date. Each set of closed buckets becomes one block: a 16-byte header holding a marker,
 * the payload length and a checksum of the payload. The payload holds a start time, the step, a
 * count and 20-byte entries of series hash with min, avg and max floats. Open vets the folder.
 * Load scans existing files to index good block offsets, known series hashes and each tier's
 * oldest start. Append adds blocks and keeps that index current, and Read walks only indexed
 * blocks.
 */
#include "HistoryFiles.h"

#include "core/support/TextHash.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaned {
namespace {

constexpr char kMagic[4] = {'K', 'H', 'B', '1'};
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kPayloadHead = 16;
// Day files split at multiples of this from the unix epoch, so each file covers one UTC day.
constexpr std::uint64_t kDay = 86400;
// More series than any board has: a larger count is damage, not data.
constexpr std::uint32_t kMostSeries = 100000;

// Files hold only this hash of a series name, never the name itself; Read and Knows compare
// hashes.
std::uint64_t SeriesHash(const std::string& series) { return core::Fnv1a64(series); }

// memcpy reads a value at any alignment out of the mapping, in the host's own byte order, as Put
// writes it.
template <typename T>
T Take(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A file mapped for reading, unmapped when it goes.
class MappedFile {
 public:
  // Maps only a non-empty regular file reached without following a link. On any failure Data stays
  // null and Size stays 0, so callers that loop up to Size read nothing. The descriptor can be
  // closed at once because the mapping outlives it.
  MappedFile(int folder, const std::string& name) {
    const int descriptor = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                          descriptor, 0);
      if (mapped != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(mapped);
        size_ = static_cast<std::size_t>(status.st_size);
      }
    }
    close(descriptor);
  }
  ~MappedFile() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The payload's length when a whole block with a good checksum starts at `offset`, else none.
std::optional<std::size_t> GoodBlockAt(const MappedFile& file, std::size_t offset) {
  // Callers keep offset below Size, so this subtraction cannot wrap; fewer than 16 bytes left
  // cannot hold a header.
  if (file.Size() - offset < kHeaderSize) return std::nullopt;
  const unsigned char* at = file.Data() + offset;
  if (std::memcmp(at, kMagic, sizeof kMagic) != 0) return std::nullopt;
  const auto length = Take<std::uint32_t>(at + 4);
  // The length is checked against the bytes left before the checksum reads that many, so a damaged
  // length cannot reach past the mapping.
  if (length < kPayloadHead || length > file.Size() - offset - kHeaderSize) return std::nullopt;
  const std::string_view payload(reinterpret_cast<const char*>(at + kHeaderSize), length);
  if (core::Fnv1a64(payload) != Take<std::uint64_t>(at + 8)) return std::nullopt;
  const auto count = Take<std::uint32_t>(at + kHeaderSize + 12);
  // The count must fill the payload exactly: with 3 series the payload is 16 + 3 × 20 = 76 bytes,
  // and any other length rejects the block.
  if (count > kMostSeries || kPayloadHead + count * kEntrySize != length) return std::nullopt;
  return length;
}

// Accepts only the prefix followed by exactly ten characters that strptime reads wholly as
// year-month-day. It returns that day's start in UTC seconds; trailing text or a day before the
// epoch gives none.
std::optional<std::uint64_t> DayFromName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 10 || name.rfind(prefix, 0) != 0) return std::nullopt;
  std::tm day{};
  const char* end = strptime(name.c_str() + prefix.size(), "%Y-%m-%d", &day);
  if (!end || *end != '\0') return std::nullopt;
  const std::time_t start = timegm(&day);
  if (start < 0) return std::nullopt;
  return static_cast<std::uint64_t>(start);
}

}  // namespace

// Formats in UTC, matching the day starts that Append gets by rounding down to a multiple of kDay.
std::string DayName(std::uint64_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm day{};
  gmtime_r(&time, &day);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

core::Expected<std::unique_ptr<HistoryFiles>> HistoryFiles::Open(
    const std::filesystem::path& folder, std::vector<HistoryTier> tiers, LogLine log) {
  const std::string where = folder.string();
  std::error_code ignored;
  // Only the parent is created recursively; the folder itself is made with mode 0755, and one that
  // already exists is vetted as it stands.
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (mkdir(where.c_str(), 0755) != 0 && errno != EEXIST)
    return core::Failure{"cannot make " + where + ": " + std::strerror(errno)};
  struct stat status {};
  // lstat sees a symbolic link as a link rather than as its target, so the link check below can
  // refuse it.
  if (lstat(where.c_str(), &status) != 0)
    return core::Failure{"cannot use " + where + ": " + std::strerror(errno)};
  if (S_ISLNK(status.st_mode))
    return core::Failure{where +
                         " is a symbolic link; history is kept only in a folder of its own"};
  if (!S_ISDIR(status.st_mode)) return core::Failure{where + " is not a folder"};
  if (status.st_uid != geteuid())
    return core::Failure{where + " belongs to uid " + std::to_string(status.st_uid) +
                         ", not to the daemon's user (uid " + std::to_string(geteuid()) + ")"};
  if (status.st_mode & S_IWOTH) return core::Failure{where + " may be written by anyone"};
  // The folder's descriptor becomes the base for every later openat, so files are opened relative
  // to this vetted folder.
  const int descriptor = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return core::Failure{"cannot open " + where + ": " + std::strerror(errno)};
  return std::unique_ptr<HistoryFiles>(
      new HistoryFiles(folder, descriptor, std::move(tiers), std::move(log)));
}

HistoryFiles::HistoryFiles(std::filesystem::path folder, int folderDescriptor,
                           std::vector<HistoryTier> tiers, LogLine log)
    : folder_(std::move(folder)),
      folderDescriptor_(folderDescriptor),
      tiers_(std::move(tiers)),
      log_(std::move(log)),
      days_(tiers_.size()),
      oldest_(tiers_.size()) {}

HistoryFiles::~HistoryFiles() { close(folderDescriptor_); }

// For example, a tier with a 60 s step and day start 86400 gives 60s-1970-01-02; Load recognises
// files by the same prefix.
std::string HistoryFiles::FileName(std::size_t tier, std::uint64_t dayStart) const {
  return std::to_string(tiers_[tier].step.count()) + "s-" + DayName(dayStart);
}

void HistoryFiles::Load(std::uint64_t now) {
  std::error_code failed;
  // Each entry is tried against every tier's prefix, and names matching no tier are left alone. A
  // listing error ends the loop and is logged afterwards, and pruning then runs for every tier.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, failed)) {
    const std::string name = entry.path().filename().string();
    for (std::size_t tier = 0; tier < tiers_.size(); ++tier) {
      auto day = DayFromName(name, std::to_string(tiers_[tier].step.count()) + "s-");
      if (day) Check(tier, *day, name);
    }
  }
  if (failed) log_("cannot list " + folder_.string() + ": " + failed.message());
  for (std::size_t tier = 0; tier < tiers_.size(); ++tier) Prune(tier, now);
}

void HistoryFiles::Check(std::size_t tier, std::uint64_t dayStart, const std::string& name) {
  DayFile day{name, {}, 0};
  const MappedFile file(folderDescriptor_, name);
  std::optional<std::size_t> damagedFrom;
  auto sayDamaged = [&](std::size_t end, const char* what) {
    log_((folder_ / name).string() + ": bytes " + std::to_string(*damagedFrom) + " to " +
         std::to_string(end) + " " + what + "; skipped, the blocks around them are kept");
    damagedFrom.reset();
  };
  std::size_t offset = 0;
  // Scans byte by byte past damage, so a good block after a bad stretch is still found. A run of
  // bad bytes is reported once, when the next good block or the end of the file is reached.
  while (offset < file.Size()) {
    auto length = GoodBlockAt(file, offset);
    if (!length) {
      if (!damagedFrom) damagedFrom = offset;
      ++offset;
      continue;
    }
    if (damagedFrom) sayDamaged(offset, "do not make a block with a good checksum");
    day.blocks.push_back(offset);
    const unsigned char* payload = file.Data() + offset + kHeaderSize;
    const auto start = Take<std::uint64_t>(payload);
    // oldest_ collects the earliest block start here; Load's later Prune recomputes it from the
    // first remaining day.
    if (!oldest_[tier] || start < *oldest_[tier]) oldest_[tier] = start;
    const auto count = Take<std::uint32_t>(payload + 12);
    for (std::uint32_t i = 0; i < count; ++i)
      known_.insert(Take<std::uint64_t>(payload + kPayloadHead + i * kEntrySize));
    offset += kHeaderSize + *length;
  }
  if (damagedFrom) sayDamaged(file.Size(), "at the end are cut short or damaged");
  // size counts the whole file, damaged tail included; a file that cannot be mapped is still
  // indexed, with no blocks.
  day.size = file.Size();
  days_[tier][dayStart] = std::move(day);
}

void HistoryFiles::Prune(std::size_t tier, std::uint64_t now) {
  const auto span = static_cast<std::uint64_t>(tiers_[tier].span.count());
  Days& days = days_[tier];
  // A day goes once its whole day lies outside the tier's span: with a span of 604800, the day
  // starting at 0 is unlinked when now reaches 86400 + 604800. Days are ordered by start, so the
  // loop stops at the first day still wanted.
  while (!days.empty() && days.begin()->first + kDay + span <= now) {
    unlinkat(folderDescriptor_, days.begin()->second.name.c_str(), 0);
    days.erase(days.begin());
  }
  // oldest_ is read again from the first block of the earliest remaining day, and stays none if
  // that file cannot be mapped or is too short.
  oldest_[tier].reset();
  if (!days.empty() && !days.begin()->second.blocks.empty()) {
    const MappedFile file(folderDescriptor_, days.begin()->second.name);
    const std::uint64_t first = days.begin()->second.blocks.front();
    if (file.Size() >= first + kHeaderSize + 8)
      oldest_[tier] = Take<std::uint64_t>(file.Data() + first + kHeaderSize);
  }
}

core::Status HistoryFiles::Append(const ClosedBuckets& closed) {
  std::string payload;
  payload.reserve(kPayloadHead + closed.buckets.size() * kEntrySize);
  Put<std::uint64_t>(payload, closed.start);
  Put<std::uint32_t>(payload, static_cast<std::uint32_t>(tiers_[closed.tier].step.count()));
  Put<std::uint32_t>(payload, static_cast<std::uint32_t>(closed.buckets.size()));
  for (const ClosedBuckets::Bucket& bucket : closed.buckets) {
    Put<std::uint64_t>(payload, SeriesHash(bucket.series));
    Put<float>(payload, bucket.min);
    Put<float>(payload, bucket.avg);
    Put<float>(payload, bucket.max);
  }
  std::string block(kMagic, sizeof kMagic);
  Put<std::uint32_t>(block, static_cast<std::uint32_t>(payload.size()));
  Put<std::uint64_t>(block, core::Fnv1a64(payload));
  block += payload;

  // Rounds the block's start down to its UTC day: a start of 100000 lands in the file of day
  // 86400.
  const std::uint64_t dayStart = closed.start / kDay * kDay;
  const std::string name = FileName(closed.tier, dayStart);
  const int descriptor = openat(folderDescriptor_, name.c_str(),
                                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return core::Failure{(folder_ / name).string() + ": " + std::strerror(errno)};
  struct stat status {};
  fstat(descriptor, &status);
  // The size before writing is where the block begins, since O_APPEND writes at the end of the
  // file.
  const auto offset = static_cast<std::uint64_t>(status.st_size);
  const ssize_t written = write(descriptor, block.data(), block.size());
  // A short write sets no errno, so it is reported as a full disk. A block counts as whole only if
  // every byte was written and fdatasync succeeded.
  int fault = written < 0 ? errno : ENOSPC;
  bool whole = written == static_cast<ssize_t>(block.size());
  if (whole && fdatasync(descriptor) != 0) {
    whole = false;
    fault = errno;
  }
  // A block cut short (a full disk) is taken back so the file ends on a whole block; one that
  // stays is skipped when the file is read.
  if (!whole && written > 0 && ftruncate(descriptor, static_cast<off_t>(offset)) != 0)
    fault = errno;
  close(descriptor);
  if (!whole) return core::Failure{(folder_ / name).string() + ": " + std::strerror(fault)};

  // The index changes only after the block is on disk, so Read never looks for a block whose write
  // failed.
  Days& days = days_[closed.tier];
  const bool newDay = days.count(dayStart) == 0;
  DayFile& day = days[dayStart];
  day.name = name;
  day.blocks.push_back(offset);
  day.size = offset + block.size();
  for (const ClosedBuckets::Bucket& bucket : closed.buckets)
    known_.insert(SeriesHash(bucket.series));
  if (!oldest_[closed.tier] || closed.start < *oldest_[closed.tier])
    oldest_[closed.tier] = closed.start;
  // Pruning runs when a new day file starts, with the block's start as the clock, so old days go
  // as time moves on.
  if (newDay) Prune(closed.tier, closed.start);
  return core::Done{};
}

std::vector<HistoryPoint> HistoryFiles::Read(std::size_t tier, const std::string& series,
                                             std::uint64_t since, std::uint64_t until) const {
  std::vector<HistoryPoint> points;
  // A tier beyond the configured ones reads as no points.
  if (tier >= days_.size()) return points;
  const std::uint64_t hash = SeriesHash(series);
  std::uint32_t slot = 0;
  const Days& days = days_[tier];
  // lower_bound on the day start of since includes the file whose day holds since; files whose day
  // starts after until are never opened.
  for (auto day = days.lower_bound(since / kDay * kDay); day != days.end() && day->first <= until;
       ++day) {
    const MappedFile file(folderDescriptor_, day->second.name);
    for (std::uint64_t offset : day->second.blocks) {
      // Only the blocks checked when the file was opened or written are trusted.
      if (offset + kHeaderSize + kPayloadHead > file.Size()) break;
      const unsigned char* payload = file.Data() + offset + kHeaderSize;
      const auto start = Take<std::uint64_t>(payload);
      if (start < since || start > until) continue;
      const auto count = Take<std::uint32_t>(payload + 12);
      if (offset + kHeaderSize + kPayloadHead + std::uint64_t(count) * kEntrySize > file.Size())
        break;
      // A series keeps its place from block to block while the machine's sensors stay.
      for (std::uint32_t n = 0; n < count; ++n) {
        // The search starts at the index where the previous block held the series: if it sits at
        // index 7 every time, one comparison finds it. A count of 0 never reaches the modulo.
        const std::uint32_t i = (slot + n) % count;
        const unsigned char* entry = payload + kPayloadHead + i * kEntrySize;
        if (Take<std::uint64_t>(entry) != hash) continue;
        points.push_back(
            {start, Take<float>(entry + 8), Take<float>(entry + 12), Take<float>(entry + 16)});
        slot = i;
        break;
      }
    }
  }
  OrderByTime(points);
  return points;
}

bool HistoryFiles::Knows(const std::string& series) const {
  return known_.count(SeriesHash(series)) != 0;
}

std::optional<std::uint64_t> HistoryFiles::OldestIn(std::size_t tier) const {
  // A tier out of range has no oldest start.
  return tier < oldest_.size() ? oldest_[tier] : std::nullopt;
}

}  // namespace kelvaned
