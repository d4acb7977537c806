// The key and flush services of both back ends. Headless, keys come from
// Console.ScriptedKeys and nothing is shown. The terminal back end puts the
// terminal in raw mode, parses the bytes typed into keys, and sends the
// screen model through the renderer at key polls and at most about 60 times a
// second during long output. It waits for keys asleep in ppoll; signal
// handlers only set a flag and wake that wait through a pipe, and the flags
// are acted on at the next poll.
#include "console/console.h"
#include "host/hostCalls.h"

#include "console/render.h"
#include "host/runTimeError.h"
#include "host/signalExit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace console {

// The frame interval during long output: about 60 frames a second.
static constexpr Millis FrameInterval{16};

// What the signal handlers must reach is file-static: a handler has no other
// way to it. Only one terminal back end is open at a time.
static termios SavedTermios;                         // the terminal as the program found it
static volatile std::sig_atomic_t RawModeOn = 0;     // raw mode is set: restore it on the way out
static volatile std::sig_atomic_t BreakSignal = 0;   // SIGINT or SIGQUIT: the break key
static volatile std::sig_atomic_t QuitSignal = 0;    // SIGTERM or SIGHUP, the one that came
static volatile std::sig_atomic_t SuspendSignal = 0; // SIGTSTP: Ctrl-Z
static volatile std::sig_atomic_t ResumeSignal = 0;  // SIGCONT
static volatile std::sig_atomic_t ResizeSignal = 0;  // SIGWINCH
static int WakeFds[2] = {-1, -1};                    // a handler writes to [1], ppoll waits on [0]

// Ctrl-\ (SIGQUIT) is a second break key rather than a way to die with the
// screen left as it was.
static constexpr int NotedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
// What each signal did before the terminal back end took it over, and
// whether it did take it over.
static struct sigaction OldActions[_NSIG];
static bool TakenOver[_NSIG];

// Whether keys and output go through the terminal back end; otherwise the
// console is headless.
static bool onTerminal(const Console& C) { return C.Backend == BackendKind::Terminal && C.Term.Open; }

static Millis now(const Terminal& T) {
  if (T.Clock)
    return T.Clock();
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

static void noteSignal(int Sig) {
  const int SavedErrno = errno;
  switch (Sig) {
  case SIGINT:
  case SIGQUIT: BreakSignal = 1; break;
  case SIGTSTP: SuspendSignal = 1; break;
  case SIGCONT: ResumeSignal = 1; break;
  case SIGWINCH: ResizeSignal = 1; break;
  default: QuitSignal = Sig; break;
  }
  if (WakeFds[1] >= 0) {
    [[maybe_unused]] ssize_t N = ::write(WakeFds[1], "", 1);
  }
  errno = SavedErrno;
}

// The terminal's descriptors, for the emergency way out.
static volatile sig_atomic_t RestoreInFd = STDIN_FILENO;
static volatile sig_atomic_t RestoreOutFd = STDOUT_FILENO;

// Where the emergency way out leaves the cursor: at column 1 below row 25
// (scrolling one row on a terminal of 25), so that the shell's next words
// start a line of their own, wherever the cursor last stood.
static constexpr std::string_view EmergencyLeaveBytes = "\x1b[25;1H\r\n";

// The emergency way out: async-signal-safe calls only.
static void restoreTerminalNow() {
  if (!RawModeOn)
    return;
  [[maybe_unused]] ssize_t N = ::write(RestoreOutFd, EmergencyLeaveBytes.data(), EmergencyLeaveBytes.size());
  N = ::write(RestoreOutFd, RestoreBytes.data(), RestoreBytes.size());
  ::tcsetattr(RestoreInFd, TCSANOW, &SavedTermios);
  RawModeOn = 0;
}

// A fatal signal: restore the terminal and clean up, then die of the same
// signal (the handler was reset to the default on entry).
static void restoreAndDie(int Sig) {
  restoreTerminalNow();
  host::cleanUpNow();
  std::raise(Sig);
}

// Installs Handler for Sig and keeps the old action for closeTerminal.
static void takeOver(int Sig, void (*Handler)(int), int Flags, bool BlockAll) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  Action.sa_flags = Flags;
  if (BlockAll)
    sigfillset(&Action.sa_mask);
  else
    sigemptyset(&Action.sa_mask);
  TakenOver[Sig] = ::sigaction(Sig, &Action, &OldActions[Sig]) == 0;
}

