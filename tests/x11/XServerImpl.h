/*
 * Provides a steady millisecond clock, RunClient for driving a client over nonblocking pipes, and
 * the inline TXServer members. Each helper process is forked with its stdout and stderr sent to
 * /dev/null. Each Set call then opens a fresh X connection and polls the selection or window
 * properties until a deadline. The destructor stops the window manager, then the compositor, then
 * Xvfb, so both helpers are stopped before the server they are connected to.
 */
#pragma once
#include <X11/Xlib.h>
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

// The steady clock is immune to wall-clock changes, so only the differences used for deadlines are
// meaningful.
inline std::uint64_t NowMs() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

template <class TPump>
int RunClient(const std::string& Display, const std::vector<std::string>& Args, const std::string& Input,
              std::string& Output, int TimeoutMs, TPump Pump) {
  // The child reads stdin from `in` and writes stdout to `out`.
  int in[2], out[2];
  if (pipe(in) || pipe(out)) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    // The child drops the parent's ends, so its stdin reaches end of file once the parent closes
    // in[1].
    close(in[1]);
    close(out[0]);
    setenv("DISPLAY", Display.c_str(), 1);
    std::vector<char*> argv;
    // Args[0] is the program, which execvp searches for in PATH.
    for (auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Nonblocking ends keep the loop from stalling on a full stdin or an empty stdout, so Pump keeps
  // running.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // With empty input, stdin is closed at once so the child sees end of file.
  if (Input.empty()) close(in[1]), in[1] = -1;
  std::uint64_t deadline = NowMs() + std::uint64_t(TimeoutMs);
  int status = -1;
  bool outOpen = true;
  for (;;) {
    if (in[1] >= 0) {
      // Partial writes advance `written`; a -1 from a full pipe is retried on the next turn.
      ssize_t n = write(in[1], Input.data() + written, Input.size() - written);
      if (n > 0) written += std::size_t(n);
      if (written == Input.size()) close(in[1]), in[1] = -1;
    }
    char buf[65536];
    // Drains all output that is ready; end of file closes the stream, and EAGAIN just waits for
    // the next turn.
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
    // The child is reaped only after its stdout closes, so no output is lost; WNOHANG keeps the
    // loop going.
    if (!outOpen && waitpid(pid, &st, WNOHANG) == pid) {
      // Death by a signal reports -1, the same as a timeout.
      status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      break;
    }
    // On timeout the child is killed and reaped, and the status stays -1.
    if (NowMs() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      break;
    }
    // The loop has no sleep of its own, so it spins at Pump's pace.
    Pump();
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  return status;
}

}  // namespace kw::test

namespace kw::test {

inline TXServer::~TXServer() {
  SetWindowManager(false);
  SetCompositor(false);
  if (FXvfb > 0) {
    kill(FXvfb, SIGTERM);
    waitpid(FXvfb, nullptr, 0);
  }
}

inline bool TXServer::Start(int Width, int Height) {
  int fds[2];
  if (pipe(fds)) {
    FError = "pipe failed";
    return false;
  }
  std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  std::string fd = std::to_string(fds[1]);
  FXvfb = fork();
  if (FXvfb == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // Xvfb picks a free display and writes its number to the fd; -noreset keeps the server from
    // resetting when its last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           nullptr);
    _exit(127);
  }
  // Closing the write end lets read see end of file if Xvfb exits before writing anything.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  std::uint64_t deadline = NowMs() + 10000;
  while (NowMs() < deadline) {
    if (poll(&p, 1, int(deadline - NowMs())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // This covers a timeout, end of file, or exec failure, where the child exits with status 127.
  if (number.empty()) {
    FError = "Xvfb did not start (is it installed?)";
    kill(FXvfb, SIGTERM);
    waitpid(FXvfb, nullptr, 0);
    FXvfb = 0;
    return false;
  }
  FName = ":" + number;
  return true;
}

inline bool TXServer::WaitCompositor(bool Owned) {
  Display* d = XOpenDisplay(FName.c_str());
  if (!d) return false;
  Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
  // The selection changes owner once; a short poll of the owner bounds the wait.
  std::uint64_t deadline = NowMs() + 5000;
  bool ok = false;
  while (NowMs() < deadline) {
    if ((XGetSelectionOwner(d, cm) != None) == Owned) {
      ok = true;
      break;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // Poll on the connection serves only as a 10 ms sleep; events are never read.
    poll(&p, 1, 10);
  }
  XCloseDisplay(d);
  return ok;
}

inline bool TXServer::SetCompositor(bool On) {
  if (On == (FComp > 0)) return true;
  if (!On) {
    kill(FComp, SIGTERM);
    // The process is reaped before waiting for the selection to be released.
    waitpid(FComp, nullptr, 0);
    FComp = 0;
    return WaitCompositor(false);
  }
  FComp = fork();
  if (FComp == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("xcompmgr", "xcompmgr", "-d", FName.c_str(), nullptr);
    _exit(127);
  }
  return WaitCompositor(true);
}

// Running: the root names a check window that names itself (as a live window manager keeps
// it); stopped: the check window is gone.
inline bool TXServer::WaitWindowManager(bool Running) {
  Display* d = XOpenDisplay(FName.c_str());
  if (!d) return false;
  // The handler is process-wide and ignores every error, such as BadWindow when the check window
  // has vanished.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  auto named = [&](Window W) -> Window {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    Window out = 0;
    if (XGetWindowProperty(d, W, check, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
        data) {
      // Only a single 32-bit item is accepted; Xlib returns format-32 data as long-sized items,
      // which matches Window.
      if (format == 32 && n == 1) out = *reinterpret_cast<Window*>(data);
      XFree(data);
    }
    return out;
  };
  std::uint64_t deadline = NowMs() + 10000;
  bool ok = false;
  while (NowMs() < deadline) {
    Window w = named(DefaultRootWindow(d));
    // The manager counts as live when the root names window W and W names itself.
    bool live = w && named(w) == w;
    if (live == Running) {
      ok = true;
      break;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 20);
  }
  // Announced is not yet managing (a window mapped during its start may stay unmapped for
  // good): probe windows, one after another, until one shows.
  if (ok && Running) {
    ok = false;
    // Up to 20 s in total, with each probe given 300 ms.
    deadline = NowMs() + 20000;
    while (!ok && NowMs() < deadline) {
      Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
      XMapWindow(d, probe);
      XSync(d, False);
      std::uint64_t next = NowMs() + 300;
      while (!ok && NowMs() < next) {
        XWindowAttributes a;
        // IsViewable shows that the manager let the map through.
        ok = XGetWindowAttributes(d, probe, &a) && a.map_state == IsViewable;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (!ok) poll(&p, 1, 20);
      }
      // Each attempt destroys its probe, so the next attempt maps a fresh window.
      XDestroyWindow(d, probe);
      XSync(d, False);
    }
  }
  XCloseDisplay(d);
  return ok;
}

inline bool TXServer::SetWindowManager(bool On) {
  if (On == (FWm > 0)) return true;
  if (!On) {
    kill(FWm, SIGTERM);
    waitpid(FWm, nullptr, 0);
    FWm = 0;
    return WaitWindowManager(false);
  }
  FWm = fork();
  if (FWm == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv("DISPLAY", FName.c_str(), 1);
    // openbox reads DISPLAY from the environment; --sm-disable keeps it from contacting a session
    // manager.
    execlp("openbox", "openbox", "--sm-disable", nullptr);
    _exit(127);
  }
  return WaitWindowManager(true);
}

}  // namespace kw::test
