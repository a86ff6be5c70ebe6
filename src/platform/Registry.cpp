#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/TextConversion.h"

// Store file format, one item a line:
//   ; comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Norvik\Corelane]
//   "HMDllPath"=string:"/opt/kelvane/libquillmon.so"
//   "UserProfileStopSetting_1"=dword:00000001
// Names and strings are quoted with \\, \", \n, \r and \t escaped.

namespace platform {

struct TRegistry::StoredValue {
  enum class Type { String, Integer } type = Type::String;
  std::string text;
  std::uint32_t number = 0;
};

namespace {

using StoredValue = TRegistry::StoredValue;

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

struct KeyData {
  std::string name;  // as first written
  std::vector<NamedValue> values;
};

// The whole store in memory, keys indexed by their lower-case path.
struct Store {
  std::map<std::string, KeyData> keys;

  KeyData* Find(const std::string& key) {
    auto it = keys.find(LowerAscii(key));
    return it == keys.end() ? nullptr : &it->second;
  }
  bool Exists(const std::string& key) const {
    const std::string lower = LowerAscii(key);
    if (keys.count(lower) != 0) return true;
    // A parent of a stored key exists too.
    auto it = keys.lower_bound(lower + "\\");
    return it != keys.end() && it->first.compare(0, lower.size() + 1, lower + "\\") == 0;
  }
  KeyData& Create(const std::string& key) {
    auto [it, added] = keys.try_emplace(LowerAscii(key));
    if (added) it->second.name = key;
    return it->second;
  }
};

// --- text form -------------------------------------------------------------------------------

std::string Quote(std::string_view text) {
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

std::string Serialize(const Store& store) {
  std::string out = "; Kelvane registry store\n";
  for (const auto& [lower, key] : store.keys) {
    out += "[" + key.name + "]\n";
    for (const auto& entry : key.values) {
      out += Quote(entry.name) + "=";
      if (entry.value.type == StoredValue::Type::String) {
        out += "string:" + Quote(entry.value.text) + "\n";
      } else {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", entry.value.number);
        out += std::string("dword:") + hex + "\n";
      }
    }
  }
  return out;
}

struct ParseResult {
  Store store;
  std::string error;  // empty when the text was well formed
};

ParseResult Parse(std::string_view text) {
  ParseResult result;
  KeyData* current = nullptr;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    result.store = Store{};
    result.error = "line " + std::to_string(lineNumber) + ": " + why;
    return result;
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail("a key line must be [path]");
      current = &result.store.Create(std::string(line.substr(1, line.size() - 2)));
      continue;
    }
    if (current == nullptr) return fail("a value before the first key");
    std::optional<std::string> name = Unquote(line);
    if (!name || line.empty() || line.front() != '=') return fail("expected \"name\"=type:data");
    line.remove_prefix(1);
    NamedValue entry{*name, {}};
    if (line.substr(0, 7) == "string:") {
      line.remove_prefix(7);
      std::optional<std::string> data = Unquote(line);
      if (!data || !line.empty()) return fail("a string value must be one quoted text");
      entry.value.text = *data;
    } else if (line.substr(0, 6) == "dword:") {
      std::optional<std::uint32_t> number = ParseHex32(line.substr(6));
      if (!number) return fail("a dword value must be 1 to 8 hexadecimal digits");
      entry.value.type = StoredValue::Type::Integer;
      entry.value.number = *number;
    } else {
      return fail("unknown value type");
    }
    current->values.push_back(std::move(entry));
  }
  return result;
}

// --- the file --------------------------------------------------------------------------------

enum class FileState { Missing, Good, Damaged };

struct LoadedStore {
  Store store;
  FileState state = FileState::Missing;
};

// The damage message goes out once per file and process, not on every read.
void ReportDamage(const std::filesystem::path& file, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(file.string()).second) return;
  std::fprintf(stderr,
               "Kelvane: the registry store %s is damaged (%s); it is read as empty and kept as "
               "%s.corrupt when a value is next written.\n",
               file.c_str(), why.c_str(), file.c_str());
}