// Installs the handlers: the noted signals set a flag that the next poll acts
// on; every other signal that would end the program restores the terminal
// first and then ends it as it would have. A signal that the program was
// started with ignored (by nohup, or a shell's trap '' SIGNAL) stays ignored.
static void takeOverSignals() {
  for (int Sig : NotedSignals)
    takeOver(Sig, noteSignal, SA_RESTART, false);  // file reads and writes elsewhere are not cut short
  for (int Sig = 1; Sig <= SIGRTMAX; ++Sig) {
    if (!host::endsProcess(Sig) || std::find(std::begin(NotedSignals), std::end(NotedSignals), Sig) !=
                                 std::end(NotedSignals))
      continue;
    struct sigaction Old {};
    if (::sigaction(Sig, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN)
      continue;
    takeOver(Sig, restoreAndDie, SA_RESETHAND, true);  // one way out at a time
  }
}

static void giveBackSignals() {
  for (int Sig = 1; Sig < _NSIG; ++Sig)
    if (TakenOver[Sig]) {
      ::sigaction(Sig, &OldActions[Sig], nullptr);
      TakenOver[Sig] = false;
    }
}

// Raw mode from the terminal's own settings.
static termios rawMode(termios T) {
  T.c_iflag &= ~(BRKINT    // a break condition on the line is no interrupt
                 | ICRNL   // CR arrives as CR: the key parser makes both CR and LF Enter
                 | INPCK   // no parity checking
                 | ISTRIP  // all eight bits of every byte: typed UTF-8
                 | IXON);  // Ctrl-S and Ctrl-Q are keys, not flow control
  T.c_oflag &= ~OPOST;     // bytes go out as the renderer made them
  T.c_cflag |= CS8;
  T.c_lflag &= ~(ECHO      // the program draws what is typed itself
                 | ICANON  // each byte at once, not line by line
                 | IEXTEN); // Ctrl-V and Ctrl-O are keys
  // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ send their signals, handled here.
  T.c_cc[VMIN] = 0;   // a read never blocks; the waiting is done in ppoll
  T.c_cc[VTIME] = 0;
  return T;
}

static void writeAll(Terminal& T, std::string_view Bytes) {
  if (T.OutFd >= 0 && !host::writeAll(T.OutFd, Bytes))
    T.Gone = true;  // hung up: nothing more can be shown
}

// Enters raw mode and draws the screen whole at the next flush.
static void enterRawMode(Console& C) {
  termios Raw = rawMode(SavedTermios);
  ::tcsetattr(C.Term.InFd, TCSANOW, &Raw);
  RawModeOn = 1;
  writeAll(C.Term, StartBytes);
  C.Term.ShownKnown = false;
  C.Term.TooSmall = false;
}

static void leaveRawMode(Console& C) {
  winsize Size{};
  const int Height = ::ioctl(C.Term.OutFd, TIOCGWINSZ, &Size) == 0 ? Size.ws_row : Rows;
  // Below the notice of a terminal too small, else below the drawn screen.
  writeAll(C.Term, C.Term.TooSmall ? "\r\n" : renderLeave(C.Term.Shown, Height));
  writeAll(C.Term, RestoreBytes);
  ::tcsetattr(C.Term.InFd, TCSADRAIN, &SavedTermios);
  RawModeOn = 0;
}

// Ctrl-Z: the terminal as the shell wants it, stopped until continued, then
// raw mode again and the screen drawn whole.
static void suspend(Console& C) {
  leaveRawMode(C);
  struct sigaction Default {}, Ours {};
  Default.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &Default, &Ours);
  std::raise(SIGTSTP);  // stops here
  ::sigaction(SIGTSTP, &Ours, nullptr);
  ::tcgetattr(C.Term.InFd, &SavedTermios);  // the user may have changed them meanwhile
  ResumeSignal = 0;
  enterRawMode(C);
}

