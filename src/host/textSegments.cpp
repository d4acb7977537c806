// host/textSegments.cpp: the segments of a large UTF-8 text, checked and
// decoded on helper threads. The helpers block every signal, so that the
// break key and the terminal's signals reach the program's own thread.
#include "host/textSegments.h"

#include "host/hostCalls.h"
#include "host/runTimeError.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace host {

// Helper threads besides the program's own: the reader of a segmented text
// keeps about three of them busy.
static unsigned helperCount() {
  const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(3u, Cores - 1);
}

// Starts Count threads running Work, with every signal blocked in them;
// fewer where the host refuses more.
template <typename Work> static std::vector<std::thread> startHelpers(unsigned Count, Work work) {
  std::vector<std::thread> Helpers;
  sigset_t All, Before;
  ::sigfillset(&All);
  ::pthread_sigmask(SIG_SETMASK, &All, &Before);
  try {
    for (unsigned I = 0; I < Count; ++I)
      Helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // As many as there are; the program's own thread does the rest.
  }
  ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
  return Helpers;
}

// Size bytes of the file from At, fewer only at its end.
static std::size_t readAt(int Fd, unsigned char* Buffer, std::size_t Size, std::uint64_t At) {
  std::size_t Got = 0;
  while (Got < Size) {
    const ssize_t N = host::pread(Fd, Buffer + Got, Size - Got, static_cast<off_t>(At + Got));
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      throw text::RunTimeError{errnoNumber(errno), {}, 0, errno};
    if (N == 0)
      break;
    Got += static_cast<std::size_t>(N);
  }
  return Got;
}

namespace {
// The place of the segments of a text in its file.
struct Segments {
  int Fd;
  std::uint64_t Size;  // of the file
  std::uint64_t From;  // where the text starts, past its mark
  std::uint64_t count() const { return Size > From ? (Size - From + SegmentBytes - 1) / SegmentBytes : 0; }
};

// One segment read into Buffer (room for SegmentBytes + 3): its bytes are
// Buffer[Start, Stop). Whole is false where they cannot be whole characters
// (more continuation bytes at its start than a character has, or a file
// that got shorter).
struct Segment {
  std::size_t Start = 0, Stop = 0;
  bool Whole = true;
};

bool isContinuation(unsigned char B) { return (B & 0xC0) == 0x80; }

Segment readSegment(const Segments& Text, std::uint64_t N, unsigned char* Buffer) {
  const std::uint64_t Begin = Text.From + N * SegmentBytes;
  const std::size_t Nominal = static_cast<std::size_t>(std::min<std::uint64_t>(SegmentBytes, Text.Size - Begin));
  const std::size_t Wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Nominal + 3, Text.Size - Begin));
  const std::size_t Got = readAt(Text.Fd, Buffer, Wanted, Begin);
  Segment Seg;
  Seg.Whole = Got == Wanted;
  // A character that started in the segment before belongs to it.
  if (N > 0) {
    while (Seg.Start < 3 && Seg.Start < Got && isContinuation(Buffer[Seg.Start]))
      ++Seg.Start;
    if (Seg.Start < Got && isContinuation(Buffer[Seg.Start]))
      Seg.Whole = false;
  }
  Seg.Stop = std::min(Nominal, Got);
  while (Seg.Stop < Got && isContinuation(Buffer[Seg.Stop]))
    ++Seg.Stop;
  Seg.Start = std::min(Seg.Start, Seg.Stop);
  return Seg;
}
} // namespace

