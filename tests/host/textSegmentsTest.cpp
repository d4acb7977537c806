#include "host/textSegments.h"

#include "host/hostCalls.h"
#include "host/runTimeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using host::SegmentBytes;
using text::TextEncoding;
using text::TextForm;

const unsigned char* bytes(const std::string& S) { return reinterpret_cast<const unsigned char*>(S.data()); }

// A file holding Text, open for reading; removed at the end.
struct TextFile {
  std::string Path = "/tmp/verdax-segments-XXXXXX";
  int Fd = -1;
  explicit TextFile(const std::string& Text) {
    Fd = ::mkstemp(Path.data());
    EXPECT_EQ(::write(Fd, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  }
  ~TextFile() {
    if (Fd >= 0)
      ::close(Fd);
    ::unlink(Path.c_str());
  }
  int take() { return std::exchange(Fd, -1); }
};

// The scan of one block after another: its findings as checkUtf8Segments
// gives them, or nullopt where the text is not whole, valid UTF-8.
std::optional<unsigned> scannedFindings(const std::string& Text, std::size_t From) {
  text::FormScan Scan;
  Scan.Choice = text::EncodingChoice::Utf8;
  Scan.Quick = false;
  Scan.Started = true;  // the mark is past
  text::scanForm(Scan, bytes(Text) + From, Text.size() - From);
  text::finishScan(Scan);
  if (!Scan.Valid || Scan.Ended)
    return std::nullopt;
  unsigned Found = 0;
  if (Scan.HasCr) Found |= text::FoundCr;
  if (Scan.HasLf) Found |= text::FoundLf;
  if (Scan.HighByte) Found |= text::FoundHigh;
  return Found;
}

// All that a source gives, read in pieces of Piece bytes.
std::string readAll(host::ByteSource& Source, std::size_t Piece = host::BufferSize) {
  std::string Out, Buffer(Piece, '\0');
  for (std::size_t N; (N = Source.read(reinterpret_cast<unsigned char*>(Buffer.data()), Piece)) > 0;)
    Out.append(Buffer, 0, N);
  return Out;
}

// The internal form of a whole text, decoded in one block.
std::string decodedWhole(const std::string& Text, const TextForm& Form, text::ForeignCharacters& Foreign) {
  text::TextDecoder Decoder;
  Decoder.Form = Form;
  Decoder.Foreign = &Foreign;
  std::string Out(text::decodedCapacity(Text.size()), '\0');
  Out.resize(text::decodeBlock(Decoder, bytes(Text), Text.size(), reinterpret_cast<unsigned char*>(Out.data()), true));
  return Out;
}

// Where two long texts first differ (their common length when one is the
// start of the other); npos when they are the same.
std::size_t firstDifference(const std::string& A, const std::string& B) {
  if (A == B)
    return std::string::npos;
  const auto Diff = std::mismatch(A.begin(), A.begin() + std::min(A.size(), B.size()), B.begin());
  return static_cast<std::size_t>(Diff.first - A.begin());
}

// Kana and kanji in lines, with a character of Edge put across every
// segment edge at each place from three bytes before it to one after it,
// and now and then one without a Shift-JIS form.
std::string textAcrossEdges(const std::string& Edge, int Shift, const std::string& LineEnd) {
  std::string Text = "\xEF\xBB\xBF";
  for (std::size_t Segment = 1; Segment <= 5; ++Segment) {
    const std::size_t At = 3 + Segment * SegmentBytes - 3 + static_cast<std::size_t>(Shift + 3);
    while (Text.size() < At) {
      Text += (Text.size() / 97) % 2 ? "吾輩は猫である。" : "ｶﾅとかな";
      if (Text.size() % 7 == 0)
        Text += LineEnd;
    }
    // Back to whole characters before At, then ASCII up to it.
    std::size_t Start = At;
    while (Start > 0 && (static_cast<unsigned char>(Text[Start - 1]) & 0xC0) == 0x80)
      --Start;
    if (Start > 0 && static_cast<unsigned char>(Text[Start - 1]) >= 0xC0)
      --Start;  // the lead byte of the character that ends before or across At
    const unsigned char Lead = static_cast<unsigned char>(Text[Start]);
    const std::size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    Text.resize(Start + Length <= At ? Start + Length : Start);
    Text.append(At - Text.size(), 'a');
    Text += Edge;
    if (Segment % 2 == 0)
      Text += "😀と𠮷" + std::to_string(Segment) + LineEnd;
  }
  return Text + "終わり" + LineEnd;
}

TEST(TextSegments, CheckAndDecodeAsOneBlockAfterAnother) {
  for (const std::string Edge : {"𩸽", "漢", "é", "a", "\r\n"}) {
    for (int Shift = -3; Shift <= 1; ++Shift) {
      for (const std::string LineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(Edge + " " + std::to_string(Shift) + (LineEnd == "\n" ? " LF" : " CR LF"));
        const std::string Text = textAcrossEdges(Edge, Shift, LineEnd);
        TextFile File(Text);
        const std::optional<unsigned> Found = host::checkUtf8Segments(File.Fd, Text.size(), 3);
        ASSERT_EQ(Found, scannedFindings(Text, 3));
        const TextForm Form{TextEncoding::Utf8,
                            Found && (*Found & text::FoundCr) == 0 && (*Found & text::FoundLf) != 0, 3};
        text::ForeignCharacters WantForeign;
        TextForm Inner = Form;
        Inner.MarkBytes = 0;
        const std::string Want = decodedWhole(Text.substr(3), Inner, WantForeign);
        auto Foreign = std::make_shared<text::ForeignCharacters>();
        const host::FileStamp Stamp = host::fileStamp(File.Fd);
        auto Source = host::segmentDecodingSource(File.take(), Stamp, Form, Foreign);
        EXPECT_EQ(firstDifference(readAll(*Source), Want), std::string::npos);
        // The foreign characters got their codes in the order of the text.
        EXPECT_EQ(Foreign->Ideographs, WantForeign.Ideographs);
        EXPECT_EQ(Foreign->Others, WantForeign.Others);
        // Read again, after a rewind half-way, in pieces of another size.
        Source->rewind();
        std::string Half(1000, '\0');
        Source->read(reinterpret_cast<unsigned char*>(Half.data()), Half.size());
        Source->rewind();
        EXPECT_EQ(firstDifference(readAll(*Source, 100'000), Want), std::string::npos);
      }
    }
  }
}

TEST(TextSegments, LeaveWhatIsNotWholeValidUtf8ToTheScan) {
  const std::string Body = textAcrossEdges("漢", 0, "\n");
  const std::size_t Edge = 3 * SegmentBytes + 3;
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case Cases[] = {
      {"a byte that is no UTF-8 near the end", Body + "\xFF" "a\n"},
      {"a cut character at the very end", Body + "\xE6\xBC"},
      {"a Ctrl-Z", Body + "\x1a" "after\n"},
      {"an overlong form", Body.substr(0, Edge) + "\xC0\xAF" + Body.substr(Edge)},
      {"four continuations at a segment's start",
       Body.substr(0, Edge - 1) + "\xF0\x80\x80\x80\x80" + Body.substr(Edge)},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    TextFile File(Each.Text);
    EXPECT_EQ(host::checkUtf8Segments(File.Fd, Each.Text.size(), 3), std::nullopt);
  }
  TextFile File(Body);
  EXPECT_NE(host::checkUtf8Segments(File.Fd, Body.size(), 3), std::nullopt);
}

TEST(TextSegments, RaiseReadErrorsAsTheirNumbers) {
  const std::string Text = textAcrossEdges("漢", 0, "\n");
  TextFile File(Text);
  host::failCall(host::Call::Read, EIO);
  EXPECT_EQ(host::checkUtf8Segments(File.Fd, Text.size(), 3), std::nullopt);
  const host::FileStamp Stamp = host::fileStamp(File.Fd);
  auto Source = host::segmentDecodingSource(File.take(), Stamp, {TextEncoding::Utf8, true, 3},
                                            std::make_shared<text::ForeignCharacters>());
  unsigned char Buffer[100];
  try {
    Source->read(Buffer, sizeof Buffer);
    ADD_FAILURE() << "no error";
  } catch (const text::RunTimeError& Error) {
    EXPECT_EQ(Error.Number, 71);
    EXPECT_EQ(Error.HostError, EIO);
  }
  host::failCall(host::Call::Read, 0);
}

} // namespace
