#pragma once
// Small text helpers shared by the SVG engine's units (ASCII only: every keyword the engine
// compares is ASCII, and UTF-8 continuation bytes are never mistaken for them).
#include <string>
#include <string_view>

namespace kw::svgtext {

// Characters at or below U+0020 separate names and values.
inline bool IsSpace(char C) { return static_cast<unsigned char>(C) <= 0x20; }

inline std::string Lower(std::string_view S) {
  std::string r(S);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

inline std::string_view TrimSv(std::string_view S) {
  while (!S.empty() && IsSpace(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsSpace(S.back())) S.remove_suffix(1);
  return S;
}

inline bool IEquals(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// A declaration's value without a trailing "!important" (the flag carries no meaning here,
// and kept in the value it would corrupt colours and numbers).
inline std::string StripImportant(std::string_view Value) {
  std::string_view v = TrimSv(Value);
  const auto bang = v.rfind('!');
  if (bang != std::string_view::npos && Lower(TrimSv(v.substr(bang + 1))) == "important") v = TrimSv(v.substr(0, bang));
  return std::string(v);
}

}  // namespace kw::svgtext
