// The Shift-JIS text primitives on any bytes: nothing reads past the text,
// the only error is the one the primitive promises (5), and the operations
// agree with each other on what they give.
#include "fuzzInput.h"

#include "text/runTimeError.h"
#include "text/sjis.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  fuzz::Input In{Data, Size};
  const int P = In.byte() - 8;  // around and past 1, negative too
  const int N = In.byte() - 8;
  const std::string_view Text = In.rest();
  const int Count = text::charCount(Text);
  FUZZ_CHECK(Count >= 0 && static_cast<std::size_t>(Count) <= Text.size());
  FUZZ_CHECK(text::byteLength(Text) == static_cast<int>(Text.size()));
  FUZZ_CHECK(text::upperCase(Text).size() == Text.size());
  FUZZ_CHECK(text::leftBytes(Text, N).size() <= Text.size());
  FUZZ_CHECK(text::rightBytes(Text, N).size() <= Text.size());
  try {
    std::string Piece = text::charSubstring(Text, P, N);
    FUZZ_CHECK(P >= 1 && N >= 0);
    FUZZ_CHECK(text::charCount(Piece) <= N);
    if (!Piece.empty()) {
      // Characters taken from the text are found in it, at P or before.
      const int At = text::charFind(Text, Piece);
      FUZZ_CHECK(At >= 1 && At <= P);
    }
  } catch (const text::RunTimeError& Error) {
    FUZZ_CHECK(Error.Number == 5 && (P < 1 || N < 0));
  }
  try {
    text::midBytes(Text, P, N);
  } catch (const text::RunTimeError& Error) {
    FUZZ_CHECK(Error.Number == 5 && P < 1);
  }
  for (auto Operation : {text::charCode, text::jisCodeValue}) {
    try {
      Operation(Text);
    } catch (const text::RunTimeError& Error) {
      FUZZ_CHECK(Error.Number == 5);
    }
  }
  try {
    const int Code = text::charCode(Text);
    FUZZ_CHECK(text::charCode(text::codeChar(Code)) == Code);
  } catch (const text::RunTimeError&) {
  }
  text::charFind(Text, text::rightBytes(Text, N));
  text::numberText(text::textNumber(Text));
  text::numberText(static_cast<double>(P) / (N == 0 ? 1 : N) * 1e6);
  return 0;
}
