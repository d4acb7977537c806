// cli/proseTexts.h: the texts that check, summary and report read: the file
// as it stands or, for a Markdown text, its prose (text/markdown.h) as a
// text of its own, with the source it came from.
#pragma once
#include "cli/options.h"
#include "figures/figures.h"
#include "host/drives.h"
#include "host/files.h"
#include "text/markdown.h"

#include <string>
#include <string_view>

namespace cli {

/// A text as check, summary and report read it.
struct ProseText {
  host::InputFile File;  // what the checker and the figures read
  bool Markdown = false;
  std::string Source;    // Markdown: the text in UTF-8, a line end (LF) after each line
  text::MarkdownProse Prose;
  ProseText() = default;
  ProseText(const ProseText&) = delete;  // File reads Prose.Text where it lies
  ProseText& operator=(const ProseText&) = delete;
};

/// True when a text is read as Markdown: --markdown, or a name that ends in
/// .md or .markdown without --no-markdown.
bool readsMarkdown(const Arguments& Args, std::string_view Name);
/// Opens a text (a name givenFile gave) as ProseText describes.
void openProse(host::Drives& Disk, const std::string& Target, bool Markdown, ProseText& Text);
/// A second reader of the text that openProse opened, from its start.
host::InputFile reopenProse(host::Drives& Disk, const std::string& Target, const ProseText& Text);
/// The longest sentence of a text's figures at its place in the source.
void placeLongest(const ProseText& Text, figures::TextFigures& Figures);

} // namespace cli
