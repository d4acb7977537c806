// cli/lspText.h: the text of a document open in an editor, as the language
// server holds it (UTF-8, the protocol's own form): positions in the unit the
// editor counts (UTF-8 bytes, UTF-16 units or characters), edits applied in
// place, and the places of the checker's findings in the editor's terms.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cli::lsp {

/// What a position's character number counts.
enum class UnitKind { Utf8, Utf16, Utf32 };

/// A place in a document, both numbers from 0; lines end at LF, CR LF or a
/// lone CR, as the protocol has them.
struct Position {
  long long Line = 0;
  long long Character = 0;
  bool operator==(const Position&) const = default;
};

/// The byte offset of a position. A line past the last is the end of the
/// text; a character past the end of its line is the line's end; one in the
/// middle of a character (a UTF-16 position between the halves of 𠮷) is
/// that character's start.
std::size_t offsetAt(std::string_view Text, Position At, UnitKind Unit);

/// Replaces the text between two positions with New (a range given end
/// first is taken the right way round).
void replaceRange(std::string& Text, Position Start, Position End, UnitKind Unit, std::string_view New);

/// The way the checker numbers lines and columns: columns count characters
/// from 1; lines are those of its reader (a text that holds a CR ends its
/// lines at CR and CR LF and keeps a lone LF in the line; one without ends
/// them at LF; a line of more than a megabyte of the checker's form goes on
/// as the next line; a NUL is no character; a Ctrl-Z ends the text), or,
/// for the prose of a Markdown text, the editor's lines.
enum class NumberingKind { Reader, Editor };

/// Walks a text forward from its start, from the checker's line and column
/// numbers to the editor's positions. Findings come in order of line and
/// column, so each is found from the one before; a copy walks on from
/// where the original stands.
class PlaceFinder {
public:
  PlaceFinder(std::string_view Text, UnitKind Unit, NumberingKind Numbering);
  /// Moves to the character at a line and column of the checker (1-based);
  /// a place before the present one stays where it is, and one past the end
  /// of its line is the line's end.
  void moveTo(long long Line, long long Column);
  /// Moves on by that many characters, not past the end of the line.
  void moveBy(long long Characters);
  /// Moves on past the next sentence terminator of the line (。．？！), or
  /// to the line's end when it has none.
  void movePastTerminator();
  /// Moves on to a byte offset of the text (the editor's numbering: for the
  /// places of a Markdown text's findings, found in its source).
  void moveToOffset(std::size_t Offset);
  Position position() const { return {EditorLine, EditorCharacter}; }
  std::size_t offset() const { return Pos; }

private:
  // True when the byte at Pos ends the checker's line; Step tells how many
  // bytes the end takes.
  bool atLineEnd(std::size_t& Step) const;
  // True when the character at Pos does not fit in the checker's line, and
  // starts the next.
  bool startsNextLine() const;
  // Passes the line end at Pos.
  void passLineEnd(std::size_t Step);
  // Passes the character at Pos, which is no line end.
  void passCharacter();
  // Counts the editor's line breaks and units of the bytes [From, To).
  void countEditor(std::size_t From, std::size_t To);

  std::string_view Text;
  UnitKind Unit;
  NumberingKind Numbering;
  bool LfLines = false;       // the text holds no CR
  std::size_t Pos = 0;
  std::size_t End = 0;        // the first Ctrl-Z, or the text's end
  long long Line = 1, Column = 1;
  std::size_t LineBytes = 0;  // bytes of the checker's form in the line so far
  bool AfterBareLf = false;   // a lone LF was the last byte kept in the line
  bool AfterCr = false;       // the editor's count: the byte before was a CR
  long long EditorLine = 0, EditorCharacter = 0;
};

} // namespace cli::lsp
