/*
 * Turns the ownership record to text and back. Formatting writes the version-2 header, one entry
 * per output followed by a 16-hex-digit FNV-1a check of that entry's text, and an end line.
 * Reading accepts a version-2 or version-1 header and judges each entry on its own. It returns the
 * intact entries and numbered damage lines rather than failing as a whole, so a partial record
 * still yields what it can.
 */
#include "OwnershipRecord.h"

#include "core/support/TextHash.h"
#include "core/support/TextTokens.h"

#include <cstdio>
#include <optional>

namespace kelvaned {
namespace {

constexpr std::string_view kHeader = "kelvaned-outputs 2";
constexpr std::string_view kFirstHeader = "kelvaned-outputs 1";  // entries without a check

std::string CheckOf(std::string_view line) {
  char text[17];
  // %016llx pads to 16 hex digits, which with the terminator exactly fills the 17-byte buffer.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(core::Fnv1a64(line)));
  return text;
}

std::string EntryLine(const RecordedOutput& output) {
  return "output " + core::QuoteText(output.identity) + ' ' + core::QuoteText(output.path) + ' ' +
         std::to_string(output.duty) + ' ' + std::to_string(output.mode);
}

// One entry line; the fault when it is not a sound entry.
std::optional<std::string> ReadEntry(std::string_view line, bool checked, RecordedOutput& entry) {
  if (checked) {
    // The check is the last space-separated word; it is hex and holds no space, so rfind splits it
    // from the entry it covers.
    const std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos || line.substr(space + 1) != CheckOf(line.substr(0, space)))
      return "the entry fails its check (a torn or altered line)";
    line = line.substr(0, space);
  }
  auto tokens = core::TokenizeLine(line);
  if (!tokens) return tokens.Error();
  const std::vector<core::Token>& words = tokens.Value();
  if (words.size() != 5 || words[0].quoted || words[0].text != "output" || !words[1].quoted ||
      !words[2].quoted)
    return "expected: output \"identity\" \"path\" duty mode";
  auto duty = core::ParseInteger(words[3].text);
  auto mode = core::ParseInteger(words[4].text);
  // The 0..255 bounds are applied before the narrowing cast, so the value always fits in int.
  if (words[3].quoted || !duty || *duty < 0 || *duty > 255) return "duty must be 0 to 255";
  if (words[4].quoted || !mode || *mode < 0 || *mode > 255) return "mode must be 0 to 255";
  entry = {words[1].text, words[2].text, static_cast<int>(*duty), static_cast<int>(*mode)};
  return std::nullopt;
}

}  // namespace

std::string FormatOwnershipRecord(const std::vector<RecordedOutput>& outputs) {
  std::string text{kHeader};
  text += '\n';
  for (const RecordedOutput& output : outputs) {
    const std::string line = EntryLine(output);
    text += line + ' ' + CheckOf(line) + '\n';
  }
  text += "end\n";
  return text;
}

RecordContents ReadOwnershipRecord(std::string_view text) {
  RecordContents contents;
  std::vector<std::string_view> lines = core::SplitLines(text);
  const bool checked = !lines.empty() && lines.front() == kHeader;
  std::size_t first = 1;
  if (!checked && (lines.empty() || lines.front() != kFirstHeader)) {
    // A damaged first line: the entries below may still be whole, and each proves itself.
    contents.damage.push_back("line 1: not an output record (no \"" + std::string(kHeader) +
                              "\" first line)");
    first = 0;
  }
  // Entries must prove themselves unless the whole record says it is of the unchecked kind.
  const bool needsCheck = checked || first == 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (line == "end") {
      // Line numbers in messages count from 1, so the line after end at index i is called line i +
      // 2.
      if (i + 1 < lines.size() && !lines[i + 1].empty())
        contents.damage.push_back("line " + std::to_string(i + 2) + ": text after \"end\"");
      return contents;
    }
    RecordedOutput entry;
    if (auto fault = ReadEntry(line, needsCheck, entry))
      contents.damage.push_back("line " + std::to_string(i + 1) + ": " + *fault);
    else
      contents.intact.push_back(std::move(entry));
  }
  // Running out of lines without end means the file was cut short; the entries read so far stay
  // intact.
  contents.damage.push_back("the record is cut short (no \"end\" line)");
  return contents;
}

}  // namespace kelvaned
