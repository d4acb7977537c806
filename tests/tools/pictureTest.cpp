/*
 * Draws console screens into pictures, encodes them as PNG and reads the pixels back with a small
 * decoder of its own, so that drawing and encoding are checked together. The decoder tests
 * signature, checksums and header as it goes, and handles just the one PNG layout the encoder is
 * expected to write. The screen tests share fonts loaded once from the installed font directory.
 * The last test loads one of those fonts from a plain file and then tries damaged copies of it.
 */
#include "picture/picture.h"

#include "host/runTimeError.h"
#include "screen/mainProgram.h"
#include "screen/session.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>

namespace {

// A PNG file as the encoder writes it (8-bit RGB, filter 0 on every row),
// decoded back into pixels.
struct Decoded {
  std::uint32_t Width = 0, Height = 0;
  std::string Rows;  // filter byte and R G B per pixel, row by row
  // Works only while every row has filter 0, when the stored bytes are the colours themselves.
  // With a width of 640 a row takes 1921 bytes, so pixel (2, 1) starts at 1921 + 1 + 6 = 1928. The
  // result is 0xRRGGBB. X and Y are not checked against the size.
  console::Rgb at(int X, int Y) const {
    std::size_t At = static_cast<std::size_t>(Y) * (1 + 3 * Width) + 1 + 3 * static_cast<std::size_t>(X);
    auto B = [&](std::size_t I) { return static_cast<console::Rgb>(static_cast<unsigned char>(Rows[I])); };
    return B(At) << 16 | B(At + 1) << 8 | B(At + 2);
  }
};

// The bytes 00 00 02 80 give 640. The caller sees to it that four bytes follow At.
std::uint32_t bigEndian(const std::string& Bytes, std::size_t At) {
  std::uint32_t Value = 0;
  for (std::size_t I = 0; I < 4; ++I)
    Value = Value << 8 | static_cast<unsigned char>(Bytes[At + I]);
  return Value;
}

Decoded decodePng(const std::string& Png) {
  Decoded Result;
  EXPECT_EQ(Png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  std::string Compressed;
  // A chunk is four bytes of length, four of type, the data and four of checksum, hence the 12
  // beside the data here and in the step at the end.
  for (std::size_t At = 8; At + 12 <= Png.size();) {
    std::uint32_t Length = bigEndian(Png, At);
    std::string Type = Png.substr(At + 4, 4);
    std::string Data = Png.substr(At + 8, Length);
    // The checksum covers type and data but not the length.
    std::string Body = Png.substr(At + 4, 4 + Length);
    EXPECT_EQ(bigEndian(Png, At + 8 + Length),
              crc32(0, reinterpret_cast<const Bytef*>(Body.data()), static_cast<uInt>(Body.size())))
        << Type;
    if (Type == "IHDR") {
      Result.Width = bigEndian(Data, 0);
      Result.Height = bigEndian(Data, 4);
      // Depth 8, colour type 2 (RGB), then zero for compression, filter method and interlace. The
      // explicit length 5 is needed because the literal holds zero bytes.
      EXPECT_EQ(Data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
    } else if (Type == "IDAT") {
      // The data chunks together form one zlib stream, so they are joined before unpacking.
      Compressed += Data;
    }
    At += 12 + Length;
  }
  // Goes into uncompress as the room there is and comes back as the bytes written. Too much data
  // fails the Z_OK check, too little the comparison of sizes after it.
  uLongf Size = Result.Height * (1 + 3 * Result.Width);
  Result.Rows.assign(Size, '\0');
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(Result.Rows.data()), &Size,
                       reinterpret_cast<const Bytef*>(Compressed.data()), static_cast<uLong>(Compressed.size())),
            Z_OK);
  EXPECT_EQ(Size, Result.Rows.size());
  return Result;
}

const picture::ScreenFonts& fonts() {
  // Loaded on the first call and kept, a failed load included, so the reason is reported once and
  // later callers just get the exception below.
  static const std::optional<picture::ScreenFonts> Fonts = [] {
    std::string Error;
    auto Loaded = picture::loadScreenFonts(picture::DefaultFontDir, Error);
    EXPECT_TRUE(Loaded) << Error << " (scripts/setup installs xfonts-shinonome)";
    return Loaded;
  }();
  if (!Fonts)
    throw std::runtime_error("no fonts");
  return *Fonts;
}

constexpr console::Rgb Yellow = 0xAAAA00, BrightYellow = 0xFFFF55, TextBlue = 0x5555FF,
                       White = 0xFFFFFF, Black = 0x000000;

// How many pixels of a cell's 8 x 16 (or 16 x 16) have a colour.
int pixelsOf(const Decoded& Png, int Row, int Column, int Cells, console::Rgb Colour) {
  // Row and Column count from 1 as on the terminal. Row 4, Column 24 with two cells covers y 48 to
  // 63 and x 184 to 199, 256 pixels.
  int N = 0;
  for (int Y = (Row - 1) * 16; Y < Row * 16; ++Y)
    for (int X = (Column - 1) * 8; X < (Column - 1 + Cells) * 8; ++X)
      N += Png.at(X, Y) == Colour;
  return N;
}

} // namespace

