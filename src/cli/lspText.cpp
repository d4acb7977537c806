// cli/lspText.cpp: positions, edits and the places of findings in a UTF-8
// document. Lines are found with memchr, so that an edit near the end of a
// long document costs a pass at memory speed, not one character at a time.
#include "cli/lspText.h"

#include "host/files.h"

#include <algorithm>
#include <cstring>

namespace cli::lsp {

// The bytes of the UTF-8 character that begins with Lead (1 for a byte that
// begins none, which a valid text does not hold).
static std::size_t sequenceLength(unsigned char Lead) {
  return Lead < 0xC0 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : Lead < 0xF8 ? 4 : 1;
}

// The units that a character of that many UTF-8 bytes takes.
static long long unitsOf(UnitKind Unit, std::size_t Bytes) {
  switch (Unit) {
  case UnitKind::Utf8: return static_cast<long long>(Bytes);
  case UnitKind::Utf16: return Bytes == 4 ? 2 : 1;
  case UnitKind::Utf32: return 1;
  }
  return 1;
}

// The start of a line, the end of the text for a line past the last.
static std::size_t lineStart(std::string_view Text, long long Line) {
  std::size_t Pos = 0;
  std::size_t NextCr = 0, NextLf = 0;  // where the next CR and LF are, once looked for
  bool CrKnown = false, LfKnown = false;
  auto find = [&](char Byte, std::size_t From) {
    const void* At = std::memchr(Text.data() + From, Byte, Text.size() - From);
    return At ? static_cast<std::size_t>(static_cast<const char*>(At) - Text.data()) : Text.size();
  };
  for (long long L = 0; L < Line; ++L) {
    if (!CrKnown || NextCr < Pos) NextCr = find('\r', Pos), CrKnown = true;
    if (!LfKnown || NextLf < Pos) NextLf = find('\n', Pos), LfKnown = true;
    const std::size_t Break = std::min(NextCr, NextLf);
    if (Break == Text.size()) return Text.size();
    Pos = Break + 1;
    if (Text[Break] == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
  }
  return Pos;
}

std::size_t offsetAt(std::string_view Text, Position At, UnitKind Unit) {
  std::size_t Pos = lineStart(Text, std::max(At.Line, 0LL));
  for (long long Units = 0; Pos < Text.size() && Units < At.Character;) {
    const unsigned char Byte = static_cast<unsigned char>(Text[Pos]);
    if (Byte == '\r' || Byte == '\n') break;
    const std::size_t Length = std::min(sequenceLength(Byte), Text.size() - Pos);
    Units += unitsOf(Unit, Length);
    if (Units > At.Character) break;  // the position falls inside this character
    Pos += Length;
  }
  return Pos;
}

void replaceRange(std::string& Text, Position Start, Position End, UnitKind Unit, std::string_view New) {
  if (End.Line < Start.Line || (End.Line == Start.Line && End.Character < Start.Character))
    std::swap(Start, End);
  const std::size_t From = offsetAt(Text, Start, Unit);
  // The end from the start's line on, so that the text is not walked twice.
  const std::size_t StartLine = lineStart(Text, Start.Line);
  const std::size_t To =
      StartLine + offsetAt(std::string_view(Text).substr(StartLine), {End.Line - Start.Line, End.Character}, Unit);
  Text.replace(From, std::max(To, From) - From, New);
}

// True for the bytes of 。．？！ at Pos.
static bool isTerminator(std::string_view Text, std::size_t Pos) {
  if (Text.size() - Pos < 3) return false;
  const std::string_view Three = Text.substr(Pos, 3);
  return Three == "\xE3\x80\x82" || Three == "\xEF\xBC\x8E" || Three == "\xEF\xBC\x9F" ||
         Three == "\xEF\xBC\x81";
}

// The bytes that the character at Pos takes in the checker's form: one for
// ASCII and half-width katakana (U+FF61-U+FF9F), two for any other.
static std::size_t formBytes(std::string_view Text, std::size_t Pos) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
  if (Byte(0) < 0x80) return 1;
  if (Byte(0) == 0xEF && Text.size() - Pos >= 3 &&
      ((Byte(1) == 0xBD && Byte(2) >= 0xA1) || (Byte(1) == 0xBE && Byte(2) <= 0x9F)))
    return 1;
  return 2;
}

PlaceFinder::PlaceFinder(std::string_view Text, UnitKind Unit, NumberingKind Numbering)
    : Text(Text), Unit(Unit), Numbering(Numbering), End(Text.size()) {
  if (Numbering == NumberingKind::Editor) return;
  if (const void* Stop = std::memchr(Text.data(), 0x1A, Text.size()))
    End = static_cast<std::size_t>(static_cast<const char*>(Stop) - Text.data());
  LfLines = std::memchr(Text.data(), '\r', End) == nullptr;
  if (Text.starts_with("\xEF\xBB\xBF")) {  // the mark is no character of the text
    countEditor(0, 3);
    Pos = 3;
  }
}

void PlaceFinder::countEditor(std::size_t From, std::size_t To) {
  for (std::size_t I = From; I < To; ++I) {
    const unsigned char Byte = static_cast<unsigned char>(Text[I]);
    if (Byte == '\r' || (Byte == '\n' && !AfterCr)) {
      ++EditorLine;
      EditorCharacter = 0;
    } else if (Byte >= 0x80 && Byte < 0xC0) {
      EditorCharacter += Unit == UnitKind::Utf8;  // a byte that goes on a character
    } else if (Byte != '\n') {
      EditorCharacter += Unit == UnitKind::Utf16 && Byte >= 0xF0 ? 2 : 1;
    }
    AfterCr = Byte == '\r';
  }
}

bool PlaceFinder::atLineEnd(std::size_t& Step) const {
  const char Byte = Text[Pos];
  const bool NextLf = Pos + 1 < End && Text[Pos + 1] == '\n';
  if (Numbering == NumberingKind::Editor || LfLines) {
    if (Byte == '\n') return Step = 1, true;
    if (Byte == '\r') return Step = NextLf ? 2 : 1, true;
    return false;
  }
  if (Byte == '\r' && !AfterBareLf) return Step = NextLf ? 2 : 1, true;
  return false;
}

bool PlaceFinder::startsNextLine() const {
  return Numbering == NumberingKind::Reader && Text[Pos] != 0 &&
         LineBytes + formBytes(Text, Pos) > host::MaxLineBytes;
}

void PlaceFinder::passLineEnd(std::size_t Step) {
  countEditor(Pos, Pos + Step);
  Pos += Step;
  ++Line;
  Column = 1;
  LineBytes = 0;
  AfterBareLf = false;
}

void PlaceFinder::passCharacter() {
  const unsigned char Byte = static_cast<unsigned char>(Text[Pos]);
  const std::size_t Length = std::min(sequenceLength(Byte), End - Pos);
  if (Numbering == NumberingKind::Reader) {
    if (Byte == 0) {  // the reader drops it
      countEditor(Pos, Pos + 1);
      ++Pos;
      return;
    }
    const std::size_t Bytes = formBytes(Text, Pos);
    if (LineBytes + Bytes > host::MaxLineBytes) {  // the line is full: this character starts the next
      ++Line;
      Column = 1;
      LineBytes = 0;
    }
    LineBytes += Bytes;
    AfterBareLf = Byte == '\n';
  }
  countEditor(Pos, Pos + Length);
  Pos += Length;
  ++Column;
}

void PlaceFinder::moveTo(long long ToLine, long long ToColumn) {
  while (Pos < End && (Line < ToLine || (Line == ToLine && Column < ToColumn))) {
    std::size_t Step = 0;
    if (atLineEnd(Step)) {
      if (Line == ToLine) break;
      passLineEnd(Step);
      continue;
    }
    if (Line == ToLine && startsNextLine()) break;
    passCharacter();
  }
  while (Numbering == NumberingKind::Reader && Pos < End && Text[Pos] == 0)
    passCharacter();
}

void PlaceFinder::moveToOffset(std::size_t Offset) {
  std::size_t Step = 0;
  while (Pos < std::min(Offset, End)) {
    if (atLineEnd(Step)) passLineEnd(Step);
    else passCharacter();
  }
}

void PlaceFinder::moveBy(long long Characters) {
  std::size_t Step = 0;
  for (long long Left = Characters; Left > 0 && Pos < End && !atLineEnd(Step) && !startsNextLine();) {
    Left -= Numbering == NumberingKind::Editor || Text[Pos] != 0;
    passCharacter();
  }
}

void PlaceFinder::movePastTerminator() {
  std::size_t Step = 0;
  while (Pos < End && !atLineEnd(Step) && !startsNextLine()) {
    const bool Ends = isTerminator(Text, Pos);
    passCharacter();
    if (Ends) break;
  }
}

} // namespace cli::lsp
