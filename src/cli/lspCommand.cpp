// cli/lspCommand.cpp: `verdax lsp`, the checker as a language server for
// editors: JSON-RPC 2.0 over standard input and output. The server holds
// each open document as the editor sends it, checks it with the rules of
// `check` once the messages waiting have been taken, and publishes the
// findings as diagnostics. Standard output carries protocol messages only;
// what the server has to say goes to standard error.
#include "cli/cli.h"
#include "cli/lspMessages.h"
#include "cli/lspText.h"

#include "host/files.h"
#include "host/runTimeError.h"
#include "text/encoding.h"
#include "figures/check.h"
#include "figures/wordRules.h"
#include "kanji/gradeTable.h"
#include "output/json.h"
#include "settings/settings.h"
#include "text/markdown.h"
#include "host/language.h"
#include "words/words.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace cli {

namespace {

using nlohmann::json;

// The errors of JSON-RPC and the protocol.
enum ErrorCode : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
};

// The most diagnostics published for one document; past them one more says
// how many were left out. An editor shows no more than that usefully, and
// the message stays a few megabytes however long the document.
constexpr std::size_t MaxDiagnostics = 10000;

// A fix that a code action offers: the text that replaces a range.
struct Fix {
  lsp::Position Start, End;
  std::string NewText;
  std::string Title;
  std::string Diagnostic;  // the diagnostic it mends, in JSON
};

struct Document {
  std::string Text;  // UTF-8, as the editor holds it
  long long Version = 0;
  std::string Path;  // the host path of a file: URI, "" for any other
  bool Markdown = false;  // its prose alone is checked (text/markdown.h)
  bool Checked = false;
  std::vector<Fix> Fixes;  // from the last check
  // The word findings of its text, kept in pieces of lines, so that a change
  // has only the pieces it touched analysed again.
  std::unique_ptr<figures::WordFindingCache> Words = std::make_unique<figures::WordFindingCache>();
};

struct Server {
  explicit Server(const Arguments& Args) : Args(Args) {}
  const Arguments& Args;     // --config and --no-config hold for every document
  bool Initialized = false;  // initialize has been answered
  bool ShutDown = false;
  bool Gone = false;         // the output closed: the client is no more
  lsp::UnitKind Unit = lsp::UnitKind::Utf16;
  std::map<std::string, Document> Documents;  // by URI
  host::Drives Disk;
  std::optional<kanji::GradeTable> Tables[2];  // 1989 and 2020, made when first wanted
  // The word analyser's dictionaries by directory ("" for MeCab's own),
  // loaded when first wanted, or why one could not be.
  struct Dictionary {
    std::unique_ptr<words::Model> Model;
    std::string Failure;
  };
  std::map<std::string, Dictionary> Dictionaries;
};

// Thrown where a message's parameters are not what its method takes.
struct BadParams {
  std::string Message;
};

// A member of an object, of the type asked for; BadParams when it is missing or
// of another type.
const json& member(const json& Object, const char* Name) {
  if (!Object.is_object() || !Object.contains(Name))
    throw BadParams{std::string("missing ") + Name};
  return Object[Name];
}
const std::string& stringMember(const json& Object, const char* Name) {
  const json& Value = member(Object, Name);
  if (!Value.is_string()) throw BadParams{std::string(Name) + " is no string"};
  return Value.get_ref<const std::string&>();
}
long long numberMember(const json& Object, const char* Name) {
  const json& Value = member(Object, Name);
  if (!Value.is_number_integer()) throw BadParams{std::string(Name) + " is no whole number"};
  return Value.get<long long>();
}

lsp::Position positionOf(const json& Object) {
  return {numberMember(Object, "line"), numberMember(Object, "character")};
}

std::string dump(const json& Value) { return Value.dump(-1, ' ', false, json::error_handler_t::replace); }

void send(Server& S, std::string_view Message) {
  if (!S.Gone && !lsp::writeMessage(Message)) S.Gone = true;
}

void send(Server& S, const json& Message) { send(S, std::string_view(dump(Message))); }

void respond(Server& S, const json& Id, json Result) {
  send(S, json{{"jsonrpc", "2.0"}, {"id", Id}, {"result", std::move(Result)}});
}