std::optional<unsigned> checkUtf8Segments(int Fd, std::uint64_t Size, std::uint64_t From) {
  static const unsigned char Nothing[1] = {};
  unsigned Found = 0;
  if (!text::checkWholeUtf8(Nothing, 0, Found))
    return std::nullopt;
  const Segments Text{Fd, Size, From};
  const std::uint64_t Count = Text.count();
  // The first segment first, on this thread: a Shift-JIS text fails there.
  std::atomic<std::uint64_t> Next{0};
  std::atomic<bool> Failed{false};
  std::atomic<unsigned> AllFound{0};
  auto check = [&](std::uint64_t Last) noexcept {
    try {
      auto Buffer = std::make_unique_for_overwrite<unsigned char[]>(SegmentBytes + 3);
      for (std::uint64_t N; !Failed.load(std::memory_order_relaxed) && (N = Next++) < Last;) {
        const Segment Seg = readSegment(Text, N, Buffer.get());
        unsigned SegmentFound = 0;
        if (!Seg.Whole || !text::checkWholeUtf8(Buffer.get() + Seg.Start, Seg.Stop - Seg.Start, SegmentFound)) {
          Failed = true;
          return;
        }
        AllFound |= SegmentFound;
      }
    } catch (...) {
      Failed = true;  // the scan of one block after another meets it again and reports it
    }
  };
  check(1);
  if (Failed)
    return std::nullopt;
  auto work = [&] { check(Count); };
  std::vector<std::thread> Helpers = startHelpers(helperCount(), work);
  work();
  for (std::thread& Helper : Helpers)
    Helper.join();
  if (Failed)
    return std::nullopt;
  return AllFound.load();
}

namespace {
// The decoding pass: the helpers decode the segments after the one being
// read, up to Ring of them ahead, each into a slot of its own; the reader
// takes the slots in order and decodes a segment itself when no helper has
// taken it yet or when it holds a character without a Shift-JIS form.
class SegmentDecodingSource final : public ByteSource {
public:
  SegmentDecodingSource(int Fd, const FileStamp& Stamp, const text::TextForm& Form,
                        std::shared_ptr<text::ForeignCharacters> Foreign)
      : Text{Fd, Stamp.Size, Form.MarkBytes}, Stamp(Stamp), Count(Text.count()), Form(Form), Foreign(std::move(Foreign)),
        Raw(std::make_unique_for_overwrite<unsigned char[]>(SegmentBytes + 3)) {
    this->Form.MarkBytes = 0;  // the segments start past it
  }
  SegmentDecodingSource(const SegmentDecodingSource&) = delete;
  SegmentDecodingSource& operator=(const SegmentDecodingSource&) = delete;
  ~SegmentDecodingSource() override {
    stopHelpers();
    ::close(Text.Fd);
  }

  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    for (;;) {
      if (Holding) {
        Slot& Held = Slots[Taken % Ring];
        if (Pos < Held.Size) {
          const std::size_t N = std::min(Size, Held.Size - Pos);
          std::memcpy(Buffer, Held.Out.get() + Pos, N);
          Pos += N;
          return N;
        }
        TextEnded = Held.Ended;
        bool Wake;
        {
          std::lock_guard Guard(Lock);
          Holding = false;
          ++Taken;
          // The helpers that wait are woken when half the slots are free,
          // not at each one: fewer wakings, each for several segments.
          Wake = HelpersWaiting > 0 && Taken + Ring - Claimed >= Ring / 2;
        }
        if (Wake)
          WorkToDo.notify_all();
      }
      if (TextEnded || Taken >= Count) {
        if (!Checked) {
          checkUnchanged(Text.Fd, Stamp);
          Checked = true;  // once for each pass
        }
        return 0;
      }
      if (!Started) {
        Started = true;
        Helpers = startHelpers(helperCount(), [this] { help(); });
      }
      Slot& Next = Slots[Taken % Ring];
      bool Mine = false;
      {
        std::unique_lock Guard(Lock);
        if (Claimed == Taken) {
          ++Claimed;  // no helper has it: the reader decodes it
          Mine = true;
        } else {
          ReaderWaiting = true;
          UnitDone.wait(Guard, [&] { return Next.Done; });
          ReaderWaiting = false;
        }
      }
      if (!Mine && Next.Error)
        std::rethrow_exception(Next.Error);
      if (Mine || Next.NeedsTable)
        decode(Taken, Raw.get(), Next, Foreign.get());
      Holding = true;
      Pos = 0;
    }
  }

