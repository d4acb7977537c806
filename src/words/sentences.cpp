// words/sentences.cpp: sentences cut from the lines of a text, and the
// batches of them analysed on threads.
#include "words/sentences.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <stdexcept>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace words {

namespace {

// The length of the UTF-8 character at Text[I] (1 for a stray byte).
std::size_t characterBytes(std::string_view Text, std::size_t I) {
  // The length comes from the lead byte alone: 0xE3, which starts あ, gives 3. It is cut to what is
  // left of Text, so a character broken off at the end never reaches past it.
  const unsigned char Lead = static_cast<unsigned char>(Text[I]);
  const std::size_t N = Lead < 0xC0 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
  return std::min(N, Text.size() - I);
}

enum class Mark { None, Terminator, Opening, Closing, Comma };

Mark markOf(std::string_view C) {
  if (C == "。" || C == "．" || C == "！" || C == "？" || C == "!" || C == "?") return Mark::Terminator;
  if (C == "「" || C == "『" || C == "（" || C == "“") return Mark::Opening;
  if (C == "」" || C == "』" || C == "）" || C == "”") return Mark::Closing;
  if (C == "、" || C == "，") return Mark::Comma;
  return Mark::None;
}

// Gives a sentence, in pieces of at most MaxSentenceBytes.
void giveSentence(std::string_view Text, long long Line, long long Column,
                  const std::function<void(const Sentence&)>& Take) {
  // Columns move on with each piece, so a later piece still has its place in the line. A sentence
  // of exactly MaxSentenceBytes stays whole.
  while (Text.size() > MaxSentenceBytes) {
    std::size_t Cut = 0, LastComma = 0;
    for (std::size_t I = 0; I < MaxSentenceBytes;) {
      const std::size_t N = characterBytes(Text, I);
      // A character is never split: with three-byte characters alone, 2730 of them fit (8190
      // bytes) and the next would pass 8192.
      if (I + N > MaxSentenceBytes) break;
      I += N;
      Cut = I;
      if (markOf(Text.substr(I - N, N)) == Mark::Comma) LastComma = I;
    }
    // A comma counts only in the second half of the piece; an earlier one would leave a needlessly
    // short piece.
    if (LastComma > MaxSentenceBytes / 2) Cut = LastComma;
    if (Cut == 0) Cut = characterBytes(Text, 0);
    Take({Text.substr(0, Cut), Line, Column});
    Column += characterCount(Text.substr(0, Cut));
    Text.remove_prefix(Cut);
  }
  if (!Text.empty()) Take({Text, Line, Column});
}

} // namespace

void cutSentences(std::string_view Line, long long LineNumber,
                  const std::function<void(const Sentence&)>& Take) {
  std::size_t Start = 0;
  long long StartColumn = 1, Column = 1;
  int Depth = 0;
  bool AfterTerminator = false;
  for (std::size_t I = 0; I < Line.size();) {
    const std::size_t N = characterBytes(Line, I);
    const Mark M = markOf(Line.substr(I, N));
    // The end is settled only at the first character after the run: in 本当！？次 the sentence is cut
    // when 次 is met, and the next one starts at column 5.
    if (AfterTerminator && M != Mark::Terminator) {
      giveSentence(Line.substr(Start, I - Start), LineNumber, StartColumn, Take);
      Start = I;
      StartColumn = Column;
      AfterTerminator = false;
    }
    // Depth counts marks of all kinds together. A closing mark with none open is passed over,
    // since a negative Depth would keep later terminators from ending a sentence.
    if (M == Mark::Opening) ++Depth;
    else if (M == Mark::Closing && Depth) --Depth;
    else if (M == Mark::Terminator && Depth == 0) AfterTerminator = true;
    I += N;
    ++Column;
  }
  // This also gives a sentence whose terminator is the last character, as the loop cuts only when
  // another follows. An empty rest gives nothing.
  giveSentence(Line.substr(Start), LineNumber, StartColumn, Take);
}

void readLines(host::InputFile& Text, const text::ForeignCharacters* Foreign,
               const std::function<void(std::string_view, long long)>& Take) {
  text::TextEncoder Encoder;
  Encoder.Form = {text::TextEncoding::Utf8, true, 0};
  Encoder.Foreign = Foreign;
  std::string Utf8;
  for (long long LineNumber = 1; !host::atEnd(Text); ++LineNumber) {
    const std::string Line = host::readTextLine(Text);
    Utf8.clear();
    text::encodeText(Encoder, Line, Utf8);
    text::finishEncoding(Encoder, Utf8);
    // One encoder serves all lines, so what it remembers of a CR must not carry into the next.
    Encoder.AfterCr = false;
    // Take sees a view of the buffer that the next line overwrites; what it keeps it must copy.
    Take(Utf8, LineNumber);
  }
}

void readSentences(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                   const std::function<void(const Sentence&)>& Take) {
  readLines(Text, Foreign, [&](std::string_view Line, long long Number) { cutSentences(Line, Number, Take); });
}

