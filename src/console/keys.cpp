// The key parser: terminal bytes in, program keys out. Escape sequences of
// xterm, VT terminals and the Linux console are read into function keys and
// arrows; typed UTF-8 becomes Shift-JIS.
#include "console/keys.h"

#include "text/encoding.h"

#include <string_view>

namespace console {

// The byte of Ctrl-C, the break key, with the terminal in raw mode.
static constexpr unsigned char CtrlC = 0x03;

// The longest escape sequence kept; a longer one is dropped at its end.
static constexpr std::size_t MaxSequence = 32;

// The escape sequences that give keys, in one table: "ESC O x" (xterm's SS3
// form), "ESC [ parameters x" (CSI; for the letters any parameters, such as
// the modifier in "ESC [ 1 ; 5 A" for Ctrl-Up, are ignored, for "~" the
// first number chooses the key), and "ESC [ [ x" (the Linux console).
enum class SequenceForm { Ss3, Csi, LinuxConsole };
struct SequenceKey {
  SequenceForm Form;
  int Number;  // the first parameter of a CSI "~" sequence, 0 for any other
  char Final;
  Key::Name Named;
};
static constexpr SequenceKey SequenceKeys[] = {
    {SequenceForm::Ss3, 0, 'P', Key::Name::F1},   // xterm F1-F4
    {SequenceForm::Ss3, 0, 'Q', Key::Name::F2},
    {SequenceForm::Ss3, 0, 'R', Key::Name::F3},
    {SequenceForm::Ss3, 0, 'S', Key::Name::F4},
    {SequenceForm::Ss3, 0, 'A', Key::Name::Up},   // arrows in application mode
    {SequenceForm::Ss3, 0, 'B', Key::Name::Down},
    {SequenceForm::Ss3, 0, 'M', Key::Name::Enter},  // Enter of the keypad
    {SequenceForm::Csi, 0, 'A', Key::Name::Up},
    {SequenceForm::Csi, 0, 'B', Key::Name::Down},
    {SequenceForm::Csi, 0, 'P', Key::Name::F1},   // xterm's F1-F4 with a modifier
    {SequenceForm::Csi, 0, 'Q', Key::Name::F2},
    {SequenceForm::Csi, 0, 'R', Key::Name::F3},
    {SequenceForm::Csi, 0, 'S', Key::Name::F4},
    {SequenceForm::Csi, 11, '~', Key::Name::F1},  // VT220 and rxvt F1-F5
    {SequenceForm::Csi, 12, '~', Key::Name::F2},
    {SequenceForm::Csi, 13, '~', Key::Name::F3},
    {SequenceForm::Csi, 14, '~', Key::Name::F4},
    {SequenceForm::Csi, 15, '~', Key::Name::F5},
    {SequenceForm::LinuxConsole, 0, 'A', Key::Name::F1},
    {SequenceForm::LinuxConsole, 0, 'B', Key::Name::F2},
    {SequenceForm::LinuxConsole, 0, 'C', Key::Name::F3},
    {SequenceForm::LinuxConsole, 0, 'D', Key::Name::F4},
    {SequenceForm::LinuxConsole, 0, 'E', Key::Name::F5},
};

// The key of a whole sequence of the form, by its number and last byte;
// Key::Name::None when the table has none.
static Key::Name sequenceKey(SequenceForm Form, int Number, unsigned char Final) {
  for (const SequenceKey& K : SequenceKeys)
    if (K.Form == Form && K.Number == Number && static_cast<unsigned char>(K.Final) == Final)
      return K.Named;
  return Key::Name::None;
}

// The key of a whole control sequence "ESC [ parameters final".
static Key::Name csiKey(std::string_view Sequence) {
  const char Final = Sequence.back();
  if (Final != '~')
    return sequenceKey(SequenceForm::Csi, 0, static_cast<unsigned char>(Final));
  std::string_view Parameters = Sequence.substr(2, Sequence.size() - 3);
  int Number = 0;
  for (char Ch : Parameters.substr(0, Parameters.find(';'))) {
    if (Ch < '0' || Ch > '9')
      return Key::Name::None;
    Number = Number * 10 + (Ch - '0');
    if (Number > 100)
      return Key::Name::None;
  }
  return Number == 0 ? Key::Name::None : sequenceKey(SequenceForm::Csi, Number, '~');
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
  } else if (Byte == CtrlC) {
    P.Ready.push_back(KeyBreak);
  } else if (Byte != 0 && Byte < 0x80) {
    const char Character = static_cast<char>(Byte);
    P.Ready.push_back(Key(std::string_view(&Character, 1)));  // a character, Tab, Ctrl-A, ...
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
    P.Ready.push_back(Key(std::string_view(P.Pending).substr(1)));
  }
  P.Pending.clear();
}

// The pending escape sequence is complete: its key, if it has one, is ready.
static void finishSequence(KeyParser& P, Key::Name Named) {
  if (Named != Key::Name::None && !P.Overlong)
    P.Ready.push_back(Key(Named));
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
      std::optional<std::string> Sjis = text::utf8ToSjis(Pending);
      P.Ready.push_back(Sjis && !Sjis->empty() ? Key(*Sjis) : KeyUnmappable);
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
    finishSequence(P, sequenceKey(SequenceForm::Ss3, 0, Byte));
    return;
  }
  if (Pending == "\x1b[[") {  // the Linux console's F1-F5
    finishSequence(P, sequenceKey(SequenceForm::LinuxConsole, 0, Byte));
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