  void rewind() override {
    stopHelpers();
    checkUnchanged(Text.Fd, Stamp);
    Claimed = Taken = 0;
    Holding = TextEnded = Started = Checked = false;
    for (Slot& Each : Slots) {
      Each.Done = false;
      Each.Error = nullptr;
    }
  }

private:
  static constexpr std::size_t Ring = 6;
  struct Slot {
    std::unique_ptr<unsigned char[]> Out;  // decodedCapacity(SegmentBytes + 3) bytes
    std::size_t Size = 0;
    bool Done = false;        // a helper has decoded it
    bool Ended = false;       // a Ctrl-Z ends the text in it
    bool NeedsTable = false;  // it holds a character without a Shift-JIS form
    std::exception_ptr Error;
  };

  // Decodes segment N into Into, through the table of foreign characters or
  // (on a helper) none.
  void decode(std::uint64_t N, unsigned char* Buffer, Slot& Into, text::ForeignCharacters* Table) {
    if (!Into.Out)
      Into.Out = std::make_unique_for_overwrite<unsigned char[]>(text::decodedCapacity(SegmentBytes + 3));
    const Segment Seg = readSegment(Text, N, Buffer);
    if (!Seg.Whole)
      text::raiseError(text::ChangedWhileRead);  // it was whole when checked
    text::TextDecoder Decoder;
    Decoder.Form = Form;
    Decoder.Foreign = Table;
    Into.Size = text::decodeBlock(Decoder, Buffer + Seg.Start, Seg.Stop - Seg.Start, Into.Out.get(), true);
    Into.Ended = Decoder.Ended;
    Into.NeedsTable = Decoder.MetForeign && !Table;
  }

  void help() {
    auto Buffer = std::make_unique_for_overwrite<unsigned char[]>(SegmentBytes + 3);
    for (;;) {
      std::uint64_t N;
      {
        std::unique_lock Guard(Lock);
        ++HelpersWaiting;
        WorkToDo.wait(Guard, [&] { return Stopping || (Claimed < Count && Claimed < Taken + Ring); });
        --HelpersWaiting;
        if (Stopping)
          return;
        N = Claimed++;
        Slots[N % Ring].Done = false;
        Slots[N % Ring].Error = nullptr;
      }
      Slot& Into = Slots[N % Ring];
      try {
        decode(N, Buffer.get(), Into, nullptr);
      } catch (...) {
        Into.Error = std::current_exception();
      }
      bool Wake;
      {
        std::lock_guard Guard(Lock);
        Into.Done = true;
        Wake = ReaderWaiting;
      }
      if (Wake)
        UnitDone.notify_one();
    }
  }

  void stopHelpers() {
    {
      std::lock_guard Guard(Lock);
      Stopping = true;
    }
    WorkToDo.notify_all();
    for (std::thread& Helper : Helpers)
      Helper.join();
    Helpers.clear();
    Stopping = false;
  }

  const Segments Text;
  const FileStamp Stamp;  // the file when it was opened
  const std::uint64_t Count;
  text::TextForm Form;
  std::shared_ptr<text::ForeignCharacters> Foreign;
  std::unique_ptr<unsigned char[]> Raw;  // the reader's own
  std::array<Slot, Ring> Slots;
  std::vector<std::thread> Helpers;
  std::mutex Lock;
  std::condition_variable WorkToDo, UnitDone;
  // Under Lock: the segments claimed (by a helper or the reader) and those
  // the reader is done with.
  std::uint64_t Claimed = 0, Taken = 0;
  unsigned HelpersWaiting = 0;
  bool ReaderWaiting = false, Stopping = false;
  // The reader's own.
  bool Started = false, Holding = false, TextEnded = false;
  bool Checked = false;  // the stamp, at the end of this pass
  std::size_t Pos = 0;  // in the slot held
};
} // namespace

std::unique_ptr<ByteSource> segmentDecodingSource(int Fd, const FileStamp& Stamp, const text::TextForm& Form,
                                                  std::shared_ptr<text::ForeignCharacters> Foreign) {
  return std::make_unique<SegmentDecodingSource>(Fd, Stamp, Form, std::move(Foreign));
}

} // namespace host
