// Replays the checked-in seeds of every fuzz target through a plain build, so that each
// parser's corpus runs on every test run without the fuzzing toolchain.
// Usage: kw_fuzz_replay NAME DIR  (every regular file under DIR, in name order).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.inc"

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: %s NAME DIR\n", Argv[0]);
    return 2;
  }
  const TFuzzTarget* Target = nullptr;
  for (const TFuzzTarget& T : KwFuzzTargets)
    if (std::strcmp(T.Name, Argv[1]) == 0) Target = &T;
  if (!Target) {
    std::fprintf(stderr, "no fuzz target named %s\n", Argv[1]);
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<fs::path> Files;
  std::error_code Ec;
  // A target without seeds yet still gets the empty input.
  if (fs::exists(Argv[2]))
    for (fs::recursive_directory_iterator It(Argv[2], Ec), End; !Ec && It != End; It.increment(Ec))
      if (It->is_regular_file()) Files.push_back(It->path());
  if (Ec) {
    std::fprintf(stderr, "%s: %s\n", Argv[2], Ec.message().c_str());
    return 2;
  }
  std::sort(Files.begin(), Files.end());
  for (const fs::path& F : Files) {
    std::ifstream In(F, std::ios::binary);
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::printf("%s\n", F.filename().c_str());
    std::fflush(stdout);  // the last name printed is the input that crashed
    Target->Run(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
  // An empty input is the first thing a fuzzer tries.
  Target->Run(reinterpret_cast<const std::uint8_t*>(""), 0);
  std::printf("%s: %zu inputs replayed\n", Argv[1], Files.size() + 1);
  return 0;
}