LoadedStore LoadStore(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ParseResult parsed = Parse(text);
  if (!parsed.error.empty()) {
    ReportDamage(file, parsed.error);
    return {Store{}, FileState::Damaged};
  }
  return {std::move(parsed.store), FileState::Good};
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Temp file, fsync, rename: readers see the old store or the new one, never half of one.
bool SaveStore(const std::filesystem::path& file, const Store& store, std::string& why) {
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      why = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  const std::filesystem::path temp = file.string() + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, Serialize(store)) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    why = "cannot write " + file.string() + ": " + std::strerror(written ? errno : savedErrno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

// --- key paths -------------------------------------------------------------------------------

std::string RootName(HKEY root) {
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

std::filesystem::path RegistryStorePath() {
  if (const char* path = std::getenv("KELVANE_REGISTRY"); path != nullptr && *path != '\0')
    return path;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
    return std::filesystem::path(config) / "kelvane" / "registry";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "kelvane" / "registry";
}

TRegistry::TRegistry() : TRegistry(RegistryStorePath()) {}

TRegistry::TRegistry(std::filesystem::path storeFile) : storeFile_(std::move(storeFile)) {}

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  rootKey_ = root;
}

std::string TRegistry::FullKey(const UnicodeString& key) const {
  const std::string root = RootName(rootKey_);
  if (root.empty()) return {};
  const std::string text = Utf16ToUtf8(key);
  const bool relative = !text.empty() && text.front() != '\\' && !openKey_.empty();
  const std::optional<std::string> path =
      NormaliseKey(relative ? openKey_ + "\\" + text : root + "\\" + text);
  return path.value_or(std::string());
}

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

bool TRegistry::KeyExists(const UnicodeString& key) {
  const std::string full = FullKey(key);
  return !full.empty() && LoadStore(storeFile_).store.Exists(full);
}

UnicodeString TRegistry::CurrentPath() const {
  const std::size_t slash = openKey_.find('\\');
  return slash == std::string::npos ? UnicodeString() : Utf8ToUtf16(openKey_.substr(slash + 1));
}

std::optional<TRegistry::StoredValue> TRegistry::FindValue(const UnicodeString& name) const {
  if (openKey_.empty()) return std::nullopt;
  LoadedStore loaded = LoadStore(storeFile_);
  KeyData* key = loaded.store.Find(openKey_);
  if (key == nullptr) return std::nullopt;
  const std::string wanted = LowerAscii(Utf16ToUtf8(name));
  for (const auto& entry : key->values)
    if (LowerAscii(entry.name) == wanted) return entry.value;
  return std::nullopt;
}

bool TRegistry::ValueExists(const UnicodeString& name) const { return FindValue(name).has_value(); }

UnicodeString TRegistry::ReadString(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value) return {};
  if (value->type == StoredValue::Type::Integer)
    return Utf8ToUtf16(std::to_string(static_cast<std::int32_t>(value->number)));
  return Utf8ToUtf16(value->text);
}

std::optional<int> TRegistry::TryReadInteger(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value || value->type != StoredValue::Type::Integer) return std::nullopt;
  return static_cast<std::int32_t>(value->number);
}

int TRegistry::ReadInteger(const UnicodeString& name) const {
  const std::optional<StoredValue> value = FindValue(name);
  if (!value) throw ERegistryException("Failed to get data for '" + Utf16ToUtf8(name) + "'");
  if (value->type != StoredValue::Type::Integer)
    throw ERegistryException("Invalid data type for '" + Utf16ToUtf8(name) + "'");
  return static_cast<std::int32_t>(value->number);
}

bool TRegistry::WriteString(const UnicodeString& name, const UnicodeString& value) {
  return ChangeValue(name, StoredValue{StoredValue::Type::String, Utf16ToUtf8(value), 0});
}

bool TRegistry::WriteInteger(const UnicodeString& name, int value) {
  return ChangeValue(
      name, StoredValue{StoredValue::Type::Integer, {}, static_cast<std::uint32_t>(value)});
}

bool TRegistry::DeleteValue(const UnicodeString& name) {
  if (!ValueExists(name)) return false;
  return ChangeValue(name, std::nullopt);
}

// Re-reads the store, sets (or with no value: removes) one value of the open key, and replaces
// the file. An empty name with no value only makes sure the key exists.
bool TRegistry::ChangeValue(const UnicodeString& name, const std::optional<StoredValue>& value) {
  if (openKey_.empty() || readOnly_) {
    Complain("registry: no key is open for writing '" + Utf16ToUtf8(name) + "'");
    return false;
  }
  LoadedStore loaded = LoadStore(storeFile_);
  if (loaded.state == FileState::Damaged) {
    // Keep the damaged file for whoever wants to look at it, then start afresh.
    const std::filesystem::path kept = storeFile_.string() + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(storeFile_, kept, ec);
    if (ec) {
      Complain("registry: cannot keep the damaged store as " + kept.string() + ": " + ec.message() +
               "; nothing written");
      return false;
    }
  }
  KeyData& key = loaded.store.Create(openKey_);
  const std::string wanted = LowerAscii(Utf16ToUtf8(name));
  auto it = std::find_if(key.values.begin(), key.values.end(),
                         [&](const NamedValue& entry) { return LowerAscii(entry.name) == wanted; });
  if (value) {
    if (it != key.values.end())
      it->value = *value;
    else
      key.values.push_back(NamedValue{Utf16ToUtf8(name), *value});
  } else if (it != key.values.end()) {
    key.values.erase(it);
  }
  std::string why;
  if (!SaveStore(storeFile_, loaded.store, why)) {
    Complain("registry: " + why);
    return false;
  }
  return true;
}

}  // namespace platform
