// text/textForm.h: the reading edge for text and keyword files. A file's
// form (its encoding and its line ends) is decided once per file; its text
// is then handed on in the one internal form that every analysis reads:
// Shift-JIS bytes (CP932), CR LF line ends, a Ctrl-Z ending the text.
//
// Detection, on the text up to its first Ctrl-Z (nothing after it is read):
//   - a UTF-8 byte-order mark, or a text that is valid UTF-8 throughout and
//     holds a byte of 0x80 or more: UTF-8;
//   - a UTF-16 byte-order mark (FF FE or FE FF): UTF-16 LE or BE;
//   - anything else: Shift-JIS, read byte for byte.
// The mark is no character of the text. A text that holds LFs and no CR at
// all is a text of LF lines: each LF reads as CR LF. A text with any CR is read by
// the byte rules (a bare CR ends a line, a bare LF stays in it).
// The whole text is looked at before its first byte is handed on, in a
// streaming pass of its own, so memory stays flat and a malformed UTF-8 or
// UTF-16 text is refused at the open, before any output exists. (A large
// file is checked and decoded in segments on helper threads instead:
// host/textSegments.h.)
//
// Characters without a Shift-JIS form. Each one gets a two-byte code of its
// own in rows that CP932 leaves empty, so that every analysis sees one
// two-byte character, never a sentence terminator:
//   - a CJK ideograph gets a code in 0xEB40-0xECFC or 0xEF40-0xEFFC: JIS
//     rows 85-86 and 93-94, which the kanji grades read as grade code 7;
//   - any other character gets a code in 0x8540-0x86FC: JIS rows 9-12,
//     which are no kanji.
// The codes are given in the order the characters are first met and kept in
// a ForeignCharacters table that every file of a run shares (the keyword
// file and the text must agree on them); the writers that copy text use it
// to put the original character back, and the screen shows such a code as
// 〓. When a row runs out, its last code stands for every further character
// of its kind, and a copy shows 〓 for it.
//
// The folder text/: Shift-JIS text and everything that reads or converts
// it, below every other folder: the block scanner and the one choice of
// instruction set, the reading edge above, the one CP932 mapping
// (encoding.h), UTF-8, and the numbered run-time error type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace text {

enum class TextEncoding : unsigned char { ShiftJis, Utf8, Utf16Le, Utf16Be };

/// What --encoding and VERDAX_ENCODING ask for: the guess, or one encoding.
enum class EncodingChoice : unsigned char { Auto, ShiftJis, Utf8 };

/// "auto", "sjis" (also "shift-jis", "cp932") or "utf-8" ("utf8"), any case;
/// false for anything else.
bool parseEncodingChoice(std::string_view Name, EncodingChoice& Choice);

/// How a file holds its text.
struct TextForm {
  TextEncoding Encoding = TextEncoding::ShiftJis;
  bool LfLines = false;       // no CR in the text: every LF ends a line
  std::size_t MarkBytes = 0;  // the byte-order mark before the text
  bool operator==(const TextForm&) const = default;
};

/// True for the form that is read byte for byte, as MS-DOS wrote texts.
inline bool isNativeForm(const TextForm& Form) {
  return Form.Encoding == TextEncoding::ShiftJis && !Form.LfLines;
}

/// The codes given to characters without a Shift-JIS form, and back.
struct ForeignCharacters {
  std::vector<char32_t> Ideographs;  // by code, in order from the first
  std::vector<char32_t> Others;
  std::unordered_map<char32_t, std::uint16_t> Codes;
};

/// The code (lead byte x 256 + trail byte) standing for a character that has
/// no Shift-JIS form; a new one the first time the character is met.
std::uint16_t foreignCode(ForeignCharacters& Foreign, char32_t Character);
/// The character that a code stands for; 0 when the table has none for it
/// (an unused code, or a row's last code once the row ran out).
char32_t foreignCharacter(const ForeignCharacters& Foreign, std::uint16_t Code);
/// True for a pair in the rows of the foreign codes.
constexpr bool isForeignCode(unsigned Lead, unsigned Trail) {
  return (Lead == 0x85 || Lead == 0x86 || Lead == 0xEB || Lead == 0xEC || Lead == 0xEF) &&
         Trail >= 0x40 && Trail <= 0xFC && Trail != 0x7F;
}

