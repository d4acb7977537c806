#include "host/signalExit.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace host {

namespace {
// A temporary file's name, in a slot that a handler reads without locking:
// Free, then Filling while its name is copied in, then Noted.
enum SlotState : int { Free, Filling, Noted };
struct TemporarySlot {
  std::atomic<int> State{Free};
  char Path[PATH_MAX] = {};
};
// At most three files are open at once; a few more slots spare. Zero bytes
// that no code fills at start-up: a short run touches none of their pages.
constinit TemporarySlot Temporaries[8];
std::atomic<pid_t> SpoolerGroup{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);
} // namespace

bool endsProcess(int Sig) {
  // The numbers between the classic signals and SIGRTMIN belong to the C library.
  if (Sig > SIGSYS && Sig < SIGRTMIN)
    return false;
  switch (Sig) {
  case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:   // ignored by default
  case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGSTOP:   // stop the process
  case SIGKILL: case SIGXFSZ:
    return false;
  default:
    return true;
  }
}

void cleanUpNow() {
  for (TemporarySlot& Slot : Temporaries)
    if (Slot.State.load() == Noted)
      ::unlink(Slot.Path);
  if (const pid_t Group = SpoolerGroup.load(); Group > 0)
    ::kill(-Group, SIGKILL);
}

// Cleans up, then dies of the same signal: the handler was reset to the
// default on entry, and the signal is blocked until it returns.
static void cleanUpAndDie(int Sig) {
  const int SavedErrno = errno;
  cleanUpNow();
  std::raise(Sig);
  errno = SavedErrno;
}

void cleanUpOnSignals() {
  // Each handler is set and the one before it read in one call; one that
  // was ignored is put back. The signals wait meanwhile, so none meets the
  // handler of a signal that is to stay ignored (an ignored signal that
  // waits is dropped when it is ignored again).
  sigset_t All, Before;
  sigfillset(&All);
  ::sigprocmask(SIG_SETMASK, &All, &Before);
  struct sigaction Action {};
  Action.sa_handler = cleanUpAndDie;
  Action.sa_flags = SA_RESETHAND;
  sigfillset(&Action.sa_mask);  // one way out at a time
  for (int Sig = 1; Sig <= SIGRTMAX; ++Sig) {
    struct sigaction Old {};
    if (endsProcess(Sig) && ::sigaction(Sig, &Action, &Old) == 0 && Old.sa_handler == SIG_IGN)
      ::sigaction(Sig, &Old, nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &Before, nullptr);
}

void noteTemporary(const std::string& Path) {
  if (Path.size() >= PATH_MAX)
    return;  // no such name can be created
  for (TemporarySlot& Slot : Temporaries) {
    int Expected = Free;
    if (Slot.State.compare_exchange_strong(Expected, Filling)) {
      std::memcpy(Slot.Path, Path.c_str(), Path.size() + 1);
      Slot.State.store(Noted);
      return;
    }
  }
}

void forgetTemporary(const std::string& Path) {
  // Only the owner of a name forgets it, and names are not shared.
  for (TemporarySlot& Slot : Temporaries)
    if (Slot.State.load() == Noted && Path == Slot.Path) {
      Slot.State.store(Free);
      return;
    }
}

void noteSpooler(pid_t Group) { SpoolerGroup.store(Group); }

} // namespace host
