// words/words.cpp: the analyser over MeCab's model, tagger and lattice.
#include "words/words.h"

#include "host/language.h"

#include <sys/stat.h>

#include <algorithm>

#ifdef VERDAX_HAVE_MECAB
#include <mecab.h>
#endif

namespace words {

#ifdef VERDAX_HAVE_MECAB

namespace {

// The quotation marks that open and close a quotation, as the checker reads them.
bool opensQuote(std::string_view S) {
  // Each mark here needs its partner in closesQuote, or the depth kept by analyse would not come
  // back down.
  return S == "「" || S == "『" || S == "（" || S == "“";
}
bool closesQuote(std::string_view S) {
  return S == "」" || S == "』" || S == "）" || S == "”";
}

bool isDirectory(const std::string& Path) {
  struct stat Info;
  // stat follows symbolic links, so a link to a dictionary directory is accepted.
  return ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// The next field of a feature string (comma-separated), moving Rest past it.
std::string_view nextField(std::string_view& Rest) {
  const std::size_t Comma = Rest.find(',');
  std::string_view Field = Rest.substr(0, Comma);
  // The last field has no comma after it, and Rest must then become empty: npos + 1 wraps to 0 and
  // would give the same field again. "名詞,一般" yields 名詞, 一般 and from then on empty fields.
  Rest = Comma == std::string_view::npos ? std::string_view{} : Rest.substr(Comma + 1);
  return Field;
}

} // namespace

bool analyserBuilt() { return true; }

struct Model::Impl {
  MeCab::Model* Mecab = nullptr;
};

Model::Model(const std::string& Dictionary) : Own(std::make_unique<Impl>()) {
  // The first argument stands where a command line has the program's name, so the options start at
  // the second.
  std::vector<std::string> Words{"verdax"};
  if (!Dictionary.empty()) {
    if (!isDirectory(Dictionary))
      throw AnalyserError{host::trf("dictionary directory not found: %s", {Dictionary})};
    struct stat Info;
    if (::stat((Dictionary + "/sys.dic").c_str(), &Info) != 0)
      throw AnalyserError{host::trf("no MeCab dictionary (sys.dic) in %s", {Dictionary})};
    // The dictionary's own dicrc serves as the configuration, so that a
    // dictionary given by name needs no mecabrc on the machine.
    Words.insert(Words.end(), {"-d", Dictionary, "-r", Dictionary + "/dicrc"});
  }
  // The pointers lead into the strings of Words, which must not change or grow until createModel
  // has returned.
  std::vector<char*> Argv;
  for (std::string& W : Words) Argv.push_back(W.data());
  Own->Mecab = MeCab::createModel(static_cast<int>(Argv.size()), Argv.data());
  if (!Own->Mecab) {
    const std::string Reason = MeCab::getLastError();
    throw AnalyserError{(Dictionary.empty() ? std::string(host::tr("the MeCab dictionary could not be loaded"))
                                            : host::trf("the MeCab dictionary in %s could not be loaded", {Dictionary})) +
                        (Reason.empty() ? "" : ": " + Reason)};
  }
}

Model::~Model() { delete Own->Mecab; }

struct Tagger::Impl {
  MeCab::Tagger* Mecab = nullptr;
  MeCab::Lattice* Lattice = nullptr;
  std::vector<Word> Words;
  // Runs even when the Tagger constructor throws, since Own is complete by then; whichever of the
  // two was made is freed.
  ~Impl() {
    delete Lattice;
    delete Mecab;
  }
};

Tagger::Tagger(const Model& Shared) : Own(std::make_unique<Impl>()) {
  Own->Mecab = Shared.impl().Mecab->createTagger();
  Own->Lattice = Shared.impl().Mecab->createLattice();
  if (!Own->Mecab || !Own->Lattice)
    throw AnalyserError{"the MeCab tagger could not be made: " + std::string(MeCab::getLastError())};
}

Tagger::~Tagger() = default;

const std::vector<Word>& Tagger::analyse(std::string_view Text, long long Line, long long Column) {
  std::vector<Word>& Out = Own->Words;
  Out.clear();
  // The vector was cleared first, so an empty text gives no words and not those of the last call.
  if (Text.empty()) return Out;
  MeCab::Lattice& Lattice = *Own->Lattice;
  Lattice.set_sentence(Text.data(), Text.size());
  if (!Own->Mecab->parse(&Lattice))
    throw AnalyserError{std::string("MeCab could not analyse a sentence: ") + Lattice.what()};
  // The place is carried along the text, over the blanks between words too.
  std::size_t Counted = 0;
  int Depth = 0, Quotes = 0;
  int Open[16] = {};
  for (const MeCab::Node* Node = Lattice.bos_node()->next; Node && Node->stat != MECAB_EOS_NODE;
       Node = Node->next) {
    // The offset is a pointer difference, which holds because the nodes point into Text itself and
    // not into a copy.
    const std::size_t Offset = static_cast<std::size_t>(Node->surface - Text.data());
    for (; Counted < Offset; ++Counted) {
      const unsigned char Byte = static_cast<unsigned char>(Text[Counted]);
      if (Byte == '\n') {
        ++Line;
        Column = 1;
      } else if ((Byte & 0xC0) != 0x80) {
        // Only a byte that starts a character moves the column: the three bytes of あ add 1.
        ++Column;
      }
    }
    if (Node->length == 0) continue;
    Word W;
    W.Surface = Text.substr(Offset, Node->length);
    W.Offset = Offset;
    W.Line = Line;
    W.Column = Column;
    W.Known = Node->stat != MECAB_UNK_NODE;
    // Fields are taken strictly in order. A feature string with fewer of them leaves the later
    // ones empty, which the fallback for Base below covers.
    std::string_view Rest = Node->feature;
    W.Pos = nextField(Rest);
    W.Pos1 = nextField(Rest);
    W.Pos2 = nextField(Rest);
    W.Pos3 = nextField(Rest);
    W.ConjugationType = nextField(Rest);
    W.ConjugationForm = nextField(Rest);
    W.Base = nextField(Rest);
    W.Reading = nextField(Rest);
    // A blank that comes as a word is dropped, but its bytes are still counted when the next node
    // is reached, so later columns stay right.
    if (W.Pos1 == "空白") continue;
    if (W.Base.empty() || W.Base == "*") W.Base = W.Surface;
    if (W.Reading == "*") W.Reading = {};
    if (opensQuote(W.Surface)) {
      // Only sixteen levels have a number of their own; deeper quotations share that of the
      // sixteenth, while Depth goes on counting so that the closing marks still match up.
      if (Depth < 16) Open[Depth] = ++Quotes;
      ++Depth;
      W.Quote = Open[std::min(Depth, 16) - 1];
    } else {
      // The number is read before the depth falls, so a closing mark belongs to the quotation it
      // ends. In 「あ『い』う」 the words get 1, 1, 2, 2, 2, 1, 1. A closing mark with nothing open
      // leaves the depth at 0.
      W.Quote = Depth ? Open[std::min(Depth, 16) - 1] : 0;
      if (closesQuote(W.Surface) && Depth) --Depth;
    }
    Out.push_back(W);
  }
  return Out;
}

#else

bool analyserBuilt() { return false; }

struct Model::Impl {};

Model::Model(const std::string&) {
  throw AnalyserError{host::trf("this verdax was built without the word analyser (MeCab); install %s and build it again",
                                {AnalyserPackages})};
}
Model::~Model() = default;

// The Model constructor throws in this build, so no Tagger can be made from a Model; these
// definitions only let the callers link.
struct Tagger::Impl {
  std::vector<Word> Words;
};
Tagger::Tagger(const Model&) : Own(std::make_unique<Impl>()) {}
Tagger::~Tagger() = default;
const std::vector<Word>& Tagger::analyse(std::string_view, long long, long long) { return Own->Words; }

#endif

} // namespace words
