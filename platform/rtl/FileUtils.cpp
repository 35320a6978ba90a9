/*
 * Handles file paths as text and works with the POSIX file system. The path helpers accept
 * backslashes as delimiters, and most of them return forward-slash results. ExpandFileName
 * normalises purely by text, and CombinePath and ForceDirectories build on it and on the Extract
 * helpers. Reading loads a whole file into memory, while writing goes through a temporary file
 * that is renamed over the target, and failures throw the error types named in each function.
 */
#include "platform/rtl/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/rtl/SysUtils.h"

namespace kw {

std::string ParamStr0() {
  char buf[4096];
  // readlink does not terminate the buffer, so the returned length bounds the string; a failure
  // gives an empty path.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string GetAppDir() { return ExtractFilePath(ParamStr0()); }

std::string NormalizeDelimiters(std::string_view Path) {
  std::string r(Path);
  for (auto& c : r)
    if (c == '\\') c = '/';
  return r;
}

bool IsAbsolutePath(std::string_view Path) { return !Path.empty() && (Path[0] == '/' || Path[0] == '\\'); }

// Resolves . and .. by text alone, without the file system or working directory: "a/./b/../c/"
// becomes "a/c/", "/.." becomes "/", a relative "../x" keeps its leading .., and empty input
// becomes ".".
std::string ExpandFileName(std::string_view Path) {
  const std::string p = NormalizeDelimiters(Path);
  const bool abs = IsAbsolutePath(p);
  const bool trailing = p.size() > 1 && p.back() == '/';
  std::vector<std::string> parts;
  for (auto& seg : SplitString(p, '/')) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // A .. cancels the previous name but not an earlier kept ..; above the root of an absolute
      // path it is dropped.
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!abs) parts.push_back(seg);
      continue;
    }
    parts.push_back(seg);
  }
  std::string r = abs ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) r += (i ? "/" : "") + parts[i];
  if (r.empty()) r = ".";
  if (trailing && r.back() != '/') r += '/';
  return r;
}

std::string CombinePath(std::string_view Base, std::string_view Rel) {
  // An absolute Rel replaces Base entirely; otherwise Base "/a/b" with Rel "../c" gives "/a/c".
  if (IsAbsolutePath(Rel) || Base.empty()) return ExpandFileName(Rel);
  if (Rel.empty()) return ExpandFileName(Base);
  return ExpandFileName(IncludeTrailingPathDelimiter(Base) + std::string(Rel));
}

static size_t LastDelim(std::string_view P) { return P.find_last_of("/\\"); }

std::string ExtractFilePath(std::string_view Path) {
  const size_t i = LastDelim(Path);
  return i == std::string_view::npos ? std::string() : NormalizeDelimiters(Path.substr(0, i + 1));
}

std::string ExtractFileDir(std::string_view Path) {
  const size_t i = LastDelim(Path);
  if (i == std::string_view::npos) return {};
  // Unlike ExtractFilePath this drops the trailing delimiter, except that a file directly under
  // the root gives "/".
  return NormalizeDelimiters(Path.substr(0, i == 0 ? 1 : i));
}

std::string ExtractFileName(std::string_view Path) {
  const size_t i = LastDelim(Path);
  return std::string(i == std::string_view::npos ? Path : Path.substr(i + 1));
}

std::string ExtractFileExt(std::string_view Path) {
  const std::string name = ExtractFileName(Path);
  const size_t d = name.rfind('.');
  // The extension keeps its dot and starts at the last dot, so "x.tar.gz" gives ".gz" and
  // ".profile" is all extension.
  return d == std::string::npos ? std::string() : name.substr(d);
}

std::string ChangeFileExt(std::string_view Path, std::string_view Ext) {
  const std::string ext = ExtractFileExt(Path);
  // Ext is appended as given, so "a.txt" with ".bak" gives "a.bak".
  return std::string(Path.substr(0, Path.size() - ext.size())) + std::string(Ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view Path) {
  std::string r = NormalizeDelimiters(Path);
  // An empty path becomes "/".
  if (r.empty() || r.back() != '/') r += '/';
  return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path) {
  std::string r = NormalizeDelimiters(Path);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

bool FileExists(std::string_view Path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as one.
  return stat(NormalizeDelimiters(Path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view Path) {
  struct stat st;
  return stat(NormalizeDelimiters(Path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view Path) {
  const std::string p = ExcludeTrailingPathDelimiter(Path);
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  const std::string parent = ExtractFileDir(p);
  // Parents are created first, recursing up to an existing directory or a relative path's first
  // segment; the parent != p test stops recursion at "/".
  if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
  // EEXIST counts as success, so a directory created by someone else between the check and mkdir
  // is accepted.
  return mkdir(p.c_str(), 0755) == 0 || errno == EEXIST;
}

bool DeleteFile(std::string_view Path) { return std::remove(NormalizeDelimiters(Path).c_str()) == 0; }

std::vector<std::uint8_t> ReadFileBytes(std::string_view Path) {
  const std::string p = NormalizeDelimiters(Path);
  std::ifstream f(p, std::ios::binary);
  if (!f) throw EFOpenError(Format("Cannot open file \"%s\". %s", p, std::string(std::strerror(errno))));
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Only bad() marks a read failure; reaching end of file does not throw.
  if (f.bad()) throw EReadError(Format("Cannot read file \"%s\"", p));
  return data;
}

std::string ReadFileText(std::string_view Path) {
  auto b = ReadFileBytes(Path);
  return std::string(b.begin(), b.end());
}

void WriteFileBytes(std::string_view Path, const void* Data, std::size_t Size) {
  const std::string p = NormalizeDelimiters(Path);
  // The temporary is a sibling named with the process id and is renamed over the target, so on one
  // file system readers see either the old file or the complete new one.
  const std::string tmp = p + ".tmp" + std::to_string(getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) throw EFCreateError(Format("Cannot create file \"%s\". %s", p, std::string(std::strerror(errno))));
  // A zero Size skips fwrite, so Data is not read in that case.
  const bool ok = (Size == 0 || std::fwrite(Data, 1, Size, f) == Size) && std::fflush(f) == 0;
  std::fclose(f);
  // On any failure the temporary is removed and the target keeps its old contents.
  if (!ok || std::rename(tmp.c_str(), p.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw EWriteError(Format("Cannot write file \"%s\"", p));
  }
}

void WriteFileText(std::string_view Path, std::string_view Text) { WriteFileBytes(Path, Text.data(), Text.size()); }

std::string GetUserConfigDir() {
  // Tries XDG_CONFIG_HOME, then HOME/.config, then /tmp; every result ends with a slash.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return IncludeTrailingPathDelimiter(x);
  if (const char* h = std::getenv("HOME"); h && *h) return IncludeTrailingPathDelimiter(h) + ".config/";
  return "/tmp/";
}

}  // namespace kw
