// text/markdown.cpp: the prose of a Markdown text from cmark's tree. cmark
// gives every block and every text node its place in the source (line and
// byte column); a text node whose bytes are those of the source is one run,
// one that is not (an escape, an entity) is matched to the source a
// character at a time. A long text is given to cmark a piece at a time,
// cut where no block goes on, so that its tree stays small (see cuts).
#include "text/markdown.h"

#include "text/utf8.h"

#include <cmark.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>

namespace text {

bool isMarkdownName(std::string_view Name) {
  auto endsWith = [&](std::string_view End) {
    if (Name.size() < End.size()) return false;
    for (std::size_t I = 0; I < End.size(); ++I)
      if (std::tolower(static_cast<unsigned char>(Name[Name.size() - End.size() + I])) != End[I]) return false;
    return true;
  };
  return endsWith(".md") || endsWith(".markdown");
}

static std::size_t sequenceLength(unsigned char Lead) {
  return Lead < 0xC0 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
}

namespace {

// The offsets at which the source's lines start, as cmark counts lines.
std::vector<std::size_t> lineStarts(std::string_view Source) {
  std::vector<std::size_t> Starts{0};
  for (std::size_t I = 0; I < Source.size(); ++I) {
    if (Source[I] == '\r' && I + 1 < Source.size() && Source[I + 1] == '\n') ++I;
    if (Source[I] == '\r' || Source[I] == '\n') Starts.push_back(I + 1);
  }
  return Starts;
}

// The end of the line that starts at Start, before its line end.
std::size_t lineEnd(std::string_view Source, std::size_t Start) {
  const std::size_t End = Source.find_first_of("\r\n", Start);
  return End == std::string_view::npos ? Source.size() : End;
}

// The bytes of the front matter at the start of a source, 0 for none: a
// line "---" (YAML) or "+++" (TOML) first, up to the line that closes it.
std::size_t frontMatter(std::string_view Source, const std::vector<std::size_t>& Starts) {
  const std::string_view First = Source.substr(0, lineEnd(Source, 0));
  if (First != "---" && First != "+++") return 0;
  for (std::size_t L = 1; L < Starts.size(); ++L) {
    const std::string_view Line = Source.substr(Starts[L], lineEnd(Source, Starts[L]) - Starts[L]);
    if (Line == First || (First == "---" && Line == "...")) return lineEnd(Source, Starts[L]);
  }
  return 0;
}

bool isAsciiWord(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }

// True for a table's row of dashes: |---|:--:| and the like.
bool isDelimiterRow(std::string_view Line) {
  return Line.find('-') != std::string_view::npos && Line.find_first_not_of("|-: \t") == std::string_view::npos;
}

struct NodeDeleter {
  void operator()(cmark_node* Node) const { cmark_node_free(Node); }
};
struct IterDeleter {
  void operator()(cmark_iter* Iter) const { cmark_iter_free(Iter); }
};
using NodePointer = std::unique_ptr<cmark_node, NodeDeleter>;

// True for a link written as its own address: <https://...>, <me@example.com>.
bool isAutolink(cmark_node* Link) {
  cmark_node* Text = cmark_node_first_child(Link);
  const char* Url = cmark_node_get_url(Link);
  if (!Text || cmark_node_next(Text) || cmark_node_get_type(Text) != CMARK_NODE_TEXT || !Url) return false;
  const std::string_view Literal = cmark_node_get_literal(Text), Address = Url;
  return Address == Literal || (Address.starts_with("mailto:") && Address.substr(7) == Literal);
}

struct ProseBuilder {
  std::string_view Source;
  std::span<const std::size_t> Starts;  // of the lines cmark's places count from
  MarkdownProse Prose;
  std::size_t LineStart = 0;        // of the prose line being made
  long long Line = 1;               // its number
  bool BreakPending = false;        // a soft or hard line break before the next text

  int BlockLine = 0, BlockColumn = 1;  // where the paragraph or heading being read starts

  // The source offset of a place that cmark gives for an inline. On a
  // block's first line its column is a column of the source; on the lines
  // after, it counts from the block's column at the line's content, which
  // starts past the markers of block quotes and the indentation.
  std::size_t offsetOf(int Line, int Column) const {
    if (Line < 1 || static_cast<std::size_t>(Line) > Starts.size()) return Source.size();
    const std::size_t Start = Starts[static_cast<std::size_t>(Line) - 1];
    std::size_t Offset = Start + static_cast<std::size_t>(std::max(Column, 1)) - 1;
    if (Line > BlockLine) {
      std::size_t Content = Start;
      while (Content < Source.size() && (Source[Content] == ' ' || Source[Content] == '\t' || Source[Content] == '>'))
        ++Content;
      Offset = Content + static_cast<std::size_t>(std::max(Column - BlockColumn, 0));
    }
    return std::min(Source.size(), Offset);
  }

