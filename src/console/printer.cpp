// console/printer.cpp: print jobs through the system spooler, started
// without a shell and fed the lines through a pipe that never blocks, so that
// the break key and a time limit work while it waits.
#include "console/printer.h"

#include "console/console.h"
#include "text/encoding.h"
#include "host/runTimeError.h"
#include "host/signalExit.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace console {

static constexpr int NoResponse = 24;  // "デバイスから応答がありません"

// The spooler's command: VERDAX_PRINTER split at blanks (no shell, so no
// quoting), or `lp`, which honours PRINTER and LPDEST itself.
static std::vector<std::string> spoolerCommand() {
  std::vector<std::string> Words;
  if (const char* Setting = std::getenv("VERDAX_PRINTER")) {
    std::string Word;
    for (const char* P = Setting;; ++P) {
      if (*P == ' ' || *P == '\t' || *P == '\n' || *P == '\0') {
        if (!Word.empty())
          Words.push_back(Word);
        Word.clear();
        if (*P == '\0')
          break;
      } else {
        Word += *P;
      }
    }
  }
  if (Words.empty())
    Words.push_back("lp");
  return Words;
}

// How long the spooler may go without taking a line, or without ending once
// the job is sent, before it counts as a printer that does not answer; and
// how often the break key is looked at meanwhile.
static constexpr int AnswerLimitMs = 30000;
static constexpr int BreakCheckMs = 100;

// Sleeps until Fd is ready for Events; false when the spooler has not
// answered within the limit. The break key works while it waits.
static bool awaitSpooler(Console& C, int Fd, short Events) {
  for (int Waited = 0; Waited < AnswerLimitMs; Waited += BreakCheckMs) {
    pollfd Ready{Fd, Events, 0};
    if (::poll(&Ready, 1, BreakCheckMs) > 0)
      return true;
    pollBreak(C);
  }
  return false;
}

// Reaps the spooler; true when it ended with status 0.
static bool reapSpooler(int Pid) {
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0)
    if (errno != EINTR)
      return false;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// Ends a job that cannot be finished: the spooler is killed rather than
// waited for, since it may no longer read or end, and with it every process
// it started (a script's lp, its sleep): they share its process group.
static void cancelJob(Printer& P) {
  if (P.Fd >= 0)
    ::close(P.Fd);
  ::kill(-P.Pid, SIGKILL);
  reapSpooler(P.Pid);
  host::noteSpooler(0);
  P = Printer{};
}

// Starts the spooler with a pipe on its standard input. Its standard output
// and error go to /dev/null: `lp` announces the request id there, and any
// text it wrote would land in the middle of the full-screen display.
static void startSpooler(Printer& P) {
  std::vector<std::string> Words = spoolerCommand();
  std::vector<char*> Argv;
  for (std::string& Word : Words)
    Argv.push_back(Word.data());
  Argv.push_back(nullptr);

  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0)
    text::raiseError(NoResponse);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // The spooler starts with no signal blocked and every action the default,
  // whatever the program has arranged for itself (SIGXFSZ, SIGPIPE ignored).
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  sigset_t NoneBlocked;
  sigemptyset(&NoneBlocked);
  posix_spawnattr_setsigmask(&Attributes, &NoneBlocked);
  sigset_t Defaults;
  sigfillset(&Defaults);
  posix_spawnattr_setsigdefault(&Attributes, &Defaults);
  // A process group of its own: the break key typed at the terminal goes to
  // the program, which then ends the normal way, and not to the spooler,
  // whose death would read as a printer that does not answer.
  posix_spawnattr_setpgroup(&Attributes, 0);
  posix_spawnattr_setflags(&Attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t Pid = -1;
  int Failed = ::posix_spawnp(&Pid, Argv[0], &Actions, &Attributes, Argv.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[0]);
  if (Failed != 0) {
    ::close(Pipe[1]);
    text::raiseError(NoResponse);
  }
  // Writes must not block: a spooler that stops reading is waited for with
  // the break key working, and only so long.
  ::fcntl(Pipe[1], F_SETFL, O_NONBLOCK);
  P.Fd = Pipe[1];
  P.Pid = Pid;
  host::noteSpooler(Pid);  // its group, named by it
}

namespace {
// SIGPIPE ignored while it lives, so that a spooler that went away gives
// EPIPE to the write instead of ending the program.
struct SigpipeIgnored {
  struct sigaction Saved{};
  SigpipeIgnored() {
    struct sigaction Ignore{};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    ::sigaction(SIGPIPE, &Ignore, &Saved);
  }
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &Saved, nullptr); }
};
} // namespace

// Writes all bytes to the spooler; false when it stopped reading or did not
// take them in time.
static bool writeToSpooler(Console& C, int Fd, const std::string& Bytes) {
  SigpipeIgnored Guard;
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N > 0)
      Done += static_cast<std::size_t>(N);
    else if (N < 0 && errno == EINTR)
      continue;
    else if (!(N < 0 && errno == EAGAIN && awaitSpooler(C, Fd, POLLOUT)))
      return false;
  }
  return true;
}

// Waits for the spooler to end; false when it has not within the limit. A
// process descriptor lets the wait sleep with the break key working; without
// one (an old kernel) the reap that follows waits plainly.
static bool spoolerEnded(Console& C, int Pid) {
  int ProcessFd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
  if (ProcessFd < 0)
    return true;
  bool Ended = false;
  try {
    Ended = awaitSpooler(C, ProcessFd, POLLIN);
  } catch (...) {
    ::close(ProcessFd);
    throw;
  }
  ::close(ProcessFd);
  return Ended;
}

void printerLine(Console& C, std::string_view Line) {
  Printer& P = C.Print;
  if (P.Fd < 0)
    startSpooler(P);
  std::string Bytes = text::sjisToUtf8(Line);
  Bytes += '\n';
  try {
    if (!writeToSpooler(C, P.Fd, Bytes))
      text::raiseError(NoResponse);
  } catch (...) {  // that error, or the break key
    cancelJob(P);
    throw;
  }
}

void endPrintJob(Console& C) {
  Printer& P = C.Print;
  if (P.Fd < 0)
    return;
  ::close(P.Fd);
  P.Fd = -1;
  try {
    if (!spoolerEnded(C, P.Pid))
      text::raiseError(NoResponse);
  } catch (...) {  // that error, or the break key
    cancelJob(P);
    throw;
  }
  bool Accepted = reapSpooler(P.Pid);
  host::noteSpooler(0);
  P = Printer{};
  if (!Accepted)
    text::raiseError(NoResponse);
}

} // namespace console
