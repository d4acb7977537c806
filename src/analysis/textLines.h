// analysis/textLines.h: the lines of a text as host::readTextLine gives
// them, gathered from the chunks of a reading (TextBlocks) that other scans
// share, so that a scan that walks whole lines rides the same reading. A
// line that lies whole in a chunk is given as a view of it; one that spans
// chunks or loses NUL bytes is gathered in one buffer, kept from line to
// line.
#pragma once
#include "analysis/textBlocks.h"
#include "host/files.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace analysis {

/// Takes the lines in order.
struct LineTaker {
  /// A line without its end. EndsText is true when the text ends right after
  /// it (at its physical end or at a Ctrl-Z, or at its physical end right
  /// after the CR that ends the line), as host::InputFile::Ended is after
  /// readTextLine has given it.
  virtual void line(std::string_view Line, bool EndsText) = 0;

protected:
  ~LineTaker() = default;
};

class TextLines {
public:
  /// The masks the reading must carry.
  static constexpr unsigned Wants = text::ScanLineEnds | text::ScanNuls;
  explicit TextLines(std::size_t MaxBytes = host::MaxLineBytes) : MaxBytes(MaxBytes) {}
  /// Gives Out the lines that the bytes given this time (From to To) complete.
  void take(const TextBlocks& Blocks, LineTaker& Out);
  /// At the text's end: gives Out the line still open, if a byte began one.
  void finish(const TextBlocks& Blocks, LineTaker& Out);

private:
  std::size_t size() const { return InView ? ViewLength : Gathered.size(); }
  void append(const unsigned char* Bytes, std::size_t From, std::size_t To);
  void give(LineTaker& Out, const unsigned char* Bytes, bool EndsText);

  std::size_t MaxBytes;
  std::string Gathered;        // the line so far, when it is not a view
  bool InView = false;         // the line so far is Bytes[ViewStart, ViewStart + ViewLength)
  std::size_t ViewStart = 0, ViewLength = 0;
  bool Begun = false;          // a byte of the text began the line
  bool AfterBareLf = false;    // the last byte kept was an LF: a CR stays in the line
  bool EndedAtReturn = false;  // the line ended at a CR and waits for the byte after it
};

}  // namespace analysis