  void newLine() {
    Prose.Text += '\n';
    LineStart = Prose.Text.size();
    ++Line;
  }

  // Appends bytes of the prose that stand at From in the source (Nowhere
  // for bytes not found there).
  static constexpr std::size_t Nowhere = std::string_view::npos;
  void copy(std::string_view Bytes, std::size_t From) {
    if (Bytes.empty()) return;
    if (BreakPending && Prose.Text.size() > LineStart && isAsciiWord(Prose.Text.back()) && isAsciiWord(Bytes.front()))
      Prose.Text += ' ';
    BreakPending = false;
    while (Prose.Text.size() - LineStart + Bytes.size() > MaxProseLine) {
      // The line is full: what fits of whole characters, and on.
      std::size_t Fits = MaxProseLine - std::min(MaxProseLine, Prose.Text.size() - LineStart);
      while (Fits > 0 && Fits < Bytes.size() && (static_cast<unsigned char>(Bytes[Fits]) & 0xC0) == 0x80) --Fits;
      if (Fits == 0 && Prose.Text.size() == LineStart) Fits = MaxProseLine;
      append(Bytes.substr(0, Fits), From);
      newLine();
      Bytes.remove_prefix(Fits);
      if (From != Nowhere) From += Fits;
    }
    append(Bytes, From);
  }

  // The runs go forward in the source, and each is a copy of its bytes:
  // bytes that are not where they are said to be are prose of no place.
  void append(std::string_view Bytes, std::size_t From) {
    if (Bytes.empty()) return;
    const std::size_t Floor = Prose.Runs.empty() ? 0 : Prose.Runs.back().Source + Prose.Runs.back().Bytes;
    if (From == Nowhere || From < Floor || Source.substr(From, Bytes.size()) != Bytes) {
      Prose.Text += Bytes;
      return;
    }
    if (!Prose.Runs.empty()) {
      ProseRun& Last = Prose.Runs.back();
      if (Last.Prose + Last.Bytes == Prose.Text.size() && Last.Source + Last.Bytes == From) {
        Last.Bytes += Bytes.size();
        Prose.Text += Bytes;
        return;
      }
    }
    Prose.Runs.push_back({Prose.Text.size(), From, Bytes.size()});
    Prose.Text += Bytes;
  }

  // A text node: its literal, matched to its place in the source.
  void text(cmark_node* Node) {
    const char* Literal = cmark_node_get_literal(Node);
    if (!Literal || !*Literal) return;
    const std::string_view Text = Literal;
    const std::size_t From = offsetOf(cmark_node_get_start_line(Node), cmark_node_get_start_column(Node));
    const std::size_t To = std::max(From, offsetOf(cmark_node_get_end_line(Node), cmark_node_get_end_column(Node) + 1));
    if (Source.substr(From, To - From) == Text) return copy(Text, From);
    // Escapes or entities: each character where it is next found in the span.
    std::size_t Cursor = From;
    for (std::size_t I = 0; I < Text.size();) {
      const std::size_t Length = std::min(sequenceLength(static_cast<unsigned char>(Text[I])), Text.size() - I);
      const std::string_view Character = Text.substr(I, Length);
      const std::size_t Found = Source.substr(0, To).find(Character, Cursor);
      if (Found == std::string_view::npos) {
        copy(Character, Nowhere);
      } else {
        copy(Character, Found);
        Cursor = Found + Length;
      }
      I += Length;
    }
  }

  void inlines(cmark_node* Parent) {
    for (cmark_node* Node = cmark_node_first_child(Parent); Node; Node = cmark_node_next(Node)) {
      switch (cmark_node_get_type(Node)) {
      case CMARK_NODE_TEXT: text(Node); break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: BreakPending = true; break;
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE:
      case CMARK_NODE_IMAGE: break;  // not prose
      case CMARK_NODE_LINK:
        if (!isAutolink(Node)) inlines(Node);  // a link's text
        break;
      default: inlines(Node); break;  // emphasis, strong emphasis
      }
    }
  }

  void endLine() {
    BreakPending = false;
    if (Prose.Text.size() > LineStart) newLine();
  }

  // The paragraphs and headings of a document, each a line.
  void blocks(cmark_node* Document) {
    std::unique_ptr<cmark_iter, IterDeleter> Iter(cmark_iter_new(Document));
    for (cmark_event_type Event; (Event = cmark_iter_next(Iter.get())) != CMARK_EVENT_DONE;) {
      cmark_node* Node = cmark_iter_get_node(Iter.get());
      if (Event != CMARK_EVENT_ENTER) continue;
      const cmark_node_type Type = cmark_node_get_type(Node);
      if (Type != CMARK_NODE_PARAGRAPH && Type != CMARK_NODE_HEADING) continue;
      BlockLine = cmark_node_get_start_line(Node);
      BlockColumn = cmark_node_get_start_column(Node);
      if (Type == CMARK_NODE_HEADING) {
        inlines(Node);
        if (Prose.Text.size() > LineStart) Prose.Headings.push_back(Line);
        endLine();
      } else if (!table(Node)) {
        inlines(Node);
        endLine();
      }
      cmark_iter_reset(Iter.get(), Node, CMARK_EVENT_EXIT);  // its inlines are read
    }
  }

