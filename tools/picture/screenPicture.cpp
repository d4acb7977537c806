// screen-picture: runs the full-screen program on the headless console with
// the keys given, and writes the screen it shows when they have run out as a
// 640 x 400 PNG. The README's pictures are made with it (scripts/pictures).
//
//   screen-picture [--font-dir DIR] OUT.png [--file FILE] [KEY...]
//
// A KEY is a name as tmux's send-keys takes it (Enter, Escape, Space, BSpace,
// Up, Down, F1-F4) or a text typed as it stands. FILE is the name given on
// the command line, as to verdax.
#include "console/console.h"
#include "text/encoding.h"
#include "console/keys.h"
#include "picture/picture.h"
#include "screen/mainProgram.h"
#include "screen/session.h"
#include "host/runTimeError.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The bytes an xterm sends for a key name, or the text itself.
std::string terminalBytes(std::string_view Word) {
  struct Named {
    std::string_view Name, Bytes;
  };
  static constexpr Named Keys[] = {
      {"Enter", "\r"},    {"Escape", "\x1b"}, {"Space", " "},      {"BSpace", "\x7f"},
      {"Up", "\x1b[A"},   {"Down", "\x1b[B"}, {"F1", "\x1bOP"},    {"F2", "\x1bOQ"},
      {"F3", "\x1bOR"},   {"F4", "\x1bOS"},
  };
  for (const Named& K : Keys)
    if (K.Name == Word)
      return std::string(K.Bytes);
  return std::string(Word);
}

// The keys the words give, through the terminal's own key parser; each word
// comes well after the one before, so that an Escape stands alone.
std::vector<console::Key> keysOf(const std::vector<std::string>& Words) {
  console::KeyParser Parser;
  console::Millis Now{0};
  std::vector<console::Key> Keys;
  for (const std::string& Word : Words) {
    for (unsigned char Byte : terminalBytes(Word))
      console::feedByte(Parser, Byte, Now);
    Now += 10 * console::LoneEscDelay;
    console::expireEscape(Parser, Now);
    while (std::optional<console::Key> K = console::takeKey(Parser))
      Keys.push_back(*K);
  }
  return Keys;
}

int usage() {
  std::fputs("usage: screen-picture [--font-dir DIR] OUT.png [--file FILE] [KEY...]\n", stderr);
  return 2;
}

} // namespace

int main(int Argc, char** Argv) {
  std::string FontDir = picture::DefaultFontDir, Output, File;
  std::vector<std::string> Words;
  for (int I = 1; I < Argc; ++I) {
    std::string_view Word = Argv[I];
    if ((Word == "--font-dir" || Word == "--file") && I + 1 < Argc)
      (Word == "--file" ? File : FontDir) = Argv[++I];
    else if (Output.empty())
      Output = Word;
    else
      Words.emplace_back(Word);
  }
  if (Output.empty())
    return usage();

  std::string Error;
  std::optional<picture::ScreenFonts> Fonts = picture::loadScreenFonts(FontDir, Error);
  if (!Fonts) {
    std::fprintf(stderr, "screen-picture: %s (the fonts come with xfonts-shinonome)\n", Error.c_str());
    return 1;
  }
  std::optional<std::string> Tail = text::utf8ToSjis(File);
  if (!Tail) {
    std::fprintf(stderr, "screen-picture: the file name has characters without a Shift-JIS form\n");
    return 2;
  }

  auto S = std::make_unique<screen::Session>();
  host::initDrives(S->Console.Disk);
  for (const console::Key& K : keysOf(Words))
    S->Console.ScriptedKeys.push_back(K);
  try {
    screen::mainProgram(*S, *Tail);
  } catch (const console::ScriptEnded&) {
    // the keys have run out: the screen is what they led to
  }

  const std::string Png = picture::encodePng(picture::drawScreen(S->Console.Model, *Fonts));
  std::ofstream Out(Output, std::ios::binary);
  Out.write(Png.data(), static_cast<std::streamsize>(Png.size()));
  Out.close();
  if (!Out) {
    std::fprintf(stderr, "screen-picture: cannot write %s\n", Output.c_str());
    return 1;
  }
  return 0;
}
