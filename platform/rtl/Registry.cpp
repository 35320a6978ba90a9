/*
 * Keeps registry-style keys and typed values in one INI-like text file, with one section per full
 * key path and lines of the form kind:name=value. Each public call loads the whole file into a
 * map, acts on it, and writes everything back through Save when something changed. FullKey turns a
 * key argument into the upper-case section name by joining it to the root and to the open key's
 * path. Value calls need a prior OpenKey, which sets FCurrentPath and FOpen; CloseKey clears them.
 */
#include "platform/rtl/Registry.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

// Any root other than these two, including unknown values, uses the HKEY_CURRENT_USER section
// prefix.
std::string RootName(HKEY K) {
  switch (K) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    default: return "HKEY_CURRENT_USER";
  }
}

// Key paths compare case-insensitively; keep them in one spelling.
std::string Canon(std::string_view Key) {
  // Both delimiters are accepted and empty parts are dropped, so "/Software//KwSkin/" becomes
  // "Software\KwSkin"; case is kept here and folded later by FullKey.
  std::string r;
  for (auto& part : SplitString(NormalizeDelimiters(Key), '/'))
    if (!part.empty()) r += (r.empty() ? "" : "\\") + part;
  return r;
}

// Backslash, newline and CR are escaped so every name and value stays on one line of the file and
// survives Unescape.
std::string Escape(std::string_view S) {
  std::string r;
  for (char c : S) {
    if (c == '\\') r += "\\\\";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else r += c;
  }
  return r;
}

std::string Unescape(std::string_view S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    // A backslash followed by n or r becomes that control character, and one followed by any other
    // character yields that character; a lone trailing backslash is kept as it is.
    if (S[i] == '\\' && i + 1 < S.size()) {
      const char n = S[++i];
      r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      r += S[i];
    }
  }
  return r;
}

}  // namespace

TRegistry::TRegistry() : FFileName(DefaultFileName()) {}
TRegistry::TRegistry(std::string FileName) : FFileName(std::move(FileName)) {}

std::string TRegistry::DefaultFileName() { return GetUserConfigDir() + "kwskin/registry.ini"; }

// With FCurrentPath "Software" and Key "KwSkin" under HKEY_CURRENT_USER this gives
// "HKEY_CURRENT_USER\SOFTWARE\KWSKIN", while "\KwSkin" ignores the open path; an empty Key names
// the open key itself.
std::string TRegistry::FullKey(std::string_view Key) const {
  std::string rel = Canon(Key);
  const bool absolute = !Key.empty() && (Key[0] == '\\' || Key[0] == '/');
  std::string path = absolute || FCurrentPath.empty() ? rel : (rel.empty() ? FCurrentPath : FCurrentPath + "\\" + rel);
  return UpperCase(RootName(FRootKey) + (path.empty() ? "" : "\\" + path));
}

TRegistry::KeyMap TRegistry::Load() const {
  KeyMap m;
  if (!FileExists(FFileName)) return m;
  std::string section;
  // TrimRight also strips a CR, so files with CRLF line ends parse the same way.
  for (auto& raw : SplitString(ReadFileText(FFileName), '\n')) {
    std::string line = TrimRight(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = UpperCase(line.substr(1, line.size() - 2));
      // Creating the entry keeps a key that has no values.
      m[section];
      continue;
    }
    const size_t eq = line.find('=');
    // Lines before the first section header, and lines without '=' after the kind and colon, are
    // skipped.
    if (eq == std::string::npos || eq < 2 || section.empty()) continue;  // "s:name=value"
    m[section][Unescape(line.substr(2, eq - 2))] = Value{line[0], Unescape(line.substr(eq + 1))};
  }
  return m;
}

