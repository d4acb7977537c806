#include "text/reusedBuffer.h"

#include <array>
#include <new>
#include <utility>

namespace text {

namespace {
// A text reads through three or four buffers at once; a few more allow for
// two texts open together.
constexpr std::size_t MostKept = 8;
// Larger buffers go back to the system, so that memory stays flat.
constexpr std::size_t LargestKept = 4 * 1024 * 1024;

struct Spare {
  unsigned char* Data = nullptr;
  std::size_t Size = 0;
};

void freeBuffer(unsigned char* Data) { ::operator delete(Data); }

struct Spares {
  std::array<Spare, MostKept> Kept{};
  ~Spares();
};

thread_local Spares ThreadSpares;
// Set once the thread's spares are gone (at its exit): a buffer let go after
// that, by an object that outlives them, is freed at once.
thread_local bool SparesGone = false;

Spares::~Spares() {
  for (Spare& S : Kept)
    if (S.Data) freeBuffer(S.Data);
  SparesGone = true;
}
}  // namespace

ReusedBuffer::ReusedBuffer(std::size_t Bytes) {
  Bytes = (Bytes + 63) / 64 * 64;
  if (!SparesGone) {
    Spare* Best = nullptr;
    for (Spare& S : ThreadSpares.Kept)
      if (S.Data && S.Size >= Bytes && (!Best || S.Size < Best->Size)) Best = &S;
    if (Best) {
      Data = std::exchange(Best->Data, nullptr);
      Size = Best->Size;
      return;
    }
  }
  Data = static_cast<unsigned char*>(::operator new(Bytes));
  Size = Bytes;
}

ReusedBuffer::ReusedBuffer(ReusedBuffer&& Other) noexcept
    : Data(std::exchange(Other.Data, nullptr)), Size(std::exchange(Other.Size, 0)) {}

ReusedBuffer& ReusedBuffer::operator=(ReusedBuffer&& Other) noexcept {
  if (this != &Other) {
    release();
    Data = std::exchange(Other.Data, nullptr);
    Size = std::exchange(Other.Size, 0);
  }
  return *this;
}

ReusedBuffer::~ReusedBuffer() { release(); }

void ReusedBuffer::release() noexcept {
  if (!Data) return;
  if (!SparesGone && Size <= LargestKept) {
    // Into a free place, else over the smallest spare if this one is larger.
    Spare* Smallest = nullptr;
    for (Spare& S : ThreadSpares.Kept) {
      if (!S.Data) {
        Smallest = &S;
        break;
      }
      if (!Smallest || S.Size < Smallest->Size) Smallest = &S;
    }
    if (!Smallest->Data || Smallest->Size < Size) {
      if (Smallest->Data) freeBuffer(Smallest->Data);
      *Smallest = {Data, Size};
      Data = nullptr;
      Size = 0;
      return;
    }
  }
  freeBuffer(Data);
  Data = nullptr;
  Size = 0;
}

}  // namespace text
