// cli/usage.cpp: the command table, the usage text and the hint for a mistyped command.
#include "cli/usage.h"

#include "cli/cli.h"
#include "figures/rules.h"
#include "host/language.h"
#include "words/words.h"

#include <algorithm>
#include <string>

namespace cli {

// The synopsis of every command: a line "verdax COMMAND ..." each, the
// lines indented under one going on with it.
static const char* synopsis() {
  // commandUsage cuts this text up by its layout, so every wording of it, translated or not, has
  // to keep four things: "verdax ", the command's name and a blank on each synopsis line; at least
  // two blanks before a line that goes on with one; no "verdax " inside such a line; and a line
  // end after the last line, since text without one is not picked up.
  return host::tr(
      "usage: verdax [FILE]                                  the full-screen checker\n"
      "       verdax paragraphs FILE... [--sjis]             paragraph report\n"
      "       verdax endings FILE... [--sjis]                sentence-ending report\n"
      "       verdax lengths FILE... [--sjis]                sentence-length report\n"
      "       verdax kanji FILE... [--sjis]                  kanji usage-rate report\n"
      "       verdax kanji-list --grade N FILE -o OUT [-j N] kanji of grade N and above\n"
      "       verdax kanji-text --grade N FILE -o OUT [-j N] the whole text, those kanji marked\n"
      "       verdax count KEYWORD FILE... [--sjis]          occurrences per sentence\n"
      "       verdax count --keywords KEYFILE FILE... [--sjis]\n"
      "                                                      the same for every keyword\n"
      "       verdax count --word LEMMA FILE... [--sjis] [--dictionary DIR]\n"
      "                                                      a word in every inflected form\n"
      "       verdax examples KEYWORD FILE -o OUT [--half-width] [--sort ORDER]\n"
      "       verdax examples --keywords KEYFILE FILE -o OUT [--half-width]\n"
      "                      [--sort ORDER]\n"
      "       verdax examples --word LEMMA FILE -o OUT [--half-width] [--sort ORDER]\n"
      "                      [--dictionary DIR] [-j N]\n"
      "       verdax summary FILE... [--grade N] [--keyword K]... [--long N]\n"
      "                      [--reader-grade N] [--dictionary DIR] [--format table|csv|tsv|json]\n"
      "                      [-j N]\n"
      "                                                      one row of figures per file\n"
      "       verdax check FILE... [--rules ID,...|all] [--max-length N|none]\n"
      "                      [--style auto|plain|polite|none] [--max-grade N] [--max-commas N]\n"
      "                      [--max-kanji-run N] [--kanji-run-allow WORD]... [--max-same-ending N]\n"
      "                      [--reader-grade N] [--format text|json|sarif]\n"
      "                      [--columns characters|bytes|utf16] [--dictionary DIR] [-j N]\n"
      "                                                      findings as FILE:LINE:COLUMN: message [RULE]\n"
      "       verdax report FILE... [--grade N] [--long N] [--keyword K]... [--reader-grade N]\n"
      "                      [--dictionary DIR] [-o OUT|DIR]\n"
      "                                                      a page to look at and print (HTML)\n"
      "       verdax words FILE... [--format table|csv|tsv|json] [--pos CLASS,...] [--min N]\n"
      "                      [--per-file] [--dictionary DIR] [-j N]\n"
      "                                                      the words, most frequent first\n"
      "       verdax ruby --reader-grade N FILE -o OUT [--first-only] [--dictionary DIR]\n"
      "                                                      the text with readings (furigana)\n"
      "       verdax lsp                                     the checker as a language server for editors\n");
}

// Joins the synopsis and the paragraphs under it, each passed through host::tr by itself, so a
// paragraph can be reworded or translated without touching its neighbours. Each piece brings its
// own line end; the bare "\n" pieces between them make the blank lines that part the synopsis, the
// general notes and the notes on single commands.
std::string usageText() {
  std::string Text = synopsis();
  Text += "\n";
  Text += host::tr("Reports go to standard output as UTF-8; --sjis writes the bytes of the report\n"
                   "file instead (Shift-JIS, CR LF). FILE, KEYFILE and OUT are paths, or DOS names\n"
                   "when they start with a drive letter and a colon (b:essay.txt); \"-\" is standard\n"
                   "input, held in memory up to 1 GiB (--max-input SIZE: 512M, 4G). The report\n"
                   "commands take several FILEs, each report after its name.\n");
  Text += host::tr("Texts are read as UTF-8, UTF-16 (with a byte-order mark) or Shift-JIS, with CR LF\n"
                   "or LF lines, as each file shows; --encoding auto|sjis|utf-8 (or\n"
                   "VERDAX_ENCODING) sets the encoding instead.\n");
  Text += host::tr("A KEYWORD is read as one typed at the prompt: blanks around it are dropped, and\n"
                   "double quotes keep commas and blanks (\"天気,雨\"). The kanji commands, summary,\n"
                   "check and report take --grade-table 1989|2020, the grade allocation of 1989\n"
                   "(the default) or of 2020; VERDAX_GRADE_TABLE sets it for them and for the\n"
                   "full-screen checker.\n");
  Text += host::tr("A long option takes its value after a blank or after \"=\": --format=csv.\n");
  // For summary the choice is made file by file: --markdown or --no-markdown settles it for all
  // the files, and without either each file's own name decides, so one run can mix a.md read as
  // prose with b.txt read as it stands.
  Text += host::tr("summary, check and report read a Markdown text (.md, .markdown, or any with\n"
                   "--markdown) as its prose alone: no code, HTML, link targets or front matter,\n"
                   "a paragraph's wrapped lines one run of text; --no-markdown reads it as it\n"
                   "stands, as the other reports do.\n");
  Text += host::tr("--format json gives the figures of paragraphs, endings, lengths, kanji and\n"
                   "count as one JSON object on one line per file: JSON Lines, for jq -s or a\n"
                   "reader line by line.\n");
  Text += "\n";
  // The figures here repeat what summaryCommand.cpp does and have to change with it. With fewer
  // files than jobs, each file gets the jobs, capped at the most pieces, divided by the number of
  // files and rounded down: -j 8 gives two files 4 threads each, and three files 2 each.
  Text += host::tr("summary reads every paragraph (the reports stop at 300) and N files at once,\n"
                   "or a long Shift-JIS text in N pieces at once (-j, the number of cores unless\n"
                   "told; 16 pieces at most); a file that cannot be read gives a row with its\n"
                   "error and status 1. --long N counts the sentences longer than N characters\n"
                   "(100), --grade N the kanji of grade N and above (grade codes 0 and 7 above\n"
                   "every grade), --keyword K each keyword's occurrences. The table is the\n"
                   "default on a terminal, TSV elsewhere.\n");
  // The limits in brackets (100, 3, 6, 2) are plain text, not taken from the rules' own settings,
  // so a changed default has to be changed here by hand, and in the translations.
  Text += host::tr("check reads sentences as a reader does (quotations inside them, closing\n"
                   "particles set aside) and runs its rules: length (over --max-length, 100),\n"
                   "style (an ending of the other style), grade (kanji above --max-grade N),\n"
                   "commas (over --max-commas 読点, 3), kanji-run (over --max-kanji-run kanji in\n"
                   "a row, 6), same-ending (over --max-same-ending alike, 2), halfwidth-kana,\n"
                   "brackets (unpaired in their line), mixed-marks (。 and ．, 、 and ，) and\n"
                   "period (text after a line's last 。); --rules picks some, every one but grade\n"
                   "runs by default. Status 0: nothing found, 1: findings, 2: usage error or a\n"
                   "file that could not be read.\n");
  // This paragraph is printed whether or not this build has the analyser; analyserState is what
  // tells the user if these rules can run here.
  Text += host::tr("With the word analyser (MeCab) check reads words too: doubled-particle\n"
                   "(私は彼は), ra-dropping (見れる, 走れれる), repeated-word (これはは),\n"
                   "doubled-conjunction (two sentences opening with しかし), doubled-ga (the\n"
                   "adversative が twice), redundant (することができる) and double-negative\n"
                   "(ないわけではない) run by default, weak-phrase (かもしれない) when asked for;\n"
                   "commas then leaves out a 読点 between nouns of a list. -j N checks a text's\n"
                   "pieces and analyses its words on N threads.\n");
  // summary shows the order meant: --long is looked at first, then the [summary] setting, and with
  // neither the built-in default stands.
  Text += host::tr("Every command reads .verdax.toml from the first text's folder or the nearest\n"
                   "above it (--config FILE names one, --no-config reads none); options beat it.\n");
  Text += host::tr("Columns count characters, or with --columns bytes the bytes of the line in\n"
                   "UTF-8 (as vim counts them) or utf16 its UTF-16 units; --format sarif gives\n"
                   "SARIF 2.1.0 for code-scanning services.\n");
  Text += host::tr("lsp serves the checker to editors over standard input and output (the\n"
                   "Language Server Protocol); the README shows how to set up each editor.\n");
  Text += host::tr("report writes one HTML page, all in one file: the figures of summary, charts,\n"
                   "the text with each kanji coloured by its grade (bold from grade N on), the\n"
                   "long sentences (over N characters, 100) and style breaks marked, and each\n"
                   "keyword in context. It goes to standard output or OUT; with several files,\n"
                   "or a directory DIR, DIR gets a page for each and index.html, a row for each.\n");
  Text += host::tr("count --word 行く counts 行った, 行きます and 行かない too: every form of the\n"
                   "word whose base form is LEMMA, as the word analyser reads the text.\n");
  Text += host::tr("examples --word 行く lists every form of the word (行っ, 行き, 行か ...) as a\n"
                   "typed keyword's occurrences are listed. --sort left or right orders each\n"
                   "keyword's lines by the context before it (its nearest character first) or\n"
                   "by the keyword and the context after it, as a concordancer does; position,\n"
                   "the default, keeps the text's order.\n");
  Text += host::tr("words lists the words of the FILEs together (of each with --per-file) with\n"
                   "their base form, reading, part of speech and count, as the word analyser\n"
                   "(MeCab) reads them; --pos 名詞,動詞 keeps those classes, --min N the words met\n"
                   "N times or more. --dictionary DIR (or VERDAX_MECAB_DICTIONARY) names the\n"
                   "MeCab dictionary; else MeCab's own configuration (mecabrc) does.\n");
  // summary needs no analyser for this: without one the readings come from the dictionary, and the
  // heading of its list says so.
  Text += host::tr("--reader-grade N (or reader_grade in .verdax.toml) is for a reader of grade N\n"
                   "(0 to 6): summary and report list the kanji above it once each with their\n"
                   "count and reading (the word's, from the word analyser, else the dictionary's),\n"
                   "check flags the first of each. ruby writes the text with the reading of every\n"
                   "word that holds such a kanji in Aozora Bunko's notation (｜漢字《かんじ》), in\n"
                   "the text's encoding and line ends; --first-only gives each word its reading\n"
                   "where it first occurs.\n");
  return Text;
}

// Tells in one sentence or two whether the word rules can run, and what to install if not. It
// finds out by trying: the build is asked first, then a model is really opened, so a missing or
// broken dictionary shows up here in the analyser's own words.
std::string analyserState() {
  if (!words::analyserBuilt())
    return host::trf("The word analyser (MeCab) is not built in: the word rules, words and count\n"
                     "--word need it; install %s and build verdax again.",
                     {words::AnalyserPackages});
  try {
    // Found is made only to see whether making it throws, and is let go on return. The empty
    // Arguments stand for a command line without options, so a --dictionary given to this run is
    // not taken into account.
    words::Model Found(chosenDictionary(Arguments{}));
    return host::tr("The word analyser (MeCab) is built in and its dictionary was found: the word\n"
                    "rules run by default.");
  } catch (const words::AnalyserError& Error) {
    // The message stands in the middle of a sentence, after "but" and before a semicolon, so
    // AnalyserError messages have to read as a clause without a full stop.
    return host::trf("The word analyser (MeCab) is built in, but %s;\n"
                     "install mecab-ipadic-utf8 or name a dictionary with --dictionary DIR.",
                     {Error.Message});
  }
}

// The usage lines of one command, as the synopsis has them, the first after
// the synopsis's own word for usage and the others under it.
std::string commandUsage(std::string_view Name) {
  // Head, Line and Rest are views into this one text; only what goes into Lines is copied.
  const std::string_view Text = synopsis();
  // The word for usage before the first line's "verdax", and the blanks
  // that stand for it on the lines below.
  const std::string_view Head = Text.substr(0, Text.find("verdax "));
  // The indent is measured on the second line, not taken from Head's length: a translated word for
  // usage can have more bytes than it has columns on the screen. In English both are 7.
  const std::string_view Second = Text.substr(Text.find('\n') + 1);
  // The second line must hold "verdax "; without it find gives npos, and a string of that many
  // blanks throws std::length_error.
  const std::string Under(Second.find("verdax "), ' ');
  // The blank at the end keeps "kanji" from matching the lines of kanji-list and kanji-text.
  const std::string Wanted = "verdax " + std::string(Name) + " ";
  std::string Lines;
  // True from a line of the wanted command until a line that belongs to another.
  bool Continued = false;  // the indented lines under a synopsis go on with it
  std::string_view Rest = Text;
  for (std::size_t End; (End = Rest.find('\n')) != std::string_view::npos; Rest.remove_prefix(End + 1)) {
    std::string_view Line = Rest.substr(0, End);
    if (std::size_t At = Line.find(Wanted); At != std::string_view::npos) {
      // The line is cut at "verdax" and given a new start, as the wanted command seldom stands
      // first in the synopsis. For count, the KEYWORD line gets "usage: " and the --keywords and
      // --word lines get seven blanks.
      Lines += (Lines.empty() ? std::string(Head) : Under) + std::string(Line.substr(At)) + "\n";
      Continued = true;
    } else if (Continued && Line.starts_with("  ") && Line.find("verdax ") == std::string_view::npos) {
      // Kept with its own indent, so options and descriptions stay lined up as in the full
      // synopsis.
      Lines += std::string(Line) + "\n";
    } else {
      // Another command's line ends the run; the lines indented under it are then passed over too.
      Continued = false;
    }
  }
  // Empty when no synopsis line names the command.
  return Lines;
}

// A command added here also needs its line in the synopsis, or commandUsage finds nothing for it.
// The order counts in nearestCommand, where the earlier of two equally near names wins.
static constexpr Command Commands[] = {
    {"paragraphs", runParagraphs}, {"endings", runEndings},       {"lengths", runLengths},
    {"kanji", runKanji},           {"kanji-list", runKanjiList},  {"kanji-text", runKanjiText},
    {"count", runCount},           {"examples", runExamples},     {"summary", runSummary},
    {"check", runCheck},           {"report", runReport},         {"words", runWords},
    {"ruby", runRuby},
    {"lsp", runLsp},
};

// Takes the exact name only, with no prefixes. The pointer leads into the static table, so it
// stays good for the whole run; null means there is no such command.
const Command* findCommand(std::string_view Name) {
  for (const Command& Cmd : Commands)
    if (Cmd.Name == Name)
      return &Cmd;
  return nullptr;
}

// Offers the command with the smallest edit distance below 3, or else the first one that Word
// begins. An empty Word gets no suggestion: even "lsp" is three letters away, and a prefix must
// have three letters to count.
std::optional<std::string_view> nearestCommand(std::string_view Word) {
  std::optional<std::string_view> Best;
  std::size_t BestDistance = 3;
  for (const Command& Cmd : Commands) {
    std::size_t Distance = figures::editDistance(Word, Cmd.Name);
    // The prefix test helps words cut short: "summ" lacks three letters of "summary", too many for
    // the distance test alone. It applies only while nothing has been found, so it cannot push out
    // an earlier match, but a later name at a smaller distance can still replace it.
    if (Distance < BestDistance || (Cmd.Name.starts_with(Word) && Word.size() >= 3 && !Best)) {
      Best = Cmd.Name;
      // A prefix match may be far off: "exa" is 5 from "examples". Taking the smaller number
      // leaves the limit at 3; with 5 stored, a later name at distance 4 would replace the better
      // guess.
      BestDistance = std::min(Distance, BestDistance);
    }
  }
  return Best;
}

} // namespace cli