// Acts on the signals noted since the last poll.
static void takeSignals(Console& C) {
  if (SuspendSignal) {
    SuspendSignal = 0;
    suspend(C);
  }
  if (ResumeSignal) {  // continued after a stop that was not ours
    ResumeSignal = 0;
    enterRawMode(C);
  }
  if (ResizeSignal) {
    ResizeSignal = 0;
    C.Term.ShownKnown = false;
  }
  if (QuitSignal || BreakSignal || C.Term.Gone) {
    const int Signal = QuitSignal ? QuitSignal : C.Term.Gone ? SIGHUP : 0;
    QuitSignal = 0;
    BreakSignal = 0;
    throw host::BreakRequested{Signal};  // all end through the normal quit
  }
}

static bool signalNoted() { return SuspendSignal || ResumeSignal || ResizeSignal || QuitSignal || BreakSignal; }

// Takes in every byte typed so far, and settles a lone Esc that is due.
static void takeInput(Console& C) {
  unsigned char Buffer[256];
  for (;;) {
    ssize_t N = ::read(C.Term.InFd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0 && errno != EAGAIN)
      C.Term.Gone = true;  // the terminal hung up
    if (N <= 0)
      break;
    const Millis At = now(C.Term);
    for (ssize_t I = 0; I < N; ++I)
      feedByte(C.Term.Keys, Buffer[I], At);
  }
  expireEscape(C.Term.Keys, now(C.Term));
  if (C.Term.Gone)
    throw host::BreakRequested{SIGHUP};
}

// Whether the program takes K: the break key throws instead, and a character
// without a Shift-JIS form does nothing except at the line input.
static bool takesKey(const Key& K, bool Unmappable) {
  if (K == KeyBreak)
    throw host::BreakRequested{};
  return Unmappable || K != KeyUnmappable;
}

// The next key that the program takes, from the keys parsed; nullopt when
// none is there.
static std::optional<Key> parsedKey(Console& C, bool Unmappable) {
  while (std::optional<Key> K = takeKey(C.Term.Keys)) {
    // While the terminal is too small, nobody can see what a key would act on.
    if (takesKey(*K, Unmappable) && !C.Term.TooSmall)
      return K;
  }
  return std::nullopt;
}