void TRegistry::Save(const KeyMap& M) const {
  std::string out = "; KwSkin settings\n";
  for (auto& [key, values] : M) {
    out += "[" + key + "]\n";
    for (auto& [name, v] : values) out += std::string(1, v.Kind) + ":" + Escape(name) + "=" + Escape(v.Data) + "\n";
  }
  // The folder is created before the write so that a first save into a fresh config directory can
  // succeed.
  ForceDirectories(ExtractFileDir(FFileName));
  WriteFileText(FFileName, out);
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  const std::string full = FullKey(Key);
  KeyMap m = Load();
  if (!m.count(full)) {
    if (!CanCreate) return false;
    // Parents exist implicitly: a key is a path.
    m[full];
    Save(m);
  }
  // This repeats the path rule of FullKey without upper-casing, so GetCurrentPath keeps the
  // caller's spelling; the two must stay in step.
  const bool absolute = !Key.empty() && (Key[0] == '\\' || Key[0] == '/');
  const std::string rel = Canon(Key);
  FCurrentPath = absolute || FCurrentPath.empty() ? rel : (rel.empty() ? FCurrentPath : FCurrentPath + "\\" + rel);
  FOpen = true;
  // This is reset on every open, which is why OpenKeyReadOnly sets it only after OpenKey succeeds.
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::KeyExists(std::string_view Key) {
  const std::string full = FullKey(Key);
  for (auto& [k, v] : Load())
    if (k == full || k.rfind(full + "\\", 0) == 0) return true;
  return false;
}

bool TRegistry::DeleteKey(std::string_view Key) {
  const std::string full = FullKey(Key);
  KeyMap m = Load();
  bool any = false;
  for (auto it = m.begin(); it != m.end();) {
    if (it->first == full || it->first.rfind(full + "\\", 0) == 0) { it = m.erase(it); any = true; }
    else ++it;
  }
  // The file is rewritten only when at least one section was removed.
  if (any) Save(m);
  return any;
}

void TRegistry::GetKeyNames(std::vector<std::string>& Names) {
  Names.clear();
  const std::string full = FullKey("") + "\\";
  for (auto& [k, v] : Load()) {
    if (k.rfind(full, 0) != 0) continue;
    const std::string rest = k.substr(full.size());
    const std::string first = rest.substr(0, rest.find('\\'));
    // Sections arrive in map order, so only a name equal to the one just added is skipped.
    if (!first.empty() && (Names.empty() || Names.back() != first)) Names.push_back(first);
  }
}

void TRegistry::GetValueNames(std::vector<std::string>& Names) {
  Names.clear();
  KeyMap m = Load();
  auto it = m.find(FullKey(""));
  if (it != m.end())
    for (auto& [n, v] : it->second) Names.push_back(n);
}

bool TRegistry::CurrentValue(std::string_view Name, Value& Out) {
  if (!FOpen) return false;
  KeyMap m = Load();
  auto k = m.find(FullKey(""));
  if (k == m.end()) return false;
  // The inner map sorts names case-sensitively, so a case-insensitive match needs this linear
  // scan.
  for (auto& [n, v] : k->second)
    if (SameText(n, Name)) { Out = v; return true; }
  return false;
}

void TRegistry::Put(std::string_view Name, Value V) {
  if (!FOpen || FReadOnly) throw ERegistryException(Format("Failed to set data for '%s'", std::string(Name)));
  KeyMap m = Load();
  auto& values = m[FullKey("")];
  // An entry whose name differs only in case is removed first, so writing "Width" replaces "width"
  // and the new spelling is kept.
  for (auto it = values.begin(); it != values.end(); ++it)
    if (SameText(it->first, Name)) { values.erase(it); break; }
  values[std::string(Name)] = std::move(V);
  Save(m);
}

bool TRegistry::ValueExists(std::string_view Name) {
  Value v;
  return CurrentValue(Name, v);
}

bool TRegistry::DeleteValue(std::string_view Name) {
  if (!FOpen || FReadOnly) return false;
  KeyMap m = Load();
  auto k = m.find(FullKey(""));
  if (k == m.end()) return false;
  for (auto it = k->second.begin(); it != k->second.end(); ++it)
    if (SameText(it->first, Name)) { k->second.erase(it); Save(m); return true; }
  return false;
}

std::string TRegistry::ReadString(std::string_view Name) {
  Value v;
  // A missing value gives an empty string, but an existing value of another kind raises.
  if (!CurrentValue(Name, v)) return {};
  if (v.Kind != 's') throw ERegistryException(Format("Invalid data type for '%s'", std::string(Name)));
  return v.Data;
}

int TRegistry::ReadInteger(std::string_view Name) {
  Value v;
  int r;
  // A missing value, a non-integer kind, or data that TryStrToInt rejects all raise the same
  // error.
  if (!CurrentValue(Name, v) || v.Kind != 'i' || !TryStrToInt(v.Data, r))
    throw ERegistryException(Format("Invalid data type for '%s'", std::string(Name)));
  return r;
}

bool TRegistry::ReadBool(std::string_view Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteString(std::string_view Name, std::string_view Value) { Put(Name, {'s', std::string(Value)}); }
void TRegistry::WriteInteger(std::string_view Name, int Value) { Put(Name, {'i', std::to_string(Value)}); }
// Booleans are stored as the integers 1 and 0, and ReadBool treats any nonzero value as true.
void TRegistry::WriteBool(std::string_view Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

}  // namespace kw