/// What the first pass over a file has found so far. Fed the file's bytes in
/// order; it stops wanting more once the form is known.
struct FormScan {
  EncodingChoice Choice = EncodingChoice::Auto;
  TextEncoding Marked = TextEncoding::ShiftJis;  // the encoding a mark names
  std::size_t MarkBytes = 0;
  bool Started = false;       // the mark has been looked for
  bool Ended = false;         // a Ctrl-Z has ended the text
  bool HasCr = false;
  bool HasLf = false;
  bool HighByte = false;      // a byte of 0x80 or more (UTF-8 guess)
  bool Valid = true;          // valid so far in the encoding being checked
  std::uint64_t Line = 1;     // the line being scanned, as an editor counts lines
  std::uint64_t BadLine = 0;  // where the text first went wrong
  bool AfterCr = false;
  // Whole blocks of valid UTF-8 may be checked at once, without counting
  // their lines; LinesUnknown then tells that Line and BadLine do not hold,
  // and a scan with Quick false finds them.
  bool Quick = true;
  bool LinesUnknown = false;
  unsigned char Pending[4] = {};  // an incomplete sequence at the end of a block
  std::size_t PendingLength = 0;
};

/// Looks at the next bytes of the file; the first call is given the file's
/// first three bytes, or all of a shorter file. False once nothing more can
/// change the outcome (the caller may stop reading).
bool scanForm(FormScan& Scan, const unsigned char* Bytes, std::size_t Size);
/// Ends the scan at the physical end of the file.
void finishScan(FormScan& Scan);
/// The form the scan found. BadLine is nonzero when the text is to be read
/// as UTF-8 or UTF-16 and is not valid in it: the line of the first fault.
TextForm scannedForm(const FormScan& Scan, std::uint64_t& BadLine);

/// Checks Size bytes of whole UTF-8 characters at once: true when they are
/// valid with no Ctrl-Z among them, and Found then holds FoundCr, FoundLf and
/// FoundHigh (a byte of 0x80 or more) for what they hold. False also where
/// the processor has no vector instructions for it.
enum : unsigned { FoundCr = 1, FoundLf = 2, FoundHigh = 4 };
bool checkWholeUtf8(const unsigned char* Bytes, std::size_t Size, unsigned& Found);

/// The state of one file's conversion into the internal form.
struct TextDecoder {
  TextForm Form;
  ForeignCharacters* Foreign = nullptr;  // none: such a character reads as 〓
  bool MetForeign = false;        // a character without a Shift-JIS form was met
  bool Ended = false;             // a Ctrl-Z has been handed on
  std::size_t MarkSkipped = 0;    // bytes of the mark passed over
  unsigned char Pending[4] = {};  // a sequence cut by the end of a block
  std::size_t PendingLength = 0;
};

/// The most bytes of internal form that decodeBlock gives for Size bytes.
constexpr std::size_t decodedCapacity(std::size_t Size) { return 2 * Size + 8; }

/// Converts the file's next bytes into the internal form at Out (room for
/// decodedCapacity(Size) bytes) and returns how many it wrote. A sequence
/// cut by the end of the block waits for the next one; at the physical end
/// (Last) it is a fault. A fault (only met when the file changed after the
/// first pass) reads as 〓. Nothing after a Ctrl-Z is converted.
std::size_t decodeBlock(TextDecoder& Decoder, const unsigned char* In, std::size_t Size,
                        unsigned char* Out, bool Last);

/// The internal form of a UTF-8 text that is valid UTF-8, lines and all;
/// characters without a Shift-JIS form get their foreign codes. For names
/// and keywords given on the command line.
std::string utf8ToProgramText(ForeignCharacters& Foreign, std::string_view Utf8);

/// A text in the internal form, in an encoding for the user: CP932 as UTF-8
/// or UTF-16, each foreign code as its character (〓 when the table has
/// none), and CR LF, or a lone CR, as LF when LfLines. In Shift-JIS the bytes
/// stay as they are, but for a foreign code that the table knows: 〓. Bytes without a
/// Unicode form become U+FFFD. Stateful over pieces: a piece may end between
/// a CR and its LF, or after a lead byte.
struct TextEncoder {
  TextForm Form;
  const ForeignCharacters* Foreign = nullptr;
  bool AfterCr = false;
  int PendingLead = -1;
};
void encodeText(TextEncoder& Encoder, std::string_view Text, std::string& Out);
/// The end of the output: a lead byte still waiting goes out as U+FFFD.
void finishEncoding(TextEncoder& Encoder, std::string& Out);
/// A text of the program's (a name, a keyword) in UTF-8, each foreign code
/// as its character: utf8ToProgramText the other way.
std::string programTextToUtf8(const ForeignCharacters& Foreign, std::string_view Text);
/// The byte-order mark that an output in this form starts with, "" for none.
std::string_view markBytes(const TextForm& Form);

/// The Unicode character of a CP932 code (a byte below 0x100, or lead x 256 +
/// trail), or 0 when it has none.
char32_t cp932Character(unsigned Code);

} // namespace text
