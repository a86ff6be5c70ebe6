/*
 * Emulates a registry on top of one text store file. Every read loads and parses the whole file
 * again. Every write re-reads it, applies the changes to the open key and serialises the whole
 * store back. TRegistry keeps only the root, the open key path and a read-only flag between calls,
 * and Open must succeed before any value can be read or written. Keys and value names match
 * regardless of ASCII letter case, and each keeps the spelling it was first written with. Problems
 * with the file are printed once per process and also offered through StoreProblem.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "core/support/AtomicFile.h"
#include "core/support/EnvironmentPaths.h"
#include "core/support/LockedUpdate.h"
#include "core/support/TextConversion.h"

// Store file format, one item a line:
//   ; comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Norvik\Corelane]
//   "HMDllPath"=string:"/opt/kelvane/libquillmon.so"
//   "UserProfileStopSetting_1"=dword:00000001
// Names and strings are quoted with \\, \", \n, \r and \t escaped.

namespace platform {

// One value as the store keeps it: only `text` is used for String and only `number` for Integer,
// and the other field stays at its default.
struct TRegistry::StoredValue {
  enum class Type { String, Integer } type = Type::String;
  std::string text;
  std::uint32_t number = 0;
};

// One requested edit; ChangeValues applies these in the order given, so a later change to the same
// name overrides an earlier one.
struct TRegistry::ValueChange {
  UnicodeString name;
  std::optional<StoredValue> value;  // nothing: remove the value
};

namespace {

using StoredValue = TRegistry::StoredValue;

// Works byte by byte; every lookup of a key or value name goes through it, so names that differ
// only in ASCII letter case are the same.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct NamedValue {
  std::string name;
  StoredValue value;
};

// Values keep their insertion order, which Serialize writes out unchanged; names are unique
// ignoring case, because Parse and ChangeValues overwrite a match instead of adding one.
struct KeyData {
  std::string name;  // as first written
  std::vector<NamedValue> values;
};

// The whole store in memory, keys indexed by their lower-case path.
struct Store {
  // Ordered by lower-case path, so Serialize writes keys sorted, and every descendant of a key
  // sorts at or after its path plus a backslash.
  std::map<std::string, KeyData> keys;

  KeyData* Find(const std::string& key) {
    auto it = keys.find(LowerAscii(key));
    return it == keys.end() ? nullptr : &it->second;
  }
  // Example: with only "hkey_current_user\software\x" stored, Exists("HKEY_CURRENT_USER\Software")
  // finds no exact entry, but lower_bound of "hkey_current_user\software\" lands on the stored
  // key, whose prefix matches.
  bool Exists(const std::string& key) const {
    const std::string lower = LowerAscii(key);
    if (keys.count(lower) != 0) return true;
    // A parent of a stored key exists too.
    auto it = keys.lower_bound(lower + "\\");
    return it != keys.end() && it->first.compare(0, lower.size() + 1, lower + "\\") == 0;
  }
  // Returns the existing entry when the lower-case path is already there, keeping its first
  // spelling; only a new key takes `key` as its name.
  KeyData& Create(const std::string& key) {
    auto [it, added] = keys.try_emplace(LowerAscii(key));
    if (added) it->second.name = key;
    return it->second;
  }
};

// --- text form -------------------------------------------------------------------------------

std::string Quote(std::string_view text) {
  // Escapes only the five characters Unquote understands and copies every other byte as is, so
  // Unquote(Quote(s)) gives s back.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// Reads a quoted string at the front of `text`, leaving `text` after it.
std::optional<std::string> Unquote(std::string_view& text) {
  // Fails on a missing opening quote, a backslash at the very end, an unknown escape or no closing
  // quote; in each of these `text` is left untouched.
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // The backslash is the last character, so there is nothing to unescape.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Accepts 1 to 8 hex digits of either case with no prefix or sign, so the value always fits in 32
// bits; "ffffffff" gives 4294967295.
std::optional<std::uint32_t> ParseHex32(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// A key with no values still gets its [path] line, which is how a key created empty stays in the
// store.
std::string Serialize(const Store& store) {
  std::string out = "; Kelvane registry store\n";
  for (const auto& [lower, key] : store.keys) {
    // Key paths go out unquoted; NormaliseKey refuses line breaks, so a path cannot split this
    // line.
    out += "[" + key.name + "]\n";
    for (const auto& entry : key.values) {
      out += Quote(entry.name) + "=";
      if (entry.value.type == StoredValue::Type::String) {
        out += "string:" + Quote(entry.value.text) + "\n";
      } else {
        char hex[16];
        // Eight digits plus the terminator always fit in 16 bytes, and ParseHex32 reads them back.
        std::snprintf(hex, sizeof hex, "%08x", entry.value.number);
        out += std::string("dword:") + hex + "\n";
      }
    }
  }
  return out;
}

struct ParseResult {
  Store store;
  std::vector<std::string> skipped;  // one "line N: why" per line that could not be read
};

// Reads what it can: a line it cannot read is skipped and reported, the rest is kept. A UTF-8
// byte-order mark in front and lines of blanks are not damage.
ParseResult Parse(std::string_view text) {
  ParseResult result;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  KeyData* current = nullptr;
  bool inSkippedKey = false;  // values under a key line that could not be read go with it
  int lineNumber = 0;
  auto skip = [&](const std::string& why) {
    result.skipped.push_back("line " + std::to_string(lineNumber) + ": " + why);
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line needs no newline; text ending in a newline leaves nothing, so the loop stops
    // without counting an extra line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Trims carriage returns and blanks at the end and blanks at the front, so CRLF files and
    // indented lines read the same.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      // Cleared before the check, so values under an unreadable key line are skipped instead of
      // going to the previous key.
      current = nullptr;
      inSkippedKey = true;
      // Example: "[]" fails because it is shorter than 3, while "[a]" gives key "a"; the path is
      // kept as written, not normalised.
      if (line.back() != ']' || line.size() < 3) {
        skip("a key line must be [path]");
        continue;
      }
      // A key line that repeats an earlier one, in any letter case, continues that key.
      current = &result.store.Create(std::string(line.substr(1, line.size() - 2)));
      inSkippedKey = false;
      continue;
    }
    if (current == nullptr) {
      skip(inSkippedKey ? "a value of an unreadable key" : "a value before the first key");
      continue;
    }
    std::optional<std::string> name = Unquote(line);
    // The '=' must follow the closing quote directly; blanks around it are not accepted.
    if (!name || line.empty() || line.front() != '=') {
      skip("expected \"name\"=type:data");
      continue;
    }
    line.remove_prefix(1);
    NamedValue entry{*name, {}};
    // The type prefixes match only in lower case, and the quoted string must be the whole rest of
    // the line.
    if (line.substr(0, 7) == "string:") {
      line.remove_prefix(7);
      std::optional<std::string> data = Unquote(line);
      if (!data || !line.empty()) {
        skip("a string value must be one quoted text");
        continue;
      }
      entry.value.text = *data;
    } else if (line.substr(0, 6) == "dword:") {
      std::optional<std::uint32_t> number = ParseHex32(line.substr(6));
      if (!number) {
        skip("a dword value must be 1 to 8 hexadecimal digits");
        continue;
      }
      entry.value.type = StoredValue::Type::Integer;
      entry.value.number = *number;
    } else {
      skip("unknown value type");
      continue;
    }
    const std::string wanted = LowerAscii(entry.name);
    auto same = std::find_if(current->values.begin(), current->values.end(),
                             [&](const NamedValue& v) { return LowerAscii(v.name) == wanted; });
    if (same != current->values.end())
      same->value = entry.value;  // the later line wins, as it would have when written
    else
      current->values.push_back(std::move(entry));
  }
  return result;
}

// --- the file --------------------------------------------------------------------------------

// A registry holds a few dozen values; a store this large is not one.
constexpr std::size_t kLargestStore = 1 << 20;

// Missing and Good carry no problem; only Damaged makes ChangeValues keep a copy before writing.
enum class FileState { Missing, Good, Damaged, Unreadable };

struct LoadedStore {
  Store store;
  FileState state = FileState::Missing;
  std::string problem;  // what is wrong with the file, naming it; empty when nothing is
};

// Each problem goes out once per file and process, not on every read.
void ReportOnce(const std::filesystem::path& file, const std::string& message) {
  // Keyed by file and message together, so a different problem with the same file is still
  // printed; the mutex lets several threads call this.
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(file.string() + "\n" + message).second) return;
  std::fprintf(stderr, "Kelvane: %s\n", message.c_str());
}

// A start removes the temporary files that a killed writer of the store left behind.
void RemoveOrphansOnce(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  std::lock_guard lock(mutex);
  // insert reports whether the path is new, so the cleanup runs only on the first load of each
  // path.
  if (cleaned.insert(file.string()).second) core::RemoveOrphanTemporaries(file);
}

std::string JoinSkipped(const std::vector<std::string>& skipped) {
  std::string text;
  for (const auto& why : skipped) text += (text.empty() ? "" : "; ") + why;
  return text;
}

// No text means the file does not exist: an empty store, Missing, with no problem.
LoadedStore FromText(const std::filesystem::path& file, const std::optional<std::string>& text) {
  if (!text) return {};
  ParseResult parsed = Parse(*text);
  if (parsed.skipped.empty()) return {std::move(parsed.store), FileState::Good, {}};
  return {std::move(parsed.store), FileState::Damaged,
          "the registry store " + file.string() + " is damaged (" + JoinSkipped(parsed.skipped) +
              "); those lines are skipped, the rest is read, and the file is kept as a numbered "
              ".corrupt copy when a value is next written"};
}

// Only a store that does not exist reads as empty; one that cannot be read is reported, read as
// empty, and never written over.
LoadedStore LoadStore(const std::filesystem::path& file) {
  RemoveOrphansOnce(file);
  // A failed read makes the store Unreadable; a missing file comes back as an empty optional,
  // which FromText turns into Missing.
  auto text = core::ReadFileIfPresent(file, kLargestStore);
  if (!text) {
    LoadedStore unreadable{{},
                           FileState::Unreadable,
                           "the registry store cannot be read: " + text.Error() +
                               "; its values are not used, and it is not written over"};
    ReportOnce(file, unreadable.problem);
    return unreadable;
  }
  LoadedStore loaded = FromText(file, text.Value());
  if (!loaded.problem.empty()) ReportOnce(file, loaded.problem);
  return loaded;
}

// --- key paths -------------------------------------------------------------------------------

std::string RootName(HKEY root) {
  // Only the two roots have names; any other HKEY gives an empty name, which makes FullKey fail
  // and with it every call that needs a key.
  switch (root) {
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    default:
      return {};
  }
}

// "a\\b\" → "a\b": empty components dropped. Empty when the path holds a line break, which the
// store cannot keep.
std::optional<std::string> NormaliseKey(std::string_view key) {
  std::string out;
  std::size_t start = 0;
  // Running to start == size reads the part after the last backslash too; an empty input yields an
  // empty path, not nullopt.
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    const std::string_view part = key.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (part.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

void Complain(const std::string& what) { std::fprintf(stderr, "Kelvane: %s\n", what.c_str()); }

}  // namespace

// Checked in order: KELVANE_REGISTRY names the file itself, then the XDG config folder, then
// ~/.config; an empty path when none of them gives one.
std::filesystem::path RegistryStorePath() {
  if (auto path = core::AbsolutePathFromEnvironment("KELVANE_REGISTRY")) return *path;
  if (auto config = core::AbsolutePathFromEnvironment("XDG_CONFIG_HOME"))
    return *config / "kelvane" / "registry";
  if (auto home = core::HomeFolder()) return *home / ".config" / "kelvane" / "registry";
  return {};
}

TRegistry::TRegistry() : TRegistry(RegistryStorePath()) {}

TRegistry::TRegistry(std::filesystem::path storeFile) : storeFile_(std::move(storeFile)) {}

void TRegistry::SetRootKey(HKEY root) {
  // Closes the open key first, since its stored path begins with the old root's name.
  CloseKey();
  rootKey_ = root;
}

// Example: with root HKEY_CURRENT_USER and "HKEY_CURRENT_USER\Software" open, "Kelvane" resolves
// to "HKEY_CURRENT_USER\Software\Kelvane", while "\Kelvane", or any key when nothing is open,
// starts from the root. Empty text gives the root itself.
std::string TRegistry::FullKey(const UnicodeString& key) const {
  const std::string root = RootName(rootKey_);
  if (root.empty()) return {};
  const std::string text = core::Utf16ToUtf8(key);
  const bool relative = !text.empty() && text.front() != '\\' && !openKey_.empty();
  const std::optional<std::string> path =
      NormaliseKey(relative ? openKey_ + "\\" + text : root + "\\" + text);
  return path.value_or(std::string());
}

// A new key is written at once through ChangeValue with an empty name and no value, which needs
// openKey_ set and readOnly_ cleared. The store is then loaded again so the stored spelling can be
// taken.
bool TRegistry::Open(const UnicodeString& key, bool canCreate, bool readOnly) {
  const std::string full = FullKey(key);
  if (full.empty()) return false;
  LoadedStore loaded = LoadStore(storeFile_);
  if (!loaded.store.Exists(full)) {
    if (!canCreate) return false;
    // Creating a key is a write like any other.
    openKey_ = full;
    readOnly_ = false;
    if (!ChangeValue(u"", std::nullopt)) {
      CloseKey();
      return false;
    }
    loaded = LoadStore(storeFile_);
  }
  // The key's name as it was created, whatever letter case this call used.
  const KeyData* stored = loaded.store.Find(full);
  openKey_ = stored != nullptr ? stored->name : full;
  readOnly_ = readOnly;
  return true;
}

bool TRegistry::OpenKey(const UnicodeString& key, bool canCreate) {
  return Open(key, canCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const UnicodeString& key) { return Open(key, false, true); }

void TRegistry::CloseKey() {
  openKey_.clear();
  readOnly_ = false;
}

// Resolves `key` like Open does, so it is relative to the open key, and it counts a key that only
// has stored descendants as existing.
bool TRegistry::KeyExists(const UnicodeString& key) {
  const std::string full = FullKey(key);
  return !full.empty() && LoadStore(storeFile_).store.Exists(full);
}

// The open path without its root name: empty when no key is open or when only the root is open.
UnicodeString TRegistry::CurrentPath() const {
  const std::size_t slash = openKey_.find('\\');
  return slash == std::string::npos ? UnicodeString()
                                    : core::Utf8ToUtf16(openKey_.substr(slash + 1));
}

// Loads the store file anew on every call, so values written through another TRegistry are seen at
// once.
std::optional<TRegistry::StoredValue> TRegistry::FindValue(const UnicodeString& name) const {
  if (openKey_.empty()) return std::nullopt;
  LoadedStore loaded = LoadStore(storeFile_);
  KeyData* key = loaded.store.Find(openKey_);
  if (key == nullptr) return std::nullopt;
  const std::string wanted = LowerAscii(core::Utf16ToUtf8(name));
  for (const auto& entry : key->values)
    if (LowerAscii(entry.name) == wanted) return entry.value;
  return std::nullopt;
}

// Loads the store just to report on it: empty when the file is good or missing.
std::string TRegistry::StoreProblem() const { return LoadStore(storeFile_).problem; }

bool TRegistry::ValueExists(const UnicodeString& name) const { return FindValue(name).has_value(); }

UnicodeString TRegistry::ReadString(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value) return {};
  // An integer reads as signed decimal text: a stored ffffffff gives "-1".
  if (value->type == StoredValue::Type::Integer)
    return core::Utf8ToUtf16(std::to_string(static_cast<std::int32_t>(value->number)));
  return core::Utf8ToUtf16(value->text);
}

// Unlike ReadInteger, a missing value or a string value gives nullopt instead of an exception, and
// strings are not parsed as numbers.
std::optional<int> TRegistry::TryReadInteger(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value || value->type != StoredValue::Type::Integer) return std::nullopt;
  return static_cast<std::int32_t>(value->number);
}

int TRegistry::ReadInteger(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value) throw ERegistryException("Failed to get data for '" + core::Utf16ToUtf8(name) + "'");
  if (value->type != StoredValue::Type::Integer)
    throw ERegistryException("Invalid data type for '" + core::Utf16ToUtf8(name) + "'");
  return static_cast<std::int32_t>(value->number);
}

bool TRegistry::WriteString(const UnicodeString& name, const UnicodeString& value) {
  return ChangeValue(name, StoredValue{StoredValue::Type::String, core::Utf16ToUtf8(value), 0});
}

// A negative number is kept by its 32-bit pattern: -1 is stored as ffffffff and reads back as -1.
bool TRegistry::WriteInteger(const UnicodeString& name, int value) {
  return ChangeValue(
      name, StoredValue{StoredValue::Type::Integer, {}, static_cast<std::uint32_t>(value)});
}

// All pairs go into one ChangeValues call, so the store is rewritten once for the whole set.
bool TRegistry::WriteIntegers(const std::vector<std::pair<UnicodeString, int>>& values) {
  std::vector<ValueChange> changes;
  for (const auto& [name, value] : values)
    changes.push_back(
        {name, StoredValue{StoredValue::Type::Integer, {}, static_cast<std::uint32_t>(value)}});
  return ChangeValues(changes);
}

bool TRegistry::DeleteValue(const UnicodeString& name) {
  // A value that is not there gives false without touching the file.
  if (!ValueExists(name)) return false;
  return ChangeValue(name, std::nullopt);
}

bool TRegistry::ChangeValue(const UnicodeString& name, const std::optional<StoredValue>& value) {
  return ChangeValues({{name, value}});
}

// Re-reads the store under its lock, sets (or with no value: removes) values of the open key,
// and replaces the file once. An empty name with no value only makes sure the key exists.
bool TRegistry::ChangeValues(const std::vector<ValueChange>& changes) {
  // Cleared first, so after a success it is empty.
  lastError_.clear();
  if (openKey_.empty() || readOnly_) {
    lastError_ = "registry: no key is open for writing '" +
                 (changes.empty() ? std::string() : core::Utf16ToUtf8(changes.front().name)) + "'";
    Complain(lastError_);
    return false;
  }
  // The changes apply to the key as opened; if its entry has meanwhile vanished from the file,
  // Create below makes it again.
  const std::string key = openKey_;
  const core::Status saved = core::UpdateFileLocked(
      storeFile_, kLargestStore,
      [&](const std::optional<std::string>& current) -> core::Expected<std::string> {
        // Works from the file's text as passed in here, not from any earlier load, so values
        // changed elsewhere since then are kept.
        LoadedStore loaded = FromText(storeFile_, current);
        if (loaded.state == FileState::Damaged) {
          // The lines that could not be read stay in a copy for whoever wants to look at them.
          auto kept = core::KeepDamagedCopy(storeFile_, *current);
          // Without the copy the update is abandoned, so the damaged file stays as it was.
          if (!kept) return core::Failure{kept.Error() + "; nothing written"};
          Complain("the damaged registry store " + storeFile_.string() + " is kept as " +
                   kept.Value().string());
        }
        KeyData& stored = loaded.store.Create(key);
        for (const ValueChange& change : changes) {
          const std::string valueName = core::Utf16ToUtf8(change.name);
          const std::string wanted = LowerAscii(valueName);
          auto it = std::find_if(stored.values.begin(), stored.values.end(),
                                 [&](const NamedValue& e) { return LowerAscii(e.name) == wanted; });
          // A name already present, in any case, keeps its first spelling and takes the new value;
          // removing a name that is not present changes nothing.
          if (change.value) {
            if (it != stored.values.end())
              it->value = *change.value;
            else
              stored.values.push_back(NamedValue{valueName, *change.value});
          } else if (it != stored.values.end()) {
            stored.values.erase(it);
          }
        }
        return Serialize(loaded.store);
      });
  // Both the message and the false result come back; the store on disk is left as it was before
  // this call.
  if (!saved) {
    lastError_ = "the registry store " + storeFile_.string() +
                 " cannot be written, the change is not saved: " + saved.Error();
    Complain(lastError_);
    return false;
  }
  return true;
}

}  // namespace platform
