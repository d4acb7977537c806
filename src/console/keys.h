// console/keys.h: keys as the program sees them, and the parser that turns
// the bytes a terminal sends into keys. The parser does no input or output and
// reads no clock: every byte comes with the time it arrived, so a lone Esc is
// told from the start of an escape sequence by the times alone.
#pragma once
#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace console {

/// A key as the program sees it: "" for none; one byte (a character, Enter
/// 13, Esc 27); a zero byte followed by a code (F1-F4 59-62, up 72, down
/// 80); or the two Shift-JIS bytes of a full-width character typed.
using Key = std::string;
inline const Key KeyEnter{"\r"};
inline const Key KeyEsc{"\x1b"};
inline const Key KeyF1{"\0;", 2};
inline const Key KeyF2{"\0<", 2};
inline const Key KeyF3{"\0=", 2};
inline const Key KeyF4{"\0>", 2};
inline const Key KeyF5{"\0?", 2};
inline const Key KeyUp{"\0H", 2};
inline const Key KeyDown{"\0P", 2};
/// What a test scripts to press the break key (Ctrl-C on the terminal).
inline const Key KeyBreak{"\x03"};
/// Backspace (the terminal's DEL or BS).
inline const Key KeyBackspace{"\b"};
/// A typed character that has no Shift-JIS form. The line input refuses it
/// with a beep; readKey and waitKey never give it.
inline const Key KeyUnmappable{"\0\xff", 2};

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