TEST(ScreenPicture, TitleScreenAsDrawn) {
  auto S = std::make_unique<screen::Session>();
  // The exception leaves mainProgram, but the session lives out here and still holds the screen as
  // last drawn.
  EXPECT_THROW(screen::mainProgram(*S, ""), console::ScriptEnded);  // at the menu
  Decoded Png = decodePng(picture::encodePng(picture::drawScreen(S->Console.Model, fonts())));
  // 80 columns of 8 pixels by 25 rows of 16. A wrong size must stop the test, because the pixel
  // reads below rely on it.
  ASSERT_EQ(Png.Width, 640u);
  ASSERT_EQ(Png.Height, 400u);

  EXPECT_EQ(Png.at(75, 100), Yellow);         // the title panel, where no text is
  EXPECT_EQ(Png.at(555, 120), BrightYellow);  // the shadow at its bottom right
  EXPECT_EQ(Png.at(300, 370), Black);         // below the frame, nothing drawn
  // 文, the title's first character (row 4, columns 24-25): blue strokes on the panel.
  EXPECT_GT(pixelsOf(Png, 4, 24, 2, TextBlue), 20);
  // Yellow between the strokes shows that the text does not paint over the panel behind it.
  EXPECT_GT(pixelsOf(Png, 4, 24, 2, Yellow), 100);
  // The frame's □ in reverse white: black strokes on a white cell, no panel.
  EXPECT_GT(pixelsOf(Png, 1, 1, 2, Black), 10);
  EXPECT_GT(pixelsOf(Png, 1, 1, 2, White), 100);
  // All 16 x 16 pixels are one or the other, so no panel colour shows through.
  EXPECT_EQ(pixelsOf(Png, 1, 1, 2, Black) + pixelsOf(Png, 1, 1, 2, White), 256);
}

TEST(ScreenPicture, OneByteCharactersTakeTheirFonts) {
  console::Screen S;
  // cellAt counts rows and columns from 0, pixelsOf from 1: column 0 here is column 1 in the
  // checks below.
  auto put = [&](int Column, unsigned char Byte) { console::cellAt(S, 0, Column).Byte = Byte; };
  put(0, '\\');  // the terminal's backslash, not the yen sign of JIS X 0201
  put(1, 0xB1);  // ｱ
  Decoded Png = decodePng(picture::encodePng(picture::drawScreen(S, fonts())));
  const picture::Glyph* Backslash = picture::findGlyph(fonts().Ascii, 0, '\\');
  const picture::Glyph* Kana = picture::findGlyph(fonts().Kana, 0, 0xB1);
  ASSERT_TRUE(Backslash && Kana);
  int BackslashDots = 0, KanaDots = 0;
  // Each set bit of a glyph row is one dot, and a dot is drawn as one white pixel, so the counts
  // must agree exactly.
  for (std::uint32_t Row : Backslash->Rows)
    BackslashDots += __builtin_popcount(Row);
  for (std::uint32_t Row : Kana->Rows)
    KanaDots += __builtin_popcount(Row);
  EXPECT_EQ(pixelsOf(Png, 1, 1, 1, White), BackslashDots);
  EXPECT_EQ(pixelsOf(Png, 1, 2, 1, White), KanaDots);
  // Without this an empty glyph would match an empty cell.
  EXPECT_GT(KanaDots, 0);
}

// The bytes of a gzipped file, unpacked.
static std::string gunzip(const std::string& Path) {
  gzFile File = gzopen(Path.c_str(), "rb");
  std::string Bytes;
  char Chunk[1 << 16];
  // A file that cannot be opened gives an empty string. A read error ends the loop just as the end
  // of the file does, so the caller checks the size of what it got.
  for (int N; File && (N = gzread(File, Chunk, sizeof Chunk)) > 0;)
    Bytes.append(Chunk, static_cast<std::size_t>(N));
  if (File)
    gzclose(File);
  return Bytes;
}

TEST(PcfFont, ReadsPlainAndGzippedFilesAndRefusesDamagedOnes) {
  testutil::TempDir Dir;
  const std::string Font = gunzip(std::string(picture::DefaultFontDir) + "/shnm8x16a.pcf.gz");
  ASSERT_GT(Font.size(), 4096u);
  std::string Error;
  testutil::writeFile(Dir.Path / "whole.pcf", Font);
  std::optional<picture::BitmapFont> Plain = picture::loadPcfFont((Dir.Path / "whole.pcf").string(), Error);
  ASSERT_TRUE(Plain) << Error;
  EXPECT_EQ(Plain->Ascent + Plain->Descent, 16);
  // The same font read through the gzipped path must give as many glyphs as the unpacked copy.
  EXPECT_EQ(Plain->Glyphs.size(), fonts().Ascii.Glyphs.size());

  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // The header-only case has the PCF signature and a count of four tables, then ends. Its length
  // is given because the count holds zero bytes.
  const Case Cases[] = {
      {"empty.pcf", ""},
      {"text.pcf", "not a font\n"},
      {"header-only.pcf", std::string("\1fcp\4\0\0\0", 8)},
      {"cut-short.pcf", Font.substr(0, Font.size() / 2)},
      {"contents-only.pcf", Font.substr(0, 200)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    testutil::writeFile(Dir.Path / C.Name, C.Bytes);
    EXPECT_FALSE(picture::loadPcfFont((Dir.Path / C.Name).string(), Error));
    // Error is reused from case to case, and asking for this file's name keeps an old message from
    // passing.
    EXPECT_NE(Error.find(C.Name), std::string::npos) << Error;
  }
  EXPECT_FALSE(picture::loadPcfFont((Dir.Path / "missing.pcf.gz").string(), Error));
  // A file that is not there gets its own message, distinct from a damaged one.
  EXPECT_EQ(Error, "cannot read " + (Dir.Path / "missing.pcf.gz").string());
}
