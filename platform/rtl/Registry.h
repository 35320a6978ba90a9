#pragma once
// The per-user settings store that stands in for the registry: keys such as
// "Software\KwSkin" under a root, string/integer/bool values, kept in one text file
// ($XDG_CONFIG_HOME/kwskin/registry.ini). Changes are written at once, atomically.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace kw {

KW_DECLARE_EXCEPTION(ERegistryException, Exception)

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

class TRegistry {
 public:
  TRegistry();
  // The file the store lives in; tests point it elsewhere.
  explicit TRegistry(std::string FileName);

  HKEY GetRootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value) { FRootKey = Value; CloseKey(); }
  const std::string& GetCurrentPath() const { return FCurrentPath; }

  // Opens Key (relative to the open key unless it starts with '\'); false when it does not
  // exist and CanCreate is false.
  bool OpenKey(std::string_view Key, bool CanCreate);
  bool OpenKeyReadOnly(std::string_view Key);
  void CloseKey();
  bool KeyExists(std::string_view Key);
  bool DeleteKey(std::string_view Key);
  void GetKeyNames(std::vector<std::string>& Names);
  void GetValueNames(std::vector<std::string>& Names);

  bool ValueExists(std::string_view Name);
  bool DeleteValue(std::string_view Name);
  // Reads raise ERegistryException ("Invalid data type for '%s'") when the value is missing
  // or of another kind; the platform returns empty strings for missing string values.
  std::string ReadString(std::string_view Name);
  int ReadInteger(std::string_view Name);
  bool ReadBool(std::string_view Name);
  void WriteString(std::string_view Name, std::string_view Value);
  void WriteInteger(std::string_view Name, int Value);
  void WriteBool(std::string_view Name, bool Value);

  static std::string DefaultFileName();

 private:
  struct Value {
    char Kind;  // 's' string, 'i' integer
    std::string Data;
  };
  using KeyMap = std::map<std::string, std::map<std::string, Value>>;
  std::string FullKey(std::string_view Key) const;
  KeyMap Load() const;
  void Save(const KeyMap& M) const;
  bool CurrentValue(std::string_view Name, Value& Out);
  void Put(std::string_view Name, Value V);

  std::string FFileName;
  HKEY FRootKey = HKEY_CURRENT_USER;
  std::string FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

}  // namespace kw
