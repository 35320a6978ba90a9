#pragma once
// Files and paths. Resource paths may use '/' or '\'; results always use '/'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

constexpr char PathDelim = '/';

// Folder of the running executable, with a trailing delimiter.
std::string GetAppDir();
std::string ParamStr0();

// Converts '\' to '/'.
std::string NormalizeDelimiters(std::string_view Path);
bool IsAbsolutePath(std::string_view Path);
// Joins Base and Rel and resolves "." and ".."; an absolute Rel is kept as it is (resolved).
// ".." never climbs above the root of an absolute path.
std::string CombinePath(std::string_view Base, std::string_view Rel);
// Resolves "." and ".." of one path.
std::string ExpandFileName(std::string_view Path);

std::string ExtractFilePath(std::string_view Path);  // with trailing delimiter
std::string ExtractFileDir(std::string_view Path);   // without
std::string ExtractFileName(std::string_view Path);
std::string ExtractFileExt(std::string_view Path);   // with the dot
std::string ChangeFileExt(std::string_view Path, std::string_view Ext);
std::string IncludeTrailingPathDelimiter(std::string_view Path);
std::string ExcludeTrailingPathDelimiter(std::string_view Path);

bool FileExists(std::string_view Path);
bool DirectoryExists(std::string_view Path);
bool ForceDirectories(std::string_view Path);
bool DeleteFile(std::string_view Path);

// Whole-file helpers; errors raise EFOpenError / EFCreateError naming the file.
std::vector<std::uint8_t> ReadFileBytes(std::string_view Path);
std::string ReadFileText(std::string_view Path);
// Writes through a temporary file and a rename, so a reader never sees half a file.
void WriteFileBytes(std::string_view Path, const void* Data, std::size_t Size);
void WriteFileText(std::string_view Path, std::string_view Text);

// $XDG_CONFIG_HOME, else ~/.config.
std::string GetUserConfigDir();

}  // namespace kw
