// text/markdown.h: the prose of a Markdown text, read with cmark, the
// CommonMark reference parser. The checker reads the prose as a text of its
// own (a line for each paragraph, heading, list item and table cell) and
// its findings are taken back to their places in the Markdown source.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

/// Bytes of the prose that are a copy of bytes of the source.
struct ProseRun {
  std::size_t Prose = 0;   // offset in the prose
  std::size_t Source = 0;  // offset in the source
  std::size_t Bytes = 0;
};

/// The prose of a Markdown text: paragraphs, headings, list items, block
/// quotes and table cells, each a line (LF) of its own. A paragraph's
/// wrapped lines are one run of text (joined without a blank, but for one
/// between two ASCII letters or digits). Left out: code blocks and inline
/// code, HTML, link and image targets, images (their descriptions too),
/// links written as their own address (<https://...>), thematic breaks and
/// front matter (a block between "---" or "+++" lines at the very start).
/// A line of prose longer than MaxProseLine bytes goes on as the next line,
/// so that every reader of the prose sees the same lines.
struct MarkdownProse {
  std::string Text;                   // UTF-8
  std::vector<ProseRun> Runs;         // in order of their prose offsets
  std::vector<long long> Headings;    // the lines (from 1) that are headings, in order
};

inline constexpr std::size_t MaxProseLine = 512 * 1024;

/// The prose of a source in UTF-8 (lines ending in LF, CR LF or CR).
/// Tables (GitHub's form: a row of cells between "|", then a row of dashes)
/// are read by their rows: each cell is a line, read as Markdown of its own
/// (emphasis, links, inline code), and the row of dashes is left out.
/// cmark reads the source a piece of ChunkBytes or more at a time, cut
/// where no block goes on (and not at all when it may define a link
/// reference), so that its tree for a long text stays small.
MarkdownProse markdownProse(std::string_view Source, std::size_t ChunkBytes = 256 * 1024);

/// True for a name that ends in .md or .markdown, in any case.
bool isMarkdownName(std::string_view Name);

/// Takes places of the prose back to the source. Places are asked for in
/// order of the prose (as findings come); one before the last asked for is
/// found from the start again.
class SourcePlaces {
public:
  SourcePlaces(const MarkdownProse& Prose, std::string_view Source);
  /// The source offset of the character at a line and column of the prose
  /// (both from 1, columns counting characters).
  std::size_t offset(long long Line, long long Column);
  /// The source offset of a prose offset: its place in the run that holds
  /// it, or the end of the run before it (a blank put between two words).
  std::size_t sourceOffset(std::size_t ProseOffset) const;
  /// The source offset where a stretch of the prose that ends at a prose
  /// offset ends: just past the source of the prose's byte before it.
  std::size_t sourceEnd(std::size_t ProseOffset) const;
  /// The line and column (from 1, columns counting characters, lines ending
  /// at LF, CR LF or CR) of a source offset at or after the last one given.
  void lineAndColumn(std::size_t Offset, long long& Line, long long& Column);

private:
  const MarkdownProse& Prose;
  std::string_view Source;
  // Where the prose has been read to: its line, that line's start, a
  // character of it and that character's column.
  long long ProseLine = 1;
  std::size_t LineStart = 0, At = 0;
  long long AtColumn = 1;
  // Where the source has been read to, as line and column.
  std::size_t SourceAt = 0;
  long long SourceLine = 1, SourceColumn = 1;
};

} // namespace text
