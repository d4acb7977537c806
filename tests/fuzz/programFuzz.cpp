// The whole full-screen program, headless, on keys made of any bytes typed at
// a terminal: it ends when the keys run out, with the break key or item 0,
// or with a run-time error, and never otherwise. Its drives lead only to a
// directory of its own, and its printer is one that is not there.
#include "fuzzInput.h"

#include "console/keys.h"
#include "host/runTimeError.h"
#include "screen/mainProgram.h"
#include "screen/session.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Drive A: and B:, holding a short essay; F: is a drive that is not ready.
const std::string& drive() {
  static const std::string Directory = [] {
    const std::string& Made = fuzz::workDirectory();
    std::FILE* Essay = std::fopen((Made + "/ESSAY.TXT").c_str(), "wb");
    FUZZ_CHECK(Essay != nullptr);
    // 「はい。」と答えた。 and an indented line, in Shift-JIS.
    std::fputs("\x81\x75\x82\xCD\x82\xA2\x81\x42\x81\x76\x82\xC6\x93\x9A\x82\xA6\x82\xBD\x81\x42\r\n"
               "\x81\x40\x8D\xA1\x93\xFA\x82\xCD\x90\xB0\x82\xEA\x81\x42\r\n",
               Essay);
    std::fclose(Essay);
    ::setenv("VERDAX_PRINTER", "/nonexistent/verdax-fuzz-printer", 1);
    return Made;
  }();
  return Directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  auto S = std::make_unique<screen::Session>();
  S->Console.Disk.Roots[0] = drive();
  S->Console.Disk.Roots[1] = drive();
  S->Console.Disk.Roots[5] = drive() + "/NOT-MOUNTED";
  // The bytes as a terminal would send them, a millisecond apart; 0xFF is a
  // pause long enough to settle a lone Esc.
  console::KeyParser Parser;
  console::Millis Now{1000};
  for (std::size_t I = 0; I < Size; ++I) {
    if (Data[I] == 0xFF)
      Now += console::LoneEscDelay;
    else
      console::feedByte(Parser, Data[I], Now += console::Millis(1));
  }
  console::expireEscape(Parser, Now + console::LoneEscDelay);
  while (std::optional<console::Key> K = console::takeKey(Parser))
    S->Console.ScriptedKeys.push_back(*K);
  try {
    const int Status = screen::mainProgram(*S, "b:\\essay.txt");
    FUZZ_CHECK(Status == 0 || (Status == 1 && S->ErrorNumber != 0));
  } catch (const console::ScriptEnded&) {
  }
  return 0;
}