void analyseBatches(host::InputFile& Text, const text::ForeignCharacters* Foreign,
                    const Model& Shared, int Jobs, const BatchWork& Work) {
  constexpr std::size_t BatchBytes = 64 * 1024;
  struct Slot {
    SentenceBatch Batch;
    void* Result = nullptr;
    bool Done = false;
  };
  struct FreeSlot {
    const BatchWork* Work;
    void operator()(Slot* S) const {
      if (S->Result) Work->FreeResult(S->Result);
      delete S;
    }
  };
  using SlotPtr = std::unique_ptr<Slot, FreeSlot>;
  auto newSlot = [&] {
    SlotPtr S(new Slot, FreeSlot{&Work});
    // The slot is already owned here, so it is deleted if MakeResult throws; FreeSlot then finds a
    // null Result.
    S->Result = Work.MakeResult();
    return S;
  };

  if (Jobs <= 1) {
    Tagger Own(Shared);
    SlotPtr S = newSlot();
    auto flush = [&] {
      Work.Analyse(Own, S->Batch, S->Result);
      Work.Deliver(S->Result);
      S = newSlot();
    };
    readSentences(Text, Foreign, [&](const Sentence& One) {
      // The offset is the size of the text before the append, so the place must be recorded first.
      S->Batch.Sentences.push_back({S->Batch.Text.size(), One.Text.size(), One.Line, One.Column});
      S->Batch.Text.append(One.Text);
      // The size is tested after the append, so a batch may pass BatchBytes by less than one
      // sentence piece.
      if (S->Batch.Text.size() >= BatchBytes) flush();
    });
    if (!S->Batch.Sentences.empty()) flush();
    return;
  }

  // The batches in the order of the text: the reader appends, the workers
  // take the next one not yet taken, the reader hands on the finished ones
  // at the front.
  std::mutex Lock;
  // Workers and the reader wait on this one condition for different things, hence notify_all
  // throughout.
  std::condition_variable Changed;
  std::deque<SlotPtr> Queue;
  std::size_t NextToTake = 0;  // index into Queue of the first batch not taken
  bool Finished = false, Stopping = false;
  std::exception_ptr Failure;
  // With 4 jobs the queue holds at most 12 batches; the reader then waits, which bounds memory for
  // a long text.
  const std::size_t MostInFlight = 3 * static_cast<std::size_t>(Jobs);

  auto worker = [&] {
    std::unique_ptr<Tagger> Own;
    try {
      Own = std::make_unique<Tagger>(Shared);
    } catch (...) {
      std::lock_guard<std::mutex> Guard(Lock);
      // The first failure is kept for the caller; an exception leaving a thread's function would
      // end the program.
      if (!Failure) Failure = std::current_exception();
      Stopping = true;
      Changed.notify_all();
      return;
    }
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
      Changed.wait(Guard, [&] { return Stopping || NextToTake < Queue.size() || Finished; });
      // Finished alone does not end a worker: batches still waiting are taken first.
      if (Stopping || NextToTake >= Queue.size()) return;
      // The pointer outlives changes to the queue, because the slot is on the heap and the reader
      // removes only slots that are Done.
      Slot* S = Queue[NextToTake++].get();
      Guard.unlock();
      try {
        Work.Analyse(*Own, S->Batch, S->Result);
      } catch (...) {
        Guard.lock();
        if (!Failure) Failure = std::current_exception();
        Stopping = true;
        Changed.notify_all();
        return;
      }
      Guard.lock();
      S->Done = true;
      Changed.notify_all();
    }
  };
  std::vector<std::thread> Threads;
  try {
    for (int I = 0; I < Jobs; ++I) Threads.emplace_back(worker);
  } catch (const std::system_error&) {
    if (Threads.empty()) throw;  // else those the host gave do the work
  }

  // Hands on the finished batches at the front; with Wait, waits until the
  // queue has room (or, at the end, until it is empty).
  auto deliver = [&](std::unique_lock<std::mutex>& Guard, std::size_t Room) {
    for (;;) {
      while (!Queue.empty() && Queue.front()->Done) {
        SlotPtr Front = std::move(Queue.front());
        Queue.pop_front();
        // Removing the front shifts every index by one. A finished batch was taken, so NextToTake
        // is at least 1 here.
        --NextToTake;
        // Workers can take and finish batches while Deliver runs.
        Guard.unlock();
        Work.Deliver(Front->Result);
        Front.reset();
        Guard.lock();
      }
      if (Stopping || Queue.size() < Room) return;
      // No condition is given, as the loop looks at the queue again after each wake.
      Changed.wait(Guard);
    }
  };

  try {
    SlotPtr S = newSlot();
    auto push = [&] {
      std::unique_lock<std::mutex> Guard(Lock);
      deliver(Guard, MostInFlight);
      // This only unwinds the reading: the worker that set Stopping has stored its Failure, which
      // is what the caller gets.
      if (Stopping) throw std::runtime_error("stopped");
      Queue.push_back(std::move(S));
      Changed.notify_all();
      Guard.unlock();
      S = newSlot();
    };
    readSentences(Text, Foreign, [&](const Sentence& One) {
      S->Batch.Sentences.push_back({S->Batch.Text.size(), One.Text.size(), One.Line, One.Column});
      S->Batch.Text.append(One.Text);
      if (S->Batch.Text.size() >= BatchBytes) push();
    });
    if (!S->Batch.Sentences.empty()) push();
    std::unique_lock<std::mutex> Guard(Lock);
    Finished = true;
    Changed.notify_all();
    // Room for 1 means the queue must be empty, so all batches are delivered unless the run is
    // stopping.
    deliver(Guard, 1);
  } catch (...) {
    std::lock_guard<std::mutex> Guard(Lock);
    if (!Failure) Failure = std::current_exception();
    Stopping = true;
    Changed.notify_all();
  }
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Stopping = true;
    Changed.notify_all();
  }
  // The workers use this function's locals, so they must end before it returns or throws; after
  // that Failure can be read without the lock.
  for (std::thread& T : Threads) T.join();
  if (Failure) std::rethrow_exception(Failure);
}

} // namespace words
