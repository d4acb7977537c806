// page/textLines.h: the text on its page, line by line: each kanji in an
// element titled with its grade, runs of one grade together, the checker's
// findings as marks over their characters and notes in the margin. Lines go
// in batches to helper threads and their markup is taken in order; a line
// too long for a batch is read and marked up in the pieces that the reader's
// buffer holds, so a line of any length takes no more memory than a short
// one; the findings are read again beside the lines, a batch at a time,
// never all held at once; and the page goes to the host in whole aligned
// pieces from a thread of its own.
#pragma once
#include "figures/check.h"
#include "figures/furigana.h"
#include "host/files.h"
#include "kanji/gradeTable.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>
namespace text {
struct ForeignCharacters;
}

namespace page {

/// What every kanji of a grade code carries as its tooltip; the stylesheet
/// colours and underlines the kanji by it.
inline constexpr const char* GradeTitles[8] = {"学年外", "1年", "2年", "3年", "4年", "5年", "6年", "第2水準"};

/// Where markup is made: a writer may put up to Slack bytes at At before it
/// looks whether At has reached Boundary, and then calls handOver, which
/// makes room.
class MarkupBuffer {
public:
  static constexpr std::size_t Slack = 4096;
  virtual ~MarkupBuffer() = default;
  void append(std::string_view Bytes);
  virtual void handOver() = 0;

  char* At = nullptr;        // the next byte
  char* Boundary = nullptr;  // where the room ends
};

/// The page's bytes on their way to the file: gathered in one buffer and
/// handed to the host in pieces that end at the file's piece boundaries
/// (host::WritePiece), straight from the buffer, by a thread of its own
/// while the next ones are made in a second buffer.
class PageBuffer final : public MarkupBuffer {
public:
  explicit PageBuffer(host::OutputFile& Out);
  ~PageBuffer() override;  // waits for the write under way
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  /// Writes what the buffer holds; output written to Out itself after this
  /// follows it. A write's error is thrown here or at a later handOver.
  void flush();
  /// Hands the bytes up to Boundary over to be written and keeps those
  /// after it.
  void handOver() override;

private:
  void writeAll();
  void waitIdle(std::unique_lock<std::mutex>& Hold);

  host::OutputFile& Out;
  std::unique_ptr<char[]> Buffers[2];
  int Filling = 0;              // the buffer At is in
  std::uint64_t Handed = 0;     // bytes handed over, counted from the file's start
  std::mutex Lock;
  std::condition_variable Changed;
  std::string_view Job;         // the bytes the writer is to write, empty when idle
  bool Stop = false;
  std::exception_ptr Error;
  std::thread Writer;
};

/// The checker reading a text again for the marks of its lines, in a
/// thread of its own from the moment it is made (walking pieces of the text
/// on up to Threads threads where it can); its findings are handed over a
/// batch at a time, at most a few batches ahead of the lines that take them,
/// so a text with any number of findings holds only those.
class FindingFeed {
public:
  FindingFeed(host::InputFile Reader, figures::CheckOptions Options, const kanji::GradeTable& Table,
              std::vector<long long> Headings, int Threads);
  ~FindingFeed();  // ends the checker's reading and waits for it
  FindingFeed(const FindingFeed&) = delete;
  FindingFeed& operator=(const FindingFeed&) = delete;
  /// The next finding, or null after the last; the checker's error is
  /// thrown here.
  const figures::Finding* next();
  void pop() { ++Index; }

private:
  static constexpr std::size_t BatchSize = 1024, BatchesAhead = 2;
  struct Stopped {};
  class Sink;
  void run();

  host::InputFile Reader;
  const figures::CheckOptions Options;
  const kanji::GradeTable& Table;
  const std::vector<long long> Headings;
  const int Threads;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::vector<figures::Finding>> Ready;
  bool Done = false, Stop = false;
  std::exception_ptr Error;
  std::vector<figures::Finding> Current;  // the batch the lines take from
  std::size_t Index = 0;
  std::thread Checker;
};

/// The threads that each of the page's readings in parallel takes: the
/// machine's cores, at most four, since several such readings run at once.
unsigned pageThreads();

/// True when the checker can walk pieces of the text on several threads
/// (figures::checkTextInPieces): a text without headings, options that ask
/// no IsListComma.
bool checksInPieces(const figures::CheckOptions& Options, std::span<const long long> Headings);

/// What the text's lines are marked up with.
struct TextLines {
  const kanji::PairGrades* Pairs = nullptr;
  std::optional<int> Bold;                     // kanji at or above this grade are bold
  const text::ForeignCharacters* Foreign = nullptr;
  FindingFeed* Findings = nullptr;             // the findings marked, from the text's start
  figures::Furigana* Readings = nullptr;       // the readings of a reader's grade, if any
};

/// Writes the lines of Text, from its start, as the page's paragraphs
/// (<p>, or <p id=L7> with the notes of the findings at line 7). With
/// readings a line is read whole, for the word analyser. Errors of reading,
/// of the checker and of writing are thrown on.
void writeTextLines(PageBuffer& Out, host::InputFile& Text, const TextLines& Lines);

} // namespace page
