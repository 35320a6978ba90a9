#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace kw::test {

inline std::uint64_t NowMs() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

template <class TPump>
int RunClient(const std::string& Display, const std::vector<std::string>& Args, const std::string& Input,
              std::string& Output, int TimeoutMs, TPump Pump) {
  int in[2], out[2];
  if (pipe(in) || pipe(out)) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    close(in[1]);
    close(out[0]);
    setenv("DISPLAY", Display.c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  if (Input.empty()) close(in[1]), in[1] = -1;
  std::uint64_t deadline = NowMs() + std::uint64_t(TimeoutMs);
  int status = -1;
  bool outOpen = true;
  for (;;) {
    if (in[1] >= 0) {
      ssize_t n = write(in[1], Input.data() + written, Input.size() - written);
      if (n > 0) written += std::size_t(n);
      if (written == Input.size()) close(in[1]), in[1] = -1;
    }
    char buf[65536];
    while (outOpen) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) {
        Output.append(buf, std::size_t(n));
        continue;
      }
      if (n == 0) outOpen = false;
      break;
    }
    int st;
    if (!outOpen && waitpid(pid, &st, WNOHANG) == pid) {
      status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      break;
    }
    if (NowMs() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      break;
    }
    Pump();
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  return status;
}

}  // namespace kw::test
