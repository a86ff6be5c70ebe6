/*
 * Joins the in-memory recorder with the day files. Each tick's closed buckets go to disk when
 * files opened. An answer comes from whichever source best reaches back to the asked start, and is
 * then merged down to the point budget. With no folder, no tiers, or a folder that cannot be
 * opened, it works from memory alone.
 */
#include "HistoryStore.h"

#include <algorithm>

namespace kelvaned {

HistoryStore::HistoryStore(HistorySettings settings, std::chrono::milliseconds tick,
                           const std::filesystem::path& folder, std::uint64_t now,
                           HistoryFiles::LogLine log)
    : recorder_(settings, tick), log_(std::move(log)) {
  if (folder.empty() || settings.tiers.empty()) return;
  auto opened = HistoryFiles::Open(folder, settings.tiers, log_);
  // On failure files_ stays null, so later calls use the recent span in memory only; the minutes
  // in the log are rounded down.
  if (!opened) {
    log_("history: " + opened.Error() + "; keeping the last " +
         std::to_string(settings.recent.count() / 60) + " minutes in memory only");
    return;
  }
  files_ = std::move(opened.Value());
  files_->Load(now);
}

std::optional<ClockJump> HistoryStore::Record(std::int64_t monotonic, std::int64_t wall,
                                              const std::vector<HistorySample>& samples) {
  std::optional<ClockJump> jump = recorder_.Record(monotonic, wall, samples);
  // Closed buckets are taken every tick, even with no files, so they do not pile up in the
  // recorder.
  std::vector<ClosedBuckets> closed = recorder_.TakeClosed();
  if (!files_) return jump;
  for (const ClosedBuckets& buckets : closed) {
    core::Status written = files_->Append(buckets);
    // Only a change between failing and writing is logged, so a lasting failure logs once.
    if (!written && !writeFailing_)
      log_("history: cannot write " + written.Error() +
           "; fans are controlled as before, history stays in memory until the disk takes it");
    if (written && writeFailing_) log_("history: writing to disk again");
    writeFailing_ = !written;
  }
  return jump;
}

core::Expected<HistoryAnswer> HistoryStore::Answer(const std::string& series, std::uint64_t since,
                                                   std::uint64_t until, std::uint32_t maxPoints,
                                                   std::uint64_t now) const {
  if (!recorder_.Knows(series) && !(files_ && files_->Knows(series)))
    return core::Failure{"no history for " + series};
  if (until == 0) until = now;
  if (since > until) return core::Failure{"the start of the history asked for is after its end"};
  maxPoints = std::clamp<std::uint32_t>(maxPoints, 1, kMostPoints);

  // The finest tier that reaches back to `since`, else the one that reaches back furthest, by
  // the end of its oldest point: a coarse tier's first bucket starts early, rounded down.
  const std::size_t tiers = files_ ? recorder_.Settings().tiers.size() : 0;
  std::optional<std::uint64_t> from = recorder_.RecentFrom();
  std::optional<std::uint64_t> reach;
  if (from) reach = *from + recorder_.RecentStepSeconds();
  std::optional<std::size_t> chosen;  // none: the recent points in memory
  // Starting from the recent ring, the loop ends once the current source reaches back to since;
  // tiers go fine to coarse, so the first tier starting at or before since is taken. Otherwise a
  // tier replaces the choice when its oldest point ends before the current reach. For example,
  // with since at 01:00, a minute tier from 05:00 ends at 05:01, but an hour tier from 04:00 ends
  // at 05:00 and is taken.
  for (std::size_t tier = 0; tier < tiers && !(from && *from <= since); ++tier) {
    const std::optional<std::uint64_t> oldest = files_->OldestIn(tier);
    if (!oldest) continue;
    const auto step = static_cast<std::uint64_t>(recorder_.Settings().tiers[tier].step.count());
    if (*oldest <= since || !reach || *oldest + step < *reach) {
      from = oldest;
      reach = *oldest + step;
      chosen = tier;
    }
  }
  HistoryAnswer answer;
  if (chosen) {
    answer.stepSeconds =
        static_cast<std::uint32_t>(recorder_.Settings().tiers[*chosen].step.count());
    answer.points = files_->Read(*chosen, series, since, until);
  } else {
    answer = recorder_.Recent(series, since, until);
  }
  return MergeToAtMost(std::move(answer), maxPoints);
}

}  // namespace kelvaned
