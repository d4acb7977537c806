// console/keys.h: keys as the program sees them, and the parser that turns
// the bytes a terminal sends into keys. The parser does no input or output and
// reads no clock: every byte comes with the time it arrived, so a lone Esc is
// told from the start of an escape sequence by the times alone.
#pragma once
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace console {

/// A key as the program sees it: one of the named keys, or a typed
/// character with its Shift-JIS bytes (one byte, or the two of a full-width
/// character). Callers match named keys by name and typed ones by their text,
/// so a typed "P" is never the down arrow.
struct Key {
  enum class Name : unsigned char {
    None,  // no key waiting
    Character,
    Enter,
    Esc,
    Backspace,  // the terminal's DEL or BS
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    Break,       // the break key: Ctrl-C on the terminal
    Unmappable,  // a typed character without a Shift-JIS form
  };
  Name Named = Name::None;
  std::string Text;  // the typed character's bytes; empty for a named key

  Key() = default;
  Key(Name Named) : Named(Named) {}
  /// A typed character from its Shift-JIS bytes; "" is no key.
  Key(std::string_view Sjis) : Named(Sjis.empty() ? Name::None : Name::Character), Text(Sjis) {}
  Key(const std::string& Sjis) : Key(std::string_view(Sjis)) {}
  Key(const char* Sjis) : Key(std::string_view(Sjis)) {}
  bool operator==(const Key&) const = default;
};

inline const Key KeyEnter{Key::Name::Enter};
inline const Key KeyEsc{Key::Name::Esc};
inline const Key KeyF1{Key::Name::F1};
inline const Key KeyF2{Key::Name::F2};
inline const Key KeyF3{Key::Name::F3};
inline const Key KeyF4{Key::Name::F4};
inline const Key KeyF5{Key::Name::F5};
inline const Key KeyUp{Key::Name::Up};
inline const Key KeyDown{Key::Name::Down};
/// What a test scripts to press the break key.
inline const Key KeyBreak{Key::Name::Break};
inline const Key KeyBackspace{Key::Name::Backspace};
/// The line input refuses it with a beep; readKey and waitKey never give it.
inline const Key KeyUnmappable{Key::Name::Unmappable};

using Millis = std::chrono::milliseconds;  // on a steady clock
/// How long an Esc waits for the rest of an escape sequence.
inline constexpr Millis LoneEscDelay{50};

struct KeyParser {
  std::string Pending;     // an escape sequence or UTF-8 character not yet complete
  Millis PendingSince{0};  // when its last byte came
  bool Overlong = false;   // the pending sequence grew too long: drop it whole at its end
  bool AfterCr = false;    // the last byte was a CR
  Millis CrAt{0};          // when it came
  std::deque<Key> Ready;   // keys parsed and not yet taken
};

/// Takes one byte that arrived at Now; the keys it completes go to Ready.
/// Bytes pending for LoneEscDelay or longer are settled first, as
/// expireEscape does. Unknown escape sequences are dropped whole. CR and LF
/// are each Enter, but an LF that comes with the CR before it (a pasted CR
/// LF line end) belongs to that Enter.
void feedByte(KeyParser& P, unsigned char Byte, Millis Now);
/// Settles pending bytes once LoneEscDelay has passed since the last of them:
/// a lone Esc becomes KeyEsc, Esc and "[" or "O" the two keys, anything else
/// unfinished is dropped.
void expireEscape(KeyParser& P, Millis Now);
/// When expireEscape must be called next; nullopt when nothing is pending.
std::optional<Millis> pendingDeadline(const KeyParser& P);
/// The oldest key in Ready, taken out; nullopt when there is none.
std::optional<Key> takeKey(KeyParser& P);

} // namespace console
