// cli/proseTexts.cpp: the texts that check, summary and report read, as
// they stand or, for Markdown, their prose.
#include "cli/proseTexts.h"

#include "text/textForm.h"

namespace cli {

bool readsMarkdown(const Arguments& Args, std::string_view Name) {
  return Args.Markdown.value_or(text::isMarkdownName(Name));
}

void openProse(host::Drives& Disk, const std::string& Target, bool Markdown, ProseText& Text) {
  Text.File = host::openInput(Disk, Target);
  Text.Markdown = Markdown;
  if (!Markdown) return;
  // The source in UTF-8, line by line as the reports read it, for cmark.
  text::TextEncoder Encoder;
  Encoder.Form = {text::TextEncoding::Utf8, true, 0};
  Encoder.Foreign = Disk.Foreign.get();
  while (!host::atEnd(Text.File)) {
    text::encodeText(Encoder, host::readTextLine(Text.File), Text.Source);
    Text.Source += '\n';
  }
  const text::TextForm Form = Text.File.Form;
  host::closeFile(Text.File);
  Text.Prose = text::markdownProse(Text.Source);
  // The prose is UTF-8 whatever the file was, and its foreign characters
  // get the codes the file's had.
  Text.File = reopenProse(Disk, Target, Text);
  Text.File.Form = Form;  // how the file holds its text, as the summary tells it
}

host::InputFile reopenProse(host::Drives& Disk, const std::string& Target, const ProseText& Text) {
  if (!Text.Markdown) return host::openInput(Disk, Target);
  host::Drives Prose = Disk;
  Prose.Encoding = text::EncodingChoice::Utf8;
  return host::openMemoryText(Prose, Text.Prose.Text, Target);
}

void placeLongest(const ProseText& Text, figures::TextFigures& Figures) {
  analysis::SentenceSpan& Longest = Figures.Longest;
  if (!Text.Markdown || Longest.Characters == 0) return;
  text::SourcePlaces Places(Text.Prose, Text.Source);
  Places.lineAndColumn(Places.offset(Longest.Line, Longest.Column), Longest.Line, Longest.Column);
}

} // namespace cli
