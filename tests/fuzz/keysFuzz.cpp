// The key parser on any bytes arriving at any times: every key it gives is a
// named key or one character of Shift-JIS, and nothing stays pending once
// the lone-Esc delay has passed.
#include "fuzzInput.h"

#include "console/keys.h"
#include "text/sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  fuzz::Input In{Data, Size};
  console::KeyParser Parser;
  console::Millis Now{1000};
  auto checkKeys = [&] {
    while (std::optional<console::Key> K = console::takeKey(Parser)) {
      if (K->Named == console::Key::Name::Character) {
        FUZZ_CHECK(!K->Text.empty() && K->Text.size() <= 2);
        FUZZ_CHECK(text::isLeadByte(static_cast<unsigned char>(K->Text[0])) == (K->Text.size() == 2));
      } else {
        FUZZ_CHECK(K->Text.empty());
      }
    }
  };
  while (In.Size > 0) {
    const std::uint8_t Byte = In.byte();
    if (Byte == 0xFF) {  // a pause, from 0 to about a quarter of a second
      Now += console::Millis(In.byte());
      console::expireEscape(Parser, Now);
    } else {
      console::feedByte(Parser, Byte, Now);
    }
    checkKeys();
  }
  Now += console::LoneEscDelay;
  console::expireEscape(Parser, Now);
  checkKeys();
  FUZZ_CHECK(!console::pendingDeadline(Parser));
  return 0;
}
