// The line input: a prompt, one line typed and edited in place at the
// cursor, and the rule that takes one item out of the line.
#include "console/console.h"

#include "text/encoding.h"
#include "text/sjis.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace console {

static constexpr std::string_view FullWidthBlank = "\x81\x40"; // "　"

// Shown when a line holds more than one item, before the prompt comes again.
static const std::string& retryText() {
  static const std::string Text = text::sjisText("再入力してください");
  return Text;
}


static bool isBlankAt(std::string_view Text, std::size_t Pos) {
  return Text[Pos] == ' ' || Text.substr(Pos, 2) == FullWidthBlank;
}

// The one item of a typed line: leading and trailing blanks dropped, a comma
// starting a second item, double quotes keeping commas and blanks. nullopt
// when the line holds more than one item (or text after a closing quote).
static std::optional<std::string> lineItem(std::string_view Line) {
  std::size_t Pos = 0;
  while (Pos < Line.size() && isBlankAt(Line, Pos))
    Pos += text::charLength(Line, Pos);
  if (Pos < Line.size() && Line[Pos] == '"') {
    std::size_t Close = Line.find('"', Pos + 1);  // '"' is never the second byte of a character
    if (Close == std::string_view::npos)
      return std::string(Line.substr(Pos + 1));
    std::string Item(Line.substr(Pos + 1, Close - Pos - 1));
    for (Pos = Close + 1; Pos < Line.size(); Pos += text::charLength(Line, Pos))
      if (!isBlankAt(Line, Pos))
        return std::nullopt;
    return Item;
  }
  const std::size_t Start = Pos;
  std::size_t End = Pos;  // just past the last character that is not a blank
  for (; Pos < Line.size(); Pos += text::charLength(Line, Pos)) {
    if (Line[Pos] == ',')
      return std::nullopt;
    if (!isBlankAt(Line, Pos))
      End = Pos + text::charLength(Line, Pos);
  }
  return std::string(Line.substr(Start, End - Start));
}

// The value of a decimal number ("12", "-3.5", ".5", "1E3"); nullopt for
// anything else.
static std::optional<double> numberValue(std::string_view Item) {
  if (!Item.empty() && Item[0] == '+')
    Item.remove_prefix(1);
  std::size_t Digit = !Item.empty() && Item[0] == '-' ? 1 : 0;
  if (Digit >= Item.size() || !(std::isdigit(static_cast<unsigned char>(Item[Digit])) || Item[Digit] == '.'))
    return std::nullopt;  // also keeps out "inf" and "nan"
  double Value = 0;
  auto [End, Error] = std::from_chars(Item.data(), Item.data() + Item.size(), Value);
  if (Error != std::errc() || End != Item.data() + Item.size() || !std::isfinite(Value))
    return std::nullopt;
  return Value;
}

// Where a character typed starts on the screen, counted in cells from the
// top of the screen as it was before any scrolling, so Backspace finds it
// after the line has scrolled.
static std::int64_t screenPlace(const Console& C) {
  return (static_cast<std::int64_t>(C.Scrolled) + C.CursorRow - 1) * Columns + C.CursorColumn - 1;
}

// Blanks Width cells at a place taken with screenPlace and puts the cursor
// there; a place scrolled off the top is row 1, column 1.
static void eraseAt(Console& C, std::int64_t Place, int Width) {
  const std::int64_t Top = static_cast<std::int64_t>(C.Scrolled) * Columns;
  Place = std::max(Place, Top) - Top;
  moveCursor(C, static_cast<int>(Place / Columns) + 1, static_cast<int>(Place % Columns) + 1);
  for (int Column = C.CursorColumn - 1; Column < std::min(C.CursorColumn - 1 + Width, Columns); ++Column)
    cellAt(C.Model, C.CursorRow - 1, Column) = Cell{' ', static_cast<unsigned char>(C.TextColour), CellHalf::Single};
}

// A key that types a character: a printable byte, a half-width katakana or
// the two bytes of a full-width character.
static bool typesCharacter(const Key& K) {
  if (K.Named != Key::Name::Character)
    return false;
  const auto First = static_cast<unsigned char>(K.Text[0]);
  if (K.Text.size() == 1)
    return (First >= 0x20 && First < 0x7F) || (First >= 0xA1 && First <= 0xDF);
  return K.Text.size() == 2 && text::isLeadByte(First);
}

// Reads one line at the cursor until Enter, echoing what is typed.
static std::string editLine(Console& C, std::size_t MaxBytes) {
  struct Typed {
    std::int64_t Place;  // where the character starts on the screen
    int Length;          // its bytes in Line, and its cells on the screen
  };
  std::string Line;
  std::vector<Typed> Characters;
  for (;;) {
    Key K = lineInputKey(C);
    if (K == KeyEnter) {
      printLine(C, "");
      return Line;
    }
    if (K == KeyBackspace) {
      if (Characters.empty())
        continue;
      Line.resize(Line.size() - Characters.back().Length);
      eraseAt(C, Characters.back().Place, Characters.back().Length);
      Characters.pop_back();
      continue;
    }
    if (K == KeyUnmappable || (typesCharacter(K) && Line.size() + K.Text.size() > MaxBytes)) {
      beep(C);
      continue;
    }
    if (!typesCharacter(K))
      continue;  // function keys, arrows, Esc and other control keys do nothing here
    if (K.Text.size() == 2 && C.CursorColumn == Columns)
      printText(C, " ");  // the character starts on the next row
    Characters.push_back({screenPlace(C), static_cast<int>(K.Text.size())});
    Line += K.Text;
    printText(C, K.Text);
  }
}

std::string readLine(Console& C, std::string_view Prompt, std::size_t MaxBytes) {
  const bool WasVisible = C.CursorVisible;
  C.CursorVisible = true;  // shown while typing, hidden again afterwards
  struct RestoreCursor {
    Console& C;
    bool Visible;
    ~RestoreCursor() { C.CursorVisible = Visible; }
  } Restore{C, WasVisible};
  for (;;) {
    printText(C, Prompt);
    printText(C, "? ");
    if (std::optional<std::string> Item = lineItem(editLine(C, MaxBytes)))
      return *Item;
    printLine(C, retryText());
  }
}

double readNumber(Console& C, std::string_view Prompt) {
  for (;;) {
    std::string Item = readLine(C, Prompt);
    if (Item.empty())
      return 0;
    if (std::optional<double> Value = numberValue(Item))
      return *Value;
    printLine(C, retryText());
  }
}

} // namespace console