// Sleeps until input, a signal, or the lone-Esc deadline.
static void sleepForInput(Console& C) {
  pollfd Fds[2] = {{C.Term.InFd, POLLIN, 0}, {WakeFds[0], POLLIN, 0}};
  timespec Timeout{};
  timespec* TimeoutPtr = nullptr;  // none: sleep until something happens
  if (std::optional<Millis> Deadline = pendingDeadline(C.Term.Keys)) {
    const Millis Left = std::max(*Deadline - now(C.Term), Millis(0)) + Millis(1);  // just past it
    Timeout.tv_sec = Left.count() / 1000;
    Timeout.tv_nsec = (Left.count() % 1000) * 1000000;
    TimeoutPtr = &Timeout;
  }
  ::ppoll(Fds, 2, TimeoutPtr, nullptr);
  if (Fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
    C.Term.Gone = true;
  char Drain[64];
  while (::read(WakeFds[0], Drain, sizeof Drain) > 0) {
  }
}

// The next key; none when none is waiting and Wait is false. KeyUnmappable is
// given only when Unmappable is set (the line input beeps at it).
static Key nextKey(Console& C, bool Wait, bool Unmappable) {
  if (onTerminal(C)) {
    for (;;) {
      takeSignals(C);
      takeInput(C);
      if (std::optional<Key> K = parsedKey(C, Unmappable))
        return *K;
      flush(C);
      if (!Wait)
        return Key();
      sleepForInput(C);
    }
  }
  for (;;) {
    if (C.ScriptedKeys.empty()) {
      if (Wait)
        throw ScriptEnded{};
      return Key();
    }
    Key K = std::move(C.ScriptedKeys.front());
    C.ScriptedKeys.pop_front();
    if (takesKey(K, Unmappable))
      return K;
  }
}

Key readKey(Console& C) { return nextKey(C, false, false); }

Key waitKey(Console& C) { return nextKey(C, true, false); }

Key lineInputKey(Console& C) { return nextKey(C, true, true); }

void pollBreak(Console& C) {
  if (!onTerminal(C)) {
    if (!C.ScriptedKeys.empty() && C.ScriptedKeys.front() == KeyBreak) {
      C.ScriptedKeys.pop_front();
      throw host::BreakRequested{};
    }
    return;
  }
  if (signalNoted())
    takeSignals(C);
  const Millis At = now(C.Term);
  if (At - C.Term.LastPoll < FrameInterval)
    return;
  C.Term.LastPoll = At;
  takeInput(C);
  for (auto K = C.Term.Keys.Ready.begin(); K != C.Term.Keys.Ready.end(); ++K)
    if (*K == KeyBreak) {
      C.Term.Keys.Ready.erase(C.Term.Keys.Ready.begin(), K + 1);
      throw host::BreakRequested{};
    }
  flush(C);
}

void beep(Console& C) {
  ++C.Beeps;
  if (onTerminal(C))
    writeAll(C.Term, BeepBytes);
}

void flush(Console& C) {
  Terminal& T = C.Term;
  if (!onTerminal(C) || T.Gone)
    return;
  if (!T.ShownKnown) {
    winsize Size{};
    if (::ioctl(T.OutFd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0 &&
        (Size.ws_col < Columns || Size.ws_row < Rows)) {
      if (!T.TooSmall || Size.ws_col != T.Width || Size.ws_row != T.Height)
        writeAll(T, renderTooSmall(Size.ws_col, Size.ws_row));
      T.TooSmall = true;
      T.Width = Size.ws_col;
      T.Height = Size.ws_row;
      return;  // drawn when the terminal is large enough again
    }
    T.TooSmall = false;
  }
  const ColourDepth Depth = T.TrueColour ? ColourDepth::TrueColour : ColourDepth::Indexed256;
  std::string Out;
  if (!T.ShownKnown)
    Out = renderWhole(C.Model, Depth);
  else if (!(T.Shown == C.Model))
    Out = renderDiff(T.Shown, C.Model, Depth);
  const bool CursorMoved = C.CursorVisible != T.ShownCursor ||
                           (C.CursorVisible && (C.CursorRow != T.CursorRow || C.CursorColumn != T.CursorColumn));
  if (Out.empty() && !CursorMoved)
    return;
  if (!Out.empty())
    Out = renderCursor(false, 1, 1) + Out;  // hidden while drawing
  Out += renderCursor(C.CursorVisible, C.CursorRow, C.CursorColumn);
  writeAll(T, Out);
  T.Shown = C.Model;
  T.ShownKnown = true;
  T.ShownCursor = C.CursorVisible;
  T.CursorRow = C.CursorRow;
  T.CursorColumn = C.CursorColumn;
}

bool openTerminal(Console& C) { return openTerminal(C, STDIN_FILENO, STDOUT_FILENO); }

bool openTerminal(Console& C, int InFd, int OutFd) {
  Terminal& T = C.Term;
  if (T.Open)
    return true;
  if (!::isatty(InFd) || !::isatty(OutFd) || ::tcgetattr(InFd, &SavedTermios) != 0)
    return false;
  if (WakeFds[0] < 0 && ::pipe2(WakeFds, O_NONBLOCK | O_CLOEXEC) != 0)
    return false;
  T.InFd = InFd;
  T.OutFd = OutFd;
  RestoreInFd = InFd;
  RestoreOutFd = OutFd;
  const char* ColourTerm = std::getenv("COLORTERM");
  T.TrueColour = ColourTerm && (std::strcmp(ColourTerm, "truecolor") == 0 || std::strcmp(ColourTerm, "24bit") == 0);
  static bool AtExitSet = false;
  if (!AtExitSet)
    AtExitSet = std::atexit(restoreTerminalNow) == 0;

  takeOverSignals();

  BreakSignal = 0;
  QuitSignal = 0;
  SuspendSignal = 0;
  ResumeSignal = 0;
  ResizeSignal = 0;
  T.Open = true;
  T.Gone = false;
  C.Backend = BackendKind::Terminal;
  C.CursorVisible = false;
  enterRawMode(C);
  return true;
}

void closeTerminal(Console& C) {
  Terminal& T = C.Term;
  if (!T.Open)
    return;
  flush(C);  // what the program left on the screen stays there
  leaveRawMode(C);
  giveBackSignals();
  T.Open = false;
  C.Backend = BackendKind::Headless;
}

} // namespace console
