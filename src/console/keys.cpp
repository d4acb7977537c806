// The key parser: terminal bytes in, program keys out. Escape sequences of
// xterm, VT terminals and the Linux console are read into function keys and
// arrows; typed UTF-8 becomes Shift-JIS.
#include "console/keys.h"

#include "console/encoding.h"

#include <string_view>

namespace console {

// The longest escape sequence kept; a longer one is dropped at its end.
static constexpr std::size_t MaxSequence = 32;

// Keys of "ESC O x" (xterm's SS3 form) and "ESC [ [ x" (the Linux console's
// F1-F5), by their last byte.
struct FinalKey {
  char Final;
  const Key* Code;
};
static const FinalKey Ss3Keys[] = {
    {'P', &KeyF1}, {'Q', &KeyF2}, {'R', &KeyF3}, {'S', &KeyF4},  // xterm F1-F4
    {'A', &KeyUp}, {'B', &KeyDown},                              // arrows in application mode
    {'M', &KeyEnter},                                            // Enter of the keypad
};
static const FinalKey LinuxConsoleKeys[] = {
    {'A', &KeyF1}, {'B', &KeyF2}, {'C', &KeyF3}, {'D', &KeyF4}, {'E', &KeyF5}};
// "ESC [ n ~" of VT220 and rxvt: F1-F5 are 11-15.
static const Key* const TildeKeys[] = {&KeyF1, &KeyF2, &KeyF3, &KeyF4, &KeyF5};

static const Key* finalKey(const FinalKey* Begin, const FinalKey* End, unsigned char Final) {
  for (const FinalKey* K = Begin; K != End; ++K)
    if (static_cast<unsigned char>(K->Final) == Final)
      return K->Code;
  return nullptr;
}

// The key of a whole control sequence "ESC [ parameters final", or none.
// Modifiers ("ESC [ 1 ; 5 A" for Ctrl-Up) are ignored.
static const Key* csiKey(std::string_view Sequence) {
  const char Final = Sequence.back();
  std::string_view Parameters = Sequence.substr(2, Sequence.size() - 3);
  switch (Final) {
  case 'A': return &KeyUp;
  case 'B': return &KeyDown;
  case 'P': return &KeyF1;  // xterm's F1-F4 with a modifier
  case 'Q': return &KeyF2;
  case 'R': return &KeyF3;
  case 'S': return &KeyF4;
  case '~': {
    int Number = 0;
    for (char Ch : Parameters.substr(0, Parameters.find(';'))) {
      if (Ch < '0' || Ch > '9')
        return nullptr;
      Number = Number * 10 + (Ch - '0');
      if (Number > 100)
        return nullptr;
    }
    return Number >= 11 && Number <= 15 ? TildeKeys[Number - 11] : nullptr;
  }
  default: return nullptr;
  }
}

// Bytes a UTF-8 character of this first byte takes; 0 for a byte that cannot start one.
static int utf8Length(unsigned char Byte) {
  return Byte >= 0xC2 && Byte <= 0xDF ? 2 : Byte >= 0xE0 && Byte <= 0xEF ? 3 : Byte >= 0xF0 && Byte <= 0xF4 ? 4 : 0;
}

// A byte that needs no pending bytes before it.
static void freshByte(KeyParser& P, unsigned char Byte, Millis Now) {
  if (Byte == 0x1B || utf8Length(Byte) > 0) {
    P.Pending.assign(1, static_cast<char>(Byte));
    P.PendingSince = Now;
    P.Overlong = false;
  } else if (Byte == '\r' || Byte == '\n') {
    P.Ready.push_back(KeyEnter);
  } else if (Byte == 0x7F || Byte == 0x08) {
    P.Ready.push_back(KeyBackspace);
  } else if (Byte != 0 && Byte < 0x80) {
    P.Ready.push_back(Key(1, static_cast<char>(Byte)));  // a character, Tab, Ctrl-C, ...
  }
  // A zero byte (Ctrl-Space) and a stray UTF-8 continuation byte are dropped.
}

// Stops waiting for the rest of the pending bytes: a lone Esc is KeyEsc, Esc
// and "[" or "O" are those two keys, anything else unfinished is dropped.
static void settlePending(KeyParser& P) {
  if (P.Pending == "\x1b") {
    P.Ready.push_back(KeyEsc);
  } else if (P.Pending == "\x1b[" || P.Pending == "\x1bO") {
    P.Ready.push_back(KeyEsc);
    P.Ready.push_back(P.Pending.substr(1));
  }
  P.Pending.clear();
}

// The pending escape sequence is complete: its key, if it has one, is ready.
static void finishSequence(KeyParser& P, const Key* Code) {
  if (Code && !P.Overlong)
    P.Ready.push_back(*Code);
  P.Pending.clear();
}

void feedByte(KeyParser& P, unsigned char Byte, Millis Now) {
  expireEscape(P, Now);
  const bool LfOfCrLf = Byte == '\n' && P.AfterCr && Now - P.CrAt < LoneEscDelay;
  P.AfterCr = Byte == '\r';
  P.CrAt = Now;
  if (LfOfCrLf)
    return;
  if (P.Pending.empty()) {
    freshByte(P, Byte, Now);
    return;
  }
  std::string& Pending = P.Pending;
  P.PendingSince = Now;
  if (Pending[0] != 0x1B) {  // a UTF-8 character under way
    if (Byte < 0x80 || Byte > 0xBF) {
      Pending.clear();  // broken off: dropped
      freshByte(P, Byte, Now);
      return;
    }
    Pending += static_cast<char>(Byte);
    if (static_cast<int>(Pending.size()) == utf8Length(static_cast<unsigned char>(Pending[0]))) {
      std::optional<std::string> Sjis = utf8ToSjis(Pending);
      P.Ready.push_back(Sjis && !Sjis->empty() ? *Sjis : KeyUnmappable);
      Pending.clear();
    }
    return;
  }
  if (Pending.size() == 1) {
    if (Byte == '[' || Byte == 'O') {
      Pending += static_cast<char>(Byte);
      return;
    }
    // Esc, then another key straight after it: both keys, in order.
    settlePending(P);
    freshByte(P, Byte, Now);
    return;
  }
  if (Pending[1] == 'O') {  // ESC O x
    if (Byte < 0x20 || Byte > 0x7E) {
      settlePending(P);
      freshByte(P, Byte, Now);
      return;
    }
    finishSequence(P, finalKey(std::begin(Ss3Keys), std::end(Ss3Keys), Byte));
    return;
  }
  if (Pending == "\x1b[[") {  // the Linux console's F1-F5
    finishSequence(P, finalKey(std::begin(LinuxConsoleKeys), std::end(LinuxConsoleKeys), Byte));
    return;
  }
  if (Pending.size() == 2 && Byte == '[') {
    Pending += '[';
    return;
  }
  if (Byte >= 0x20 && Byte <= 0x3F) {  // parameters and intermediates
    if (Pending.size() < MaxSequence)
      Pending += static_cast<char>(Byte);
    else
      P.Overlong = true;
    return;
  }
  if (Byte >= 0x40 && Byte <= 0x7E) {
    Pending += static_cast<char>(Byte);
    finishSequence(P, csiKey(Pending));
    return;
  }
  Pending.clear();  // a control byte breaks the sequence off: it is dropped
  freshByte(P, Byte, Now);
}

void expireEscape(KeyParser& P, Millis Now) {
  if (!P.Pending.empty() && Now - P.PendingSince >= LoneEscDelay)
    settlePending(P);
}

std::optional<Millis> pendingDeadline(const KeyParser& P) {
  if (P.Pending.empty())
    return std::nullopt;
  return P.PendingSince + LoneEscDelay;
}

std::optional<Key> takeKey(KeyParser& P) {
  if (P.Ready.empty())
    return std::nullopt;
  Key K = std::move(P.Ready.front());
  P.Ready.pop_front();
  return K;
}

} // namespace console
