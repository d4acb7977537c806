// words/wordCheck.cpp: the word rules on a thread of their own, findings
// handed over in order through a short queue.
#include "words/wordCheck.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace words {

void RunFindings::add(const Sentence& One, const std::vector<Word>& Words, WordRules Rules, bool ListCommas) {
  // The first sentence cannot be judged for a doubled conjunction yet, as the sentence before it
  // may belong to another run. Its opening and the finding it would give are kept for join.
  if (!Any) {
    FirstOpening = openingConjunction(Words);
    if (!FirstOpening.empty()) FirstDoubled = doubledConjunction(Words);
    Any = true;
  }
  // From marks where this sentence's findings begin, so that the sort below leaves those of
  // earlier sentences alone.
  const std::size_t From = Found.size();
  checkSentence(One.Text, Words, Rules, Last, Found);
  if (!ListCommas) return;
  bool Marked = false;
  for (std::size_t K = 0; K < Words.size(); ++K)
    if (isListComma(Words, K)) {
      WordFinding Mark;
      Mark.Line = Words[K].Line;
      Mark.Column = Words[K].Column;
      Mark.ListComma = Marked = true;
      Found.push_back(std::move(Mark));
    }
  // The marks were pushed after the rule findings and must be moved among them. The stable sort
  // keeps a finding ahead of a mark at the same place.
  if (Marked)
    std::stable_sort(Found.begin() + static_cast<std::ptrdiff_t>(From), Found.end(),
                     [](const WordFinding& A, const WordFinding& B) {
                       return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
                     });
}

const WordFinding* RunFindings::join(WordRules Rules, SentenceMemory& Before) const {
  if (!Any) return nullptr;
  const bool Doubled =
      Rules.has(WordRule::DoubledConjunction) && !FirstOpening.empty() && FirstOpening == Before.Opening;
  // Before changes only after the comparison, or the run's first opening would be compared with
  // what its own last sentence leaves.
  Before = Last;
  return Doubled ? &FirstDoubled : nullptr;
}

namespace {

// Thrown by put to unwind the analysis once the destructor has asked for the end; it is caught
// apart so that it never becomes a Failure.
struct Stopped {};

} // namespace

// The findings go over a batch at a time, so that the threads meet once a
// batch and not once a finding.
struct WordCheck::Impl {
  host::InputFile Text;
  // Guards Waiting, Ended, Stopping and Failure. Taken and Next are touched by next() alone and
  // need no lock.
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::vector<WordFinding>> Waiting;
  static constexpr std::size_t MostWaiting = 16;  // batches
  bool Ended = false, Stopping = false;
  std::exception_ptr Failure;
  std::vector<WordFinding> Taken;  // the batch being given, the caller's
  std::size_t Next = 0;            // its next finding
  std::thread Runner;

  void put(std::vector<WordFinding> Batch) {
    // next() returns the first finding of a batch unchecked, so an empty batch must not enter the
    // queue.
    if (Batch.empty()) return;
    std::unique_lock<std::mutex> Guard(Lock);
    Changed.wait(Guard, [&] { return Stopping || Waiting.size() < MostWaiting; });
    if (Stopping) throw Stopped{};
    Waiting.push_back(std::move(Batch));
    Changed.notify_all();
  }
};

WordCheck::WordCheck(host::InputFile Text, const text::ForeignCharacters* Foreign,
                     const Model& Shared, WordRules Rules, int Jobs, bool ListCommas)
    : Own(std::make_unique<Impl>()) {
  Own->Text = std::move(Text);
  Impl& S = *Own;
  // The thread keeps the pointer Foreign and a reference to Shared, so both must outlive this
  // object.
  S.Runner = std::thread([&S, Foreign, &Shared, Rules, Jobs, ListCommas] {
    SentenceMemory Previous;
    try {
      analyseText<RunFindings>(
          S.Text, Foreign, Shared, Jobs,
          [Rules, ListCommas](Tagger& T, const SentenceBatch& B, RunFindings& R) {
            for (std::size_t I = 0; I < B.Sentences.size(); ++I) {
              const Sentence One = B.sentence(I);
              R.add(One, T.analyse(One.Text, One.Line, One.Column), Rules, ListCommas);
            }
          },
          [&](RunFindings& R) {
            if (const WordFinding* Doubled = R.join(Rules, Previous))
              R.Found.insert(R.Found.begin(), *Doubled);
            S.put(std::move(R.Found));
          });
    } catch (const Stopped&) {
    } catch (...) {
      std::lock_guard<std::mutex> Guard(S.Lock);
      S.Failure = std::current_exception();
    }
    // Ended is set after a failure too, or next() would wait for ever.
    std::lock_guard<std::mutex> Guard(S.Lock);
    S.Ended = true;
    S.Changed.notify_all();
  });
}

WordCheck::~WordCheck() {
  {
    std::lock_guard<std::mutex> Guard(Own->Lock);
    Own->Stopping = true;
    Own->Changed.notify_all();
  }
  // The thread uses Impl, so it must be over before Own is freed.
  Own->Runner.join();
}

const WordFinding* WordCheck::next() {
  Impl& S = *Own;
  if (S.Next < S.Taken.size()) return &S.Taken[S.Next++];
  std::unique_lock<std::mutex> Guard(S.Lock);
  S.Changed.wait(Guard, [&] { return !S.Waiting.empty() || S.Ended; });
  // Batches still waiting are given before a failure is thrown. The exchange clears the failure,
  // so a further call returns nullptr.
  if (S.Waiting.empty()) {
    if (S.Failure) std::rethrow_exception(std::exchange(S.Failure, nullptr));
    return nullptr;
  }
  S.Taken = std::move(S.Waiting.front());
  S.Waiting.pop_front();
  S.Changed.notify_all();
  // Finding 0 is returned right here, so the next call goes on from 1.
  S.Next = 1;
  return &S.Taken[0];
}

} // namespace words
