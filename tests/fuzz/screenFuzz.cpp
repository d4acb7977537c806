// The screen model and the renderer under any drawing: whatever bytes a text
// holds, what goes to the terminal is the renderer's own control sequences
// (CSI) and printable UTF-8, never a C0 or C1 control character of the text.
#include "fuzzInput.h"

#include "console/console.h"
#include "console/render.h"

#include <memory>
#include <string>

namespace {

// Checks that Out holds only CSI sequences and printable UTF-8.
void checkTerminalBytes(std::string_view Out) {
  for (std::size_t I = 0; I < Out.size();) {
    const unsigned char B = static_cast<unsigned char>(Out[I]);
    if (B == 0x1B) {  // ESC [ parameters, intermediates, one final byte
      FUZZ_CHECK(I + 1 < Out.size() && Out[I + 1] == '[');
      I += 2;
      while (I < Out.size() && Out[I] >= 0x30 && Out[I] <= 0x3F)
        ++I;
      while (I < Out.size() && Out[I] >= 0x20 && Out[I] <= 0x2F)
        ++I;
      FUZZ_CHECK(I < Out.size() && Out[I] >= 0x40 && Out[I] <= 0x7E);
      ++I;
      continue;
    }
    if (B == '\r' && I + 1 < Out.size() && Out[I + 1] == '\n') {  // leaving below the screen
      I += 2;
      continue;
    }
    FUZZ_CHECK(B >= 0x20 && B != 0x7F);
    if (B < 0x80) {
      ++I;
      continue;
    }
    // A whole UTF-8 character, and no C1 control (U+0080-U+009F).
    const std::size_t Length = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC2 ? 2 : 0;
    FUZZ_CHECK(Length != 0 && I + Length <= Out.size());
    for (std::size_t K = 1; K < Length; ++K)
      FUZZ_CHECK((static_cast<unsigned char>(Out[I + K]) & 0xC0) == 0x80);
    FUZZ_CHECK(!(B == 0xC2 && static_cast<unsigned char>(Out[I + 1]) < 0xA0));
    I += Length;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  auto C = std::make_unique<console::Console>();
  auto Shown = std::make_unique<console::Screen>();
  fuzz::Input In{Data, Size};
  for (int Step = 0; Step < 64 && In.Size > 0; ++Step) {
    const std::uint8_t Operation = In.byte();
    switch (Operation % 8) {
    case 0:
    case 1: {  // a piece of text, of any bytes
      const std::size_t Length = std::min<std::size_t>(In.byte(), In.Size);
      std::string_view Piece(reinterpret_cast<const char*>(In.Data), Length);
      In.Data += Length;
      In.Size -= Length;
      if (Operation % 8 == 0)
        console::printText(*C, Piece);
      else
        console::printLine(*C, Piece);
      break;
    }
    case 2:
      console::moveCursor(*C, In.byte() % 30 - 2, In.byte() % 90 - 5);
      break;
    case 3:
      console::setTextColour(*C, In.byte());
      break;
    case 4:
    case 5: {
      const int X1 = In.byte() * 3 - 40, Y1 = In.byte() * 2 - 40, X2 = In.byte() * 3 - 40,
                Y2 = In.byte() * 2 - 40, Colour = In.byte() % 16;
      if (Operation % 8 == 4)
        console::drawBox(*C, X1, Y1, X2, Y2, Colour);
      else
        console::fillBox(*C, X1, Y1, X2, Y2, Colour);
      break;
    }
    case 6:
      console::printSpaces(*C, In.byte() % 100);
      break;
    default: {  // what the terminal would be sent now
      const console::ColourDepth Depth =
          In.byte() % 2 ? console::ColourDepth::TrueColour : console::ColourDepth::Indexed256;
      checkTerminalBytes(console::renderDiff(*Shown, C->Model, Depth));
      *Shown = C->Model;
      break;
    }
    }
  }
  checkTerminalBytes(console::renderDiff(*Shown, C->Model, console::ColourDepth::Indexed256));
  checkTerminalBytes(console::renderWhole(C->Model, console::ColourDepth::TrueColour));
  checkTerminalBytes(console::renderLeave(C->Model, 25));
  return 0;
}
