#include "OwnershipRecord.h"

#include "TextTokens.h"

namespace kelvaned {
namespace {

constexpr std::string_view kHeader = "kelvaned-outputs 1";

outside::Failure LineFault(std::size_t line, const std::string& fault) {
  return {"line " + std::to_string(line) + ": " + fault};
}

}  // namespace

std::string FormatOwnershipRecord(const std::vector<RecordedOutput>& outputs) {
  std::string text{kHeader};
  text += '\n';
  for (const RecordedOutput& output : outputs)
    text += "output " + outside::QuoteText(output.identity) + ' ' +
            outside::QuoteText(output.path) + ' ' + std::to_string(output.duty) + ' ' +
            std::to_string(output.mode) + '\n';
  text += "end\n";
  return text;
}

outside::Expected<std::vector<RecordedOutput>> ParseOwnershipRecord(std::string_view text) {
  std::vector<std::string_view> lines = outside::SplitLines(text);
  if (lines.empty() || lines.front() != kHeader)
    return outside::Failure{"not an output record (no \"kelvaned-outputs 1\" first line)"};
  std::vector<RecordedOutput> outputs;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto tokens = outside::TokenizeLine(lines[i]);
    if (!tokens) return LineFault(i + 1, tokens.Error());
    const std::vector<outside::Token>& words = tokens.Value();
    if (words.empty()) continue;
    if (!words[0].quoted && words[0].text == "end") {
      if (words.size() != 1) return LineFault(i + 1, "\"end\" takes nothing after it");
      return outputs;
    }
    if (words[0].quoted || words[0].text != "output" || words.size() != 5 || !words[1].quoted ||
        !words[2].quoted)
      return LineFault(i + 1, "expected: output \"identity\" \"path\" duty mode");
    auto duty = outside::ParseInteger(words[3].text);
    auto mode = outside::ParseInteger(words[4].text);
    if (words[3].quoted || !duty || *duty < 0 || *duty > 255)
      return LineFault(i + 1, "duty must be 0 to 255");
    if (words[4].quoted || !mode || *mode < 0 || *mode > 255)
      return LineFault(i + 1, "mode must be 0 to 255");
    outputs.push_back(
        {words[1].text, words[2].text, static_cast<int>(*duty), static_cast<int>(*mode)});
  }
  return outside::Failure{"the record is cut short (no \"end\" line)"};
}

}  // namespace kelvaned