void respondError(Server& S, const json& Id, int Code, const std::string& Message) {
  send(S, json{{"jsonrpc", "2.0"}, {"id", Id}, {"error", {{"code", Code}, {"message", Message}}}});
}

// Builds a message's JSON as the library's own parser does, but takes each
// string over from the parser rather than copying it, so that the text of
// a large document is not held once more while its message is parsed.
class MessageBuilder {
public:
  explicit MessageBuilder(json& Root) : Root(Root) {}
  bool null() { return put(nullptr); }
  bool boolean(bool Value) { return put(Value); }
  bool number_integer(json::number_integer_t Value) { return put(Value); }
  bool number_unsigned(json::number_unsigned_t Value) { return put(Value); }
  bool number_float(json::number_float_t Value, const std::string&) { return put(Value); }
  bool string(std::string& Value) { return put(std::move(Value)); }
  bool binary(json::binary_t& Value) { return put(std::move(Value)); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool key(std::string& Name) {
    Member = &(*Open.back())[Name];
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
  json& Root;
  std::vector<json*> Open;  // the objects and arrays being filled, innermost last
  json* Member = nullptr;   // the object member whose value comes next

  json* place(json&& Value) {
    if (Open.empty()) return &(Root = std::move(Value));
    if (Open.back()->is_array()) {
      Open.back()->push_back(std::move(Value));
      return &Open.back()->back();
    }
    return &(*Member = std::move(Value));
  }
  bool put(json&& Value) {
    place(std::move(Value));
    return true;
  }
  bool open(json&& Value) {
    Open.push_back(place(std::move(Value)));
    return true;
  }
  bool close() {
    Open.pop_back();
    return true;
  }
};

// A message's JSON, from its bytes; discarded when they are no JSON.
template <typename Bytes>
json parseMessage(Bytes First, Bytes Last) {
  json Message;
  MessageBuilder Builder(Message);
  if (!json::sax_parse(First, Last, &Builder)) return json(json::value_t::discarded);
  return Message;
}

// The host path of a file: URI, its %XX escapes decoded; "" for any other.
std::string pathOfUri(std::string_view Uri) {
  if (!Uri.starts_with("file://")) return "";
  Uri.remove_prefix(7);
  if (std::size_t Slash = Uri.find('/'); Slash != 0) {
    if (Slash == std::string_view::npos || Uri.substr(0, Slash) != "localhost") return "";
    Uri.remove_prefix(Slash);  // file://localhost/path
  }
  std::string Path;
  for (std::size_t I = 0; I < Uri.size(); ++I) {
    if (Uri[I] == '%' && I + 2 < Uri.size() && std::isxdigit(static_cast<unsigned char>(Uri[I + 1])) &&
        std::isxdigit(static_cast<unsigned char>(Uri[I + 2]))) {
      Path += static_cast<char>(std::stoi(std::string(Uri.substr(I + 1, 2)), nullptr, 16));
      I += 2;
    } else if (Uri[I] == '?' || Uri[I] == '#') {
      break;
    } else {
      Path += Uri[I];
    }
  }
  return Path;
}

// How far a finding reaches from its place: a sentence's rules to its
// terminator, a run over its characters, a word rule over its phrase, a mark
// or a kanji itself, the text after a line's last terminator to the line's end.
void reach(lsp::PlaceFinder& End, const figures::Finding& F) {
  using figures::RuleKind;
  switch (F.Rule) {
  case RuleKind::Length:
  case RuleKind::Style:
  case RuleKind::SameEnding: End.movePastTerminator(); break;
  case RuleKind::KanjiRun:
  case RuleKind::HalfwidthKana: End.moveBy(F.Characters); break;
  case RuleKind::Period: End.moveBy(std::numeric_limits<long long>::max()); break;
  default:
    if (figures::isWordRule(F.Rule))
      End.moveBy(std::max(F.Characters, 1LL));  // the phrase
    else
      End.moveBy(F.Fixable && F.Mend.Column == F.Column ? std::max(F.Mend.Characters, 1LL) : 1);
    break;
  }
}

int severityOf(figures::RuleKind Rule) {
  return Rule == figures::RuleKind::Grade ? 3 : 2;  // information for a kanji, else a warning
}

void putPosition(output::JsonWriter& W, lsp::Position P) {
  output::beginObject(W);
  output::key(W, "line");
  output::value(W, P.Line);
  output::key(W, "character");
  output::value(W, P.Character);
  output::endObject(W);
}

void putDiagnostic(output::JsonWriter& W, lsp::Position Start, lsp::Position End, int Severity,
                   std::string_view Code, std::string_view Message) {
  output::beginObject(W);
  output::key(W, "range");
  output::beginObject(W);
  output::key(W, "start");
  putPosition(W, Start);
  output::key(W, "end");
  putPosition(W, End);
  output::endObject(W);
  output::key(W, "severity");
  output::value(W, Severity);
  if (!Code.empty()) {
    output::key(W, "code");
    output::value(W, Code);
  }
  output::key(W, "source");
  output::value(W, "verdax");
  output::key(W, "message");
  output::value(W, Message);
  output::endObject(W);
}

// The places of a Markdown document's findings: found in its prose, which
// the checker read, and taken back to the editor's text, its source.
struct ProsePlaces {
  const text::MarkdownProse& Prose;
  text::SourcePlaces Back;
  lsp::PlaceFinder Source;  // at the last finding's start
  ProsePlaces(const text::MarkdownProse& Prose, const Document& Doc, lsp::UnitKind Unit)
      : Prose(Prose), Back(Prose, Doc.Text), Source(Doc.Text, Unit, lsp::NumberingKind::Editor) {}
};

// The findings of a document as diagnostics, and the fixes of those that
// have one.
class DiagnosticWriter final : public figures::FindingSink {
public:
  DiagnosticWriter(Server& S, Document& Doc, output::JsonWriter& W, const text::MarkdownProse* Prose)
      : S(S), Doc(Doc), W(W),
        Places(Prose ? std::string_view(Prose->Text) : std::string_view(Doc.Text),
               Prose ? lsp::UnitKind::Utf8 : S.Unit, lsp::NumberingKind::Reader) {
    if (Prose) Markdown.emplace(*Prose, Doc, S.Unit);
  }

  void take(const figures::Finding& F) override {
    const lsp::PlaceFinder Before = Places;
    Places.moveTo(F.Line, F.Column);
    if (++Found > MaxDiagnostics) {
      if (!FirstLeftOut) FirstLeftOut = startOf(Places);
      return;
    }
    lsp::PlaceFinder End = Places;
    reach(End, F);
    Message.clear();
    figures::appendFindingMessage(Message, F, S.Disk.Foreign.get());
    const std::size_t Start = W.Text.size();
    const lsp::Position From = startOf(Places);
    putDiagnostic(W, From, endOf(End), severityOf(F.Rule), figures::ruleName(F.Rule), Message);
    if (!F.Fixable) return;
    lsp::PlaceFinder Mend = F.Mend.Column >= F.Column ? Places : Before;
    Mend.moveTo(F.Line, F.Mend.Column);
    lsp::PlaceFinder MendEnd = Mend;
    MendEnd.moveBy(F.Mend.Characters);
    const std::string Replacement = figures::findingText(F.Mend.Replacement, S.Disk.Foreign.get());
    std::string_view Diagnostic = std::string_view(W.Text).substr(Start);
    if (Diagnostic.starts_with(",")) Diagnostic.remove_prefix(1);
    Doc.Fixes.push_back({Mend.offset() == Places.offset() ? From : startOf(Mend), endOf(MendEnd), Replacement,
                         Replacement.empty() ? "削除する" : "「" + Replacement + "」にする", std::string(Diagnostic)});
  }
  // The last diagnostic: how many were left out, when some were.
  void finish() {
    if (FirstLeftOut)
      putDiagnostic(W, *FirstLeftOut, *FirstLeftOut, 3, "",
                    "ほかに" + std::to_string(Found - MaxDiagnostics) + "件の指摘があります（表示は最初の" +
                        std::to_string(MaxDiagnostics) + "件）");
  }

private:
  // The editor's position of a place in the checked text where a stretch
  // starts, and of one where it ends; the places of a Markdown document are
  // those in its source of the prose around them.
  lsp::Position startOf(const lsp::PlaceFinder& At) {
    if (!Markdown) return At.position();
    return sourcePosition(Markdown->Back.sourceOffset(At.offset()), true);
  }
  lsp::Position endOf(const lsp::PlaceFinder& At) {
    if (!Markdown) return At.position();
    return sourcePosition(Markdown->Back.sourceEnd(At.offset()), false);
  }
  // Findings start in order: the source is walked on to each start, and an
  // end (or a mend before the last start) is found from a copy.
  lsp::Position sourcePosition(std::size_t Offset, bool Start) {
    lsp::PlaceFinder& Source = Markdown->Source;
    if (Offset < Source.offset()) {
      lsp::PlaceFinder Again(Doc.Text, S.Unit, lsp::NumberingKind::Editor);
      Again.moveToOffset(Offset);
      return Again.position();
    }
    if (Start) {
      Source.moveToOffset(Offset);
      return Source.position();
    }
    lsp::PlaceFinder Ahead = Source;
    Ahead.moveToOffset(Offset);
    return Ahead.position();
  }

  Server& S;
  Document& Doc;
  output::JsonWriter& W;
  lsp::PlaceFinder Places;  // in the checked text: the document's, or its prose
  std::optional<ProsePlaces> Markdown;
  std::size_t Found = 0;
  std::optional<lsp::Position> FirstLeftOut;
  std::string Message;
};

// The options of `check` for a document: those of the configuration file
// found from its folder (the working directory's for a document that is no
// file), or the one --config names; with them the word analyser, nullptr
// when no word rule is on. A dictionary that cannot be loaded leaves the
// word rules out, said once on standard error; where the configuration file
// asks for a word rule or names the dictionary, it is an error of the file.
// ForReader: the file's reader_grade sets the grade rule, which then flags
// the first of each kanji only.
figures::CheckOptions optionsFor(Server& S, const Document& Doc, const kanji::GradeTable*& Table,
                                 const words::Model*& Words, bool& ForReader) {
  const std::string Directory = Doc.Path.empty() ? "." : settings::textDirectory(Doc.Path);
  const settings::Settings File = settings::settingsFor(Directory, S.Args.Config, S.Args.NoConfig);
  std::string Error;
  settings::CheckSettings Given;
  Given.MaxGrade = settings::checkReaderGrade(File);
  ForReader = Given.MaxGrade.has_value();
  std::optional<figures::CheckOptions> Options = settings::checkOptions(Given, File, *S.Disk.Foreign, Error);
  if (!Options) throw settings::SettingsError{File.File, 0, "", Error};
  const kanji::GradeTableKind Kind = settings::chosenGradeTable(std::nullopt, File);
  std::optional<kanji::GradeTable>& Made = S.Tables[Kind == kanji::GradeTableKind::Year1989 ? 0 : 1];
  if (!Made) kanji::buildGradeTable(Made.emplace(), Kind);
  Table = &*Made;
  Words = nullptr;
  bool Any = false;
  for (const figures::RuleInfo& Rule : figures::allRules())
    Any = Any || (Rule.NeedsWords && figures::has(Options->Rules, Rule.Kind));
  if (!Any) return *Options;
  const std::string Dictionary = settings::chosenDictionary(S.Args.Dictionary, File);
  auto [At, New] = S.Dictionaries.try_emplace(Dictionary);
  if (New) {
    try {
      At->second.Model = std::make_unique<words::Model>(Dictionary);
    } catch (const words::AnalyserError& Problem) {
      At->second.Failure = Problem.Message;
    }
  }
  Words = At->second.Model.get();
  if (Words) return *Options;
  const std::string& Failure = At->second.Failure;
  if (S.Args.Dictionary) throw settings::SettingsError{"", 0, "--dictionary", Failure};
  if (File.Dictionary) throw settings::SettingsError{File.File, 0, "dictionary", Failure};
  if (!File.Check.RulesList.empty()) throw settings::SettingsError{File.File, 0, "check.rules", Failure};
  if (New) lsp::logLine("the word rules are not run: " + Failure);
  for (const figures::RuleInfo& Rule : figures::allRules())
    if (Rule.NeedsWords) Options->Rules.reset(static_cast<std::size_t>(Rule.Kind));
  return *Options;
}

// Checks a document and publishes its findings. A configuration file that
// cannot be used is one diagnostic, an error at the document's start.
void publish(Server& S, const std::string& Uri, Document& Doc) {
  Doc.Checked = true;
  Doc.Fixes.clear();
  output::JsonWriter W;
  W.Indent = false;
  output::beginObject(W);
  output::key(W, "jsonrpc");
  output::value(W, "2.0");
  output::key(W, "method");
  output::value(W, "textDocument/publishDiagnostics");
  output::key(W, "params");
  output::beginObject(W);
  output::key(W, "uri");
  output::value(W, Uri);
  output::key(W, "version");
  output::value(W, Doc.Version);
  output::key(W, "diagnostics");
  output::beginArray(W);
  try {
    const kanji::GradeTable* Table = nullptr;
    const words::Model* Words = nullptr;
    bool ForReader = false;
    const figures::CheckOptions Options = optionsFor(S, Doc, Table, Words, ForReader);
    std::optional<text::MarkdownProse> Prose;
    if (Doc.Markdown) Prose = text::markdownProse(Doc.Text);
    const std::string_view Checked = Prose ? std::string_view(Prose->Text) : std::string_view(Doc.Text);
    const std::span<const long long> Headings = Prose ? std::span<const long long>(Prose->Headings) : std::span<const long long>();
    host::InputFile Text = host::openMemoryText(S.Disk, Checked, "document");
    DiagnosticWriter Out(S, Doc, W, Prose ? &*Prose : nullptr);
    figures::FirstOfEachKanji FirstOnly(Out);
    figures::FindingSink& Sink = ForReader ? static_cast<figures::FindingSink&>(FirstOnly) : Out;
    if (Words)
      Doc.Words->check(Text, host::openMemoryText(S.Disk, Checked, "document"), Options, *Table, *Words,
                       static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), *S.Disk.Foreign,
                       Sink, Headings);
    else
      figures::checkText(Text, Options, *Table, Sink, Headings);
    Out.finish();
  } catch (const settings::SettingsError& Error) {
    putDiagnostic(W, {}, {}, 1, "", Error.what());
  } catch (const text::RunTimeError& Error) {
    lsp::logLine(Uri + ": " + text::sjisToUtf8(host::errorMessage(Error)));
  }
  output::endArray(W);
  output::endObject(W);
  output::endObject(W);
  send(S, std::string_view(W.Text));
}

// Publishes the documents changed since their last check.
void publishChanged(Server& S) {
  for (auto& [Uri, Doc] : S.Documents)
    if (!Doc.Checked) publish(S, Uri, Doc);
}

json initializeResult(Server& S, const json& Params) {
  // The first unit the client lists that the server counts in; UTF-16, which
  // every client knows, when it lists none.
  S.Unit = lsp::UnitKind::Utf16;
  std::string Name = "utf-16";
  if (Params.is_object() && Params.contains("capabilities")) {
    const json& Capabilities = Params["capabilities"];
    if (Capabilities.is_object() && Capabilities.contains("general") && Capabilities["general"].is_object() &&
        Capabilities["general"].contains("positionEncodings") &&
        Capabilities["general"]["positionEncodings"].is_array()) {
      for (const json& Offered : Capabilities["general"]["positionEncodings"]) {
        if (!Offered.is_string()) continue;
        const std::string& Kind = Offered.get_ref<const std::string&>();
        if (Kind == "utf-8") S.Unit = lsp::UnitKind::Utf8;
        else if (Kind == "utf-32") S.Unit = lsp::UnitKind::Utf32;
        else if (Kind != "utf-16") continue;
        Name = Kind;
        break;
      }
    }
  }
  return {{"capabilities",
           {{"positionEncoding", Name},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
          {"serverInfo", {{"name", "verdax"}, {"version", VERDAX_VERSION}}}};
}

Document& openDocument(Server& S, const json& Params) {
  const std::string& Uri = stringMember(member(Params, "textDocument"), "uri");
  auto Found = S.Documents.find(Uri);
  if (Found == S.Documents.end()) throw BadParams{"no document is open as " + Uri};
  return Found->second;
}

void didOpen(Server& S, json& Params) {
  json& Item = Params.at("textDocument");
  const std::string Uri = stringMember(Item, "uri");
  stringMember(Item, "text");
  Document& Doc = S.Documents[Uri];
  // The text is taken over from the parsed message, not copied.
  Doc.Text = std::move(Item["text"].get_ref<std::string&>());
  Doc.Version = Item.contains("version") && Item["version"].is_number_integer() ? Item["version"].get<long long>() : 0;
  Doc.Path = pathOfUri(Uri);
  // Markdown by the editor's word for the language (markdown; text and
  // plaintext are plain), or else by the name.
  const json Language = Item.contains("languageId") ? Item["languageId"] : json();
  Doc.Markdown = Language == "markdown" ||
                 (Language != "text" && Language != "plaintext" && text::isMarkdownName(Doc.Path.empty() ? Uri : Doc.Path));
  Doc.Checked = false;
}

void didChange(Server& S, json& Params) {
  Document& Doc = openDocument(S, Params);
  const json& Changes = member(Params, "contentChanges");
  if (!Changes.is_array()) throw BadParams{"contentChanges is no array"};
  for (json& Change : Params["contentChanges"]) {
    stringMember(Change, "text");
    std::string& New = Change["text"].get_ref<std::string&>();
    if (!Change.contains("range")) {
      Doc.Text = std::move(New);
      continue;
    }
    const json& Range = Change["range"];
    lsp::replaceRange(Doc.Text, positionOf(member(Range, "start")), positionOf(member(Range, "end")), S.Unit, New);
  }
  const json& Item = Params["textDocument"];
  if (Item.contains("version") && Item["version"].is_number_integer()) Doc.Version = Item["version"].get<long long>();
  Doc.Checked = false;
}

// True when two ranges meet (a range that only touches another at its end
// meets it too, so that a cursor at a finding's end finds its fix).
bool meets(lsp::Position AStart, lsp::Position AEnd, lsp::Position BStart, lsp::Position BEnd) {
  auto before = [](lsp::Position X, lsp::Position Y) {
    return X.Line < Y.Line || (X.Line == Y.Line && X.Character < Y.Character);
  };
  return !before(AEnd, BStart) && !before(BEnd, AStart);
}

json codeActions(Server& S, const json& Params) {
  Document& Doc = openDocument(S, Params);
  const json& Range = member(Params, "range");
  const lsp::Position Start = positionOf(member(Range, "start")), End = positionOf(member(Range, "end"));
  const std::string& Uri = stringMember(Params["textDocument"], "uri");
  json Actions = json::array();
  for (const Fix& F : Doc.Fixes) {
    if (!meets(F.Start, F.End, Start, End)) continue;
    json Edit = {{"range",
                  {{"start", {{"line", F.Start.Line}, {"character", F.Start.Character}}},
                   {"end", {{"line", F.End.Line}, {"character", F.End.Character}}}}},
                 {"newText", F.NewText}};
    Actions.push_back({{"title", F.Title},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({json::parse(F.Diagnostic)})},
                       {"isPreferred", true},
                       {"edit", {{"changes", {{Uri, json::array({Edit})}}}}}});
  }
  return Actions;
}

void handleRequest(Server& S, const json& Id, const std::string& Method, json& Params) {
  if (Method == "initialize") {
    if (S.Initialized) return respondError(S, Id, InvalidRequest, "initialize came twice");
    S.Initialized = true;
    return respond(S, Id, initializeResult(S, Params));
  }
  if (!S.Initialized) return respondError(S, Id, ServerNotInitialized, "the server is not initialized");
  if (S.ShutDown) return respondError(S, Id, InvalidRequest, "the server is shut down");
  if (Method == "shutdown") {
    S.ShutDown = true;
    respond(S, Id, nullptr);
  } else if (Method == "textDocument/codeAction") {
    publishChanged(S);  // the fixes are those of the text as it is now
    respond(S, Id, codeActions(S, Params));
  } else {
    respondError(S, Id, MethodNotFound, "no method " + Method);
  }
}

void handleNotification(Server& S, const std::string& Method, json& Params) {
  if (!S.Initialized || S.ShutDown) return;  // dropped, as the protocol has it
  if (Method == "textDocument/didOpen") {
    didOpen(S, Params);
  } else if (Method == "textDocument/didChange") {
    didChange(S, Params);
  } else if (Method == "textDocument/didSave" || Method == "workspace/didChangeConfiguration") {
    // The configuration file may have changed: every document is checked again.
    if (Method == "textDocument/didSave") openDocument(S, Params);
    for (auto& [Uri, Doc] : S.Documents) Doc.Checked = false;
  } else if (Method == "textDocument/didClose") {
    const std::string Uri = stringMember(member(Params, "textDocument"), "uri");
    if (S.Documents.erase(Uri))
      send(S, json{{"jsonrpc", "2.0"},
                   {"method", "textDocument/publishDiagnostics"},
                   {"params", {{"uri", Uri}, {"diagnostics", json::array()}}}});
  }
  // initialized, $/cancelRequest, $/setTrace and any other: nothing to do.
}

// Handles one message; true for exit.
bool handleMessage(Server& S, json& Message) {
  if (!Message.is_object() || !Message.contains("method")) {
    // An answer to a request of the server's is nothing to do: it makes none.
    if (!Message.is_object() || !(Message.contains("result") || Message.contains("error")))
      respondError(S, nullptr, InvalidRequest, "no JSON-RPC request");
    return false;
  }
  const bool IsRequest = Message.contains("id");
  const json Id = IsRequest ? Message["id"] : json();
  if (IsRequest && !Id.is_string() && !Id.is_number_integer() && !Id.is_null()) {
    respondError(S, nullptr, InvalidRequest, "the id is neither a number nor a string");
    return false;
  }
  if (!Message["method"].is_string()) {
    if (IsRequest) respondError(S, Id, InvalidRequest, "the method is no string");
    return false;
  }
  const std::string Method = Message["method"].get<std::string>();
  if (Method == "exit") return true;
  json Empty = json::object();
  json& Params = Message.contains("params") ? Message["params"] : Empty;
  try {
    if (IsRequest) handleRequest(S, Id, Method, Params);
    else handleNotification(S, Method, Params);
  } catch (const BadParams& Error) {
    if (IsRequest) respondError(S, Id, InvalidParams, Error.Message);
    else lsp::logLine(Method + ": " + Error.Message);
  } catch (const json::exception& Error) {
    if (IsRequest) respondError(S, Id, InvalidParams, Error.what());
    else lsp::logLine(Method + ": " + Error.what());
  }
  return false;
}

} // namespace

int runLsp(const Arguments& Args, host::Drives& Disk) {
  if (!Args.Positional.empty()) throw UsageError{host::tr("takes no FILE: the editor sends its documents")};
  // A client that has gone is an end of output, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  Server S(Args);
  S.Disk = Disk;
  S.Disk.Encoding = text::EncodingChoice::Utf8;  // the protocol carries UTF-8
  lsp::MessageReader Reader;
  Reader.Fd = 0;
  for (;;) {
    if (!lsp::inputWaiting(Reader)) publishChanged(S);
    if (S.Gone) {
      lsp::logLine("the client has gone");
      return 1;
    }
    std::string_view Body;
    const lsp::ReadKind Kind = lsp::readMessage(Reader, Body);
    if (Kind == lsp::ReadKind::Ended) return S.ShutDown ? 0 : 1;
    json Message = Kind == lsp::ReadKind::Streamed ? parseMessage(lsp::BodyBytes(Reader), lsp::BodyBytes())
                                                   : parseMessage(Body.begin(), Body.end());
    if (Reader.EndedInBody) continue;  // the message is cut: the server ends
    if (Message.is_discarded()) {
      if (!lsp::lengthWasWrong(Reader)) respondError(S, nullptr, ParseError, "the message is no JSON");
      continue;
    }
    lsp::releaseBody(Reader);
    if (handleMessage(S, Message)) return S.ShutDown ? 0 : 1;
  }
}

} // namespace cli