  // A paragraph that is a table: each cell of each row a line, read as
  // Markdown of its own, the row of dashes left out.
  bool table(cmark_node* Paragraph) {
    const int First = cmark_node_get_start_line(Paragraph), Last = cmark_node_get_end_line(Paragraph);
    if (Last <= First) return false;
    const int Column = cmark_node_get_start_column(Paragraph);
    auto rowAt = [&](int Line) {
      const std::size_t Start = offsetOf(Line, Column);
      return Source.substr(Start, lineEnd(Source, Start) - Start);
    };
    if (rowAt(First).find('|') == std::string_view::npos || !isDelimiterRow(rowAt(First + 1))) return false;
    std::vector<std::string_view> Cells;
    for (int Line = First; Line <= Last; ++Line) {
      if (Line == First + 1) continue;  // the row of dashes
      const std::string_view Row = rowAt(Line);
      for (std::size_t Cell = 0; Cell <= Row.size();) {
        std::size_t End = Cell;
        while (End < Row.size() && !(Row[End] == '|' && (End == 0 || Row[End - 1] != '\\'))) ++End;
        std::size_t A = Cell, B = End;
        while (A < B && (Row[A] == ' ' || Row[A] == '\t')) ++A;
        while (B > A && (Row[B - 1] == ' ' || Row[B - 1] == '\t')) --B;
        if (B > A) Cells.push_back(Row.substr(A, B - A));
        Cell = End + 1;
      }
    }
    // A cell's places count from its own start: its one line starts there.
    const std::span<const std::size_t> Lines = Starts;
    std::size_t CellStart = 0;
    Starts = std::span<const std::size_t>(&CellStart, 1);
    for (const std::string_view Cell : Cells) {
      CellStart = static_cast<std::size_t>(Cell.data() - Source.data());
      NodePointer Document(cmark_parse_document(Cell.data(), Cell.size(), CMARK_OPT_DEFAULT));
      blocks(Document.get());
    }
    Starts = Lines;
    return true;
  }
};

} // namespace

// A line's content past the markers of block quotes and list items and the
// blanks before it.
std::string_view pastMarkers(std::string_view Line) {
  for (std::size_t At = 0;;) {
    while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t')) ++At;
    std::size_t Marker = At;
    if (At < Line.size() && (Line[At] == '>' || Line[At] == '-' || Line[At] == '*' || Line[At] == '+')) {
      Marker = At + 1;
    } else {
      while (Marker < Line.size() && Marker - At < 9 && std::isdigit(static_cast<unsigned char>(Line[Marker]))) ++Marker;
      if (Marker == At || Marker >= Line.size() || (Line[Marker] != '.' && Line[Marker] != ')')) return Line.substr(At);
      ++Marker;
    }
    if (Line[At] != '>' && Marker < Line.size() && Line[Marker] != ' ' && Line[Marker] != '\t') return Line.substr(At);
    At = Marker;
  }
}

// The lines from First on at which the source can be cut into documents of
// their own, ChunkBytes or more apart, with no change to what cmark makes of
// it: a line at the left margin after a blank line, which ends every block
// but fenced code and some HTML blocks. So there is no cut at all in a text
// that has a line that may open those (```, ~~~ or < first, past the
// markers of lists and quotations) or define a link reference (which a link
// anywhere may use), or a NUL or bytes that are no UTF-8 (which change what
// cmark takes a line to open).
std::vector<std::size_t> cuts(std::string_view Source, const std::vector<std::size_t>& Starts, std::size_t First,
                              std::size_t ChunkBytes) {
  const std::vector<std::size_t> None{First};
  for (std::size_t At = 0; At < Source.size();) {
    char32_t Character = 0;
    const std::size_t Length = static_cast<unsigned char>(Source[At]) < 0x80 ? 1 : utf8Sequence(Source, At, Character);
    if (Length == 0 || Source[At] == '\0') return None;
    At += Length;
  }
  std::vector<std::size_t> Cuts{First};
  bool AfterBlank = false;
  for (std::size_t L = First; L < Starts.size() && Starts[L] < Source.size(); ++L) {
    const std::string_view Line = Source.substr(Starts[L], lineEnd(Source, Starts[L]) - Starts[L]);
    if (Line.find("]:") != std::string_view::npos && Line.find('[') != std::string_view::npos) return None;
    const std::string_view Content = pastMarkers(Line);
    if (Content.starts_with("```") || Content.starts_with("~~~") || Content.starts_with('<')) return None;
    const bool Blank = Line.find_first_not_of(" \t") == std::string_view::npos;
    if (!Blank && AfterBlank && Line[0] != ' ' && Line[0] != '\t' && Starts[L] - Starts[Cuts.back()] >= ChunkBytes)
      Cuts.push_back(L);
    AfterBlank = Blank;
  }
  return Cuts;
}

MarkdownProse markdownProse(std::string_view Source, std::size_t ChunkBytes) {
  ProseBuilder B;
  B.Source = Source;
  const std::vector<std::size_t> Starts = lineStarts(Source);
  B.Prose.Text.reserve(Source.size() + 16);
  B.Prose.Runs.reserve(Starts.size() + 16);
  // Front matter is left out; cmark reads the lines after it, a piece at a
  // time, each piece a document whose lines count from its first.
  const std::size_t Matter = frontMatter(Source, Starts);
  const std::size_t First = Matter ? static_cast<std::size_t>(
                                         std::upper_bound(Starts.begin(), Starts.end(), Matter) - Starts.begin())
                                   : 0;
  const std::vector<std::size_t> Pieces = cuts(Source, Starts, First, ChunkBytes);
  for (std::size_t P = 0; P < Pieces.size(); ++P) {
    if (Pieces[P] >= Starts.size()) break;
    const std::size_t From = Starts[Pieces[P]];
    const std::size_t To = P + 1 < Pieces.size() ? Starts[Pieces[P + 1]] : Source.size();
    B.Starts = std::span<const std::size_t>(Starts).subspan(Pieces[P]);
    NodePointer Document(cmark_parse_document(Source.data() + From, To - From, CMARK_OPT_DEFAULT));
    B.blocks(Document.get());
  }
  return std::move(B.Prose);
}

SourcePlaces::SourcePlaces(const MarkdownProse& Prose, std::string_view Source) : Prose(Prose), Source(Source) {}

std::size_t SourcePlaces::offset(long long Line, long long Column) {
  const std::string& Text = Prose.Text;
  if (Line < ProseLine || (Line == ProseLine && Column < AtColumn)) {
    ProseLine = 1;
    LineStart = At = 0;
    AtColumn = 1;
  }
  while (ProseLine < Line) {
    const std::size_t End = Text.find('\n', LineStart);
    if (End == std::string::npos) break;
    LineStart = At = End + 1;
    AtColumn = 1;
    ++ProseLine;
  }
  while (AtColumn < Column && At < Text.size() && Text[At] != '\n') {
    // A character: its lead byte and the continuation bytes after it.
    ++At;
    while (At < Text.size() && (static_cast<unsigned char>(Text[At]) & 0xC0) == 0x80) ++At;
    ++AtColumn;
  }
  return sourceOffset(At);
}

// The run that holds a prose offset or, in a gap, the last before it; the
// first run for an offset before every run.
static const ProseRun& runAt(const std::vector<ProseRun>& Runs, std::size_t ProseOffset) {
  auto After = std::upper_bound(Runs.begin(), Runs.end(), ProseOffset,
                                [](std::size_t Offset, const ProseRun& R) { return Offset < R.Prose; });
  return After == Runs.begin() ? *After : *(After - 1);
}

std::size_t SourcePlaces::sourceOffset(std::size_t ProseOffset) const {
  if (Prose.Runs.empty()) return 0;
  const ProseRun& R = runAt(Prose.Runs, ProseOffset);
  if (ProseOffset < R.Prose) return R.Source;
  return R.Source + std::min(ProseOffset - R.Prose, R.Bytes);
}

std::size_t SourcePlaces::sourceEnd(std::size_t ProseOffset) const {
  if (Prose.Runs.empty() || ProseOffset == 0) return sourceOffset(ProseOffset);
  const ProseRun& R = runAt(Prose.Runs, ProseOffset - 1);
  if (ProseOffset - 1 < R.Prose) return R.Source;
  return R.Source + std::min(ProseOffset - R.Prose, R.Bytes);
}

void SourcePlaces::lineAndColumn(std::size_t Offset, long long& Line, long long& Column) {
  if (Offset < SourceAt) {
    SourceAt = 0;
    SourceLine = SourceColumn = 1;
  }
  for (; SourceAt < Offset && SourceAt < Source.size(); ++SourceAt) {
    const char C = Source[SourceAt];
    if (C == '\r' || C == '\n') {
      if (C == '\r' && SourceAt + 1 < Source.size() && Source[SourceAt + 1] == '\n') ++SourceAt;
      ++SourceLine;
      SourceColumn = 1;
    } else if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) {
      ++SourceColumn;  // a character begins here: the next one is a column on
    }
  }
  Line = SourceLine;
  Column = SourceColumn;
}

} // namespace text
