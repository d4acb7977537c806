// The prose of any bytes read as Markdown: every run is a copy of the bytes
// of the source where it says, the runs go forward in both, every place of
// the prose goes back to a place in the source, and cmark reading the text
// cut into pieces at every place it may be cut makes the same prose.
#include "fuzzInput.h"

#include "text/markdown.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Source(reinterpret_cast<const char*>(Data), Size);
  const text::MarkdownProse Prose = text::markdownProse(Source);
  const text::MarkdownProse Cut = text::markdownProse(Source, 1);
  FUZZ_CHECK(Cut.Text == Prose.Text && Cut.Headings == Prose.Headings && Cut.Runs.size() == Prose.Runs.size());
  for (std::size_t I = 0; I < Cut.Runs.size(); ++I)
    FUZZ_CHECK(Cut.Runs[I].Prose == Prose.Runs[I].Prose && Cut.Runs[I].Source == Prose.Runs[I].Source &&
               Cut.Runs[I].Bytes == Prose.Runs[I].Bytes);
  std::size_t ProseEnd = 0, SourceEnd = 0;
  for (const text::ProseRun& Run : Prose.Runs) {
    FUZZ_CHECK(Run.Bytes > 0 && Run.Prose >= ProseEnd && Run.Source >= SourceEnd);
    FUZZ_CHECK(Run.Prose + Run.Bytes <= Prose.Text.size() && Run.Source + Run.Bytes <= Source.size());
    FUZZ_CHECK(Prose.Text.compare(Run.Prose, Run.Bytes, Source, Run.Source, Run.Bytes) == 0);
    ProseEnd = Run.Prose + Run.Bytes;
    SourceEnd = Run.Source + Run.Bytes;
  }
  long long Lines = 0;
  for (char C : Prose.Text) Lines += C == '\n';
  FUZZ_CHECK(Prose.Text.empty() || Prose.Text.back() == '\n');
  for (std::size_t I = 0; I < Prose.Headings.size(); ++I)
    FUZZ_CHECK(Prose.Headings[I] >= 1 && Prose.Headings[I] <= Lines && (I == 0 || Prose.Headings[I - 1] < Prose.Headings[I]));
  // Each line's first and tenth character, in order, found in the source.
  text::SourcePlaces Places(Prose, Source);
  std::size_t Last = 0;
  for (long long Line = 1; Line <= Lines && Line <= 200; ++Line) {
    for (long long Column : {1LL, 10LL}) {
      const std::size_t Offset = Places.offset(Line, Column);
      FUZZ_CHECK(Offset <= Source.size() && Offset >= Last);
      Last = Offset;
      long long At = 0, AtColumn = 0;
      Places.lineAndColumn(Offset, At, AtColumn);
      FUZZ_CHECK(At >= 1 && AtColumn >= 1);
    }
  }
  for (std::size_t P = 0; P <= Prose.Text.size(); P += 1 + P / 3)
    FUZZ_CHECK(Places.sourceOffset(P) <= Places.sourceEnd(P + (P < Prose.Text.size())) &&
               Places.sourceEnd(P) <= Source.size());
  return 0;
}
