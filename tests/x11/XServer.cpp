/*
 * Runs a private Xvfb as a child process and learns the display number it chose through a pipe
 * passed with -displayfd, then stores it as ":N" in FName. It can also start xcompmgr on that
 * display and waits until the _NET_WM_CM_S0 selection owner appears or is released. Start must
 * succeed before SetCompositor, since the compositor and the wait both use FName. The destructor
 * stops the compositor before terminating the server.
 */
#include "tests/x11/XServer.h"

#include <X11/Xlib.h>

#include <string>

namespace kw::test {

TXServer::~TXServer() {
  SetCompositor(false);
  if (FXvfb > 0) {
    kill(FXvfb, SIGTERM);
    waitpid(FXvfb, nullptr, 0);
  }
}

bool TXServer::Start(int Width, int Height) {
  int fds[2];
  if (pipe(fds)) {
    FError = "pipe failed";
    return false;
  }
  // With the defaults 1280 and 800 this gives "1280x800x24", a 24-bit screen 0.
  std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  std::string fd = std::to_string(fds[1]);
  FXvfb = fork();
  if (FXvfb == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  std::uint64_t deadline = NowMs() + 10000;
  while (NowMs() < deadline) {
    // The timeout is the time left before the deadline, and a timeout or poll error ends the read.
    if (poll(&p, 1, int(deadline - NowMs())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    // Xvfb writes the number and then a newline, so "3\n" yields FName ":3".
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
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

bool TXServer::WaitCompositor(bool Owned) {
  Display* d = XOpenDisplay(FName.c_str());
  if (!d) return false;
  Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
  // The selection changes owner once; a short poll of the owner bounds the wait.
  std::uint64_t deadline = NowMs() + 5000;
  bool ok = false;
  while (NowMs() < deadline) {
    // Comparing against Owned lets one loop serve both starting and stopping.
    if ((XGetSelectionOwner(d, cm) != None) == Owned) {
      ok = true;
      break;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 10);
  }
  XCloseDisplay(d);
  return ok;
}

bool TXServer::SetCompositor(bool On) {
  // Already in the wanted state, so the call returns true without any wait.
  if (On == (FComp > 0)) return true;
  if (!On) {
    kill(FComp, SIGTERM);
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

}  // namespace kw::test
