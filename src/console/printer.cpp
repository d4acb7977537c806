#include "console/printer.h"

#include "console/console.h"
#include "console/encoding.h"
#include "console/runTimeError.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// Waits for the spooler to end; true when it ended with status 0.
static bool reapSpooler(int Pid) {
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0)
    if (errno != EINTR)
      return false;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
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
    raiseError(NoResponse);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // The spooler starts with no signal blocked and the usual actions, whatever
  // the console has arranged for itself.
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  sigset_t Signals;
  sigemptyset(&Signals);
  posix_spawnattr_setsigmask(&Attributes, &Signals);
  for (int Sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD,
                  SIGWINCH})
    sigaddset(&Signals, Sig);
  posix_spawnattr_setsigdefault(&Attributes, &Signals);
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t Pid = -1;
  int Failed = ::posix_spawnp(&Pid, Argv[0], &Actions, &Attributes, Argv.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[0]);
  if (Failed != 0) {
    ::close(Pipe[1]);
    raiseError(NoResponse);
  }
  P.Fd = Pipe[1];
  P.Pid = Pid;
}

// Writes all bytes to the spooler; false when it stopped reading. SIGPIPE is
// ignored for the write, so that a spooler that went away gives EPIPE here
// instead of ending the program.
static bool writeToSpooler(int Fd, const std::string& Bytes) {
  struct sigaction Ignore{}, Saved{};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  ::sigaction(SIGPIPE, &Ignore, &Saved);
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      break;
    Done += static_cast<std::size_t>(N);
  }
  ::sigaction(SIGPIPE, &Saved, nullptr);
  return Done == Bytes.size();
}

void printerLine(Console& C, std::string_view Line) {
  Printer& P = C.Print;
  if (P.Fd < 0)
    startSpooler(P);
  std::string Bytes = sjisToUtf8(Line);
  Bytes += '\n';
  if (!writeToSpooler(P.Fd, Bytes)) {
    // The job cannot be finished: end the spooler rather than wait for one
    // that may no longer read or exit.
    ::close(P.Fd);
    ::kill(P.Pid, SIGTERM);
    reapSpooler(P.Pid);
    P = Printer{};
    raiseError(NoResponse);
  }
}

void endPrintJob(Console& C) {
  Printer& P = C.Print;
  if (P.Fd < 0)
    return;
  ::close(P.Fd);
  bool Accepted = reapSpooler(P.Pid);
  P = Printer{};
  if (!Accepted)
    raiseError(NoResponse);
}

} // namespace console
