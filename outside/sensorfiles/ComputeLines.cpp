#include "ComputeLines.h"

#include "core/support/AtomicFile.h"

#include <algorithm>
#include <functional>

namespace sensorfiles {
namespace {

constexpr std::size_t kLargestConfig = 1 << 20;

struct Token {
  std::string text;
  bool quoted = false;
};

// Hands `onStatement` each statement of a configuration text as its tokens, one at a time (a
// system configuration has thousands of tokens; holding them all would only grow the heap): a
// statement ends at a line's end (a backslash before it joins the next line), # starts a comment,
// "..." is one token with \ escapes, a name is a run of letters, digits and underscores, and
// every other visible character is a token of its own (the operators of an expression).
void ForEachStatement(std::string_view text,
                      const std::function<void(const std::vector<Token>&)>& onStatement) {
  auto isNameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<Token> statement;
  auto endStatement = [&] {
    if (!statement.empty()) onStatement(statement);
    statement.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
    } else if (c == '\n') {
      endStatement();
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      Token token{"", true};
      for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        token.text += text[i];
      }
      if (i < text.size() && text[i] == '"') ++i;
      statement.push_back(std::move(token));
    } else if (isNameChar(c)) {
      std::size_t end = i;
      while (end < text.size() && isNameChar(text[end])) ++end;
      statement.push_back({std::string(text.substr(i, end - i))});
      i = end;
    } else {
      statement.push_back({std::string(1, c)});
      ++i;
    }
  }
  endStatement();
}

// Whether libsensors' `chip` is one that `pattern` names.
bool Matches(const std::string& pattern, const sensors_chip_name* chip) {
  sensors_chip_name wanted{};
  if (sensors_parse_chip_name(pattern.c_str(), &wanted) != 0) return true;  // unclear: may be
  // An i2c bus number in the configuration is renumbered by its bus statements: any will do.
  if (wanted.bus.type == SENSORS_BUS_TYPE_I2C) wanted.bus.nr = SENSORS_BUS_NR_ANY;
  bool found = false;
  int index = 0;
  while (const sensors_chip_name* match = sensors_get_detected_chips(&wanted, &index))
    if (match == chip) found = true;
  sensors_free_chip_name(&wanted);
  return found;
}

std::vector<std::filesystem::path> SystemConfigFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const char* name : {"sensors3.conf", "sensors.conf"})
    if (std::filesystem::exists(folder / name, error)) {
      files.push_back(folder / name);
      break;
    }
  std::vector<std::filesystem::path> more;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "sensors.d", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] != '.' && !entry.is_directory(error)) more.push_back(entry.path());
  }
  std::sort(more.begin(), more.end());
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

}  // namespace

std::vector<ComputeStatement> ComputeLines::Parse(std::string_view text) {
  std::vector<ComputeStatement> found;
  std::vector<std::string> chipPatterns;
  ForEachStatement(text, [&](const std::vector<Token>& statement) {
    if (statement[0].quoted) return;
    if (statement[0].text == "chip") {
      chipPatterns.clear();
      for (std::size_t i = 1; i < statement.size(); ++i) chipPatterns.push_back(statement[i].text);
    } else if (statement[0].text == "compute" && statement.size() > 1) {
      found.push_back({chipPatterns, statement[1].text});
    }
  });
  return found;
}

core::Expected<ComputeLines> ComputeLines::Load(const std::filesystem::path& configFile,
                                                const std::filesystem::path& systemFolder) {
  ComputeLines lines;
  const std::vector<std::filesystem::path> files =
      configFile.empty() ? SystemConfigFiles(systemFolder)
                         : std::vector<std::filesystem::path>{configFile};
  for (const std::filesystem::path& file : files) {
    core::Expected<std::string> text = core::ReadWholeFile(file, kLargestConfig);
    if (!text) return core::Failure{file.string() + ": " + text.Error()};
    for (ComputeStatement& statement : Parse(text.Value()))
      lines.statements_.push_back(std::move(statement));
  }
  return lines;
}

ComputeLines ComputeLines::Everything() {
  ComputeLines lines;
  lines.everything_ = true;
  return lines;
}

ComputeLine ComputeLines::For(const sensors_chip_name* chip, const std::string& feature) const {
  if (everything_) return ComputeLine::Present;
  for (const ComputeStatement& statement : statements_) {
    if (statement.feature != feature) continue;
    if (statement.chipPatterns.empty()) return ComputeLine::Present;
    for (const std::string& pattern : statement.chipPatterns)
      if (Matches(pattern, chip)) return ComputeLine::Present;
  }
  return ComputeLine::Absent;
}

}  // namespace sensorfiles
