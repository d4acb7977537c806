// text/reusedBuffer.h: the large buffers that reading a text needs (the
// read buffer, the scan's bytes and masks), kept by the thread that let them
// go and handed to the next text it reads. A class of short essays then
// costs no fresh pages per file: no page faults, no zero-fill, and no memory
// given back to the system between files (which, with several threads,
// costs every core a flush of its address cache).
#pragma once
#include <cstddef>

namespace text {

class ReusedBuffer {
public:
  ReusedBuffer() = default;
  /// At least Bytes bytes, aligned for any scalar, holding whatever the last
  /// user left: a reader writes before it reads.
  explicit ReusedBuffer(std::size_t Bytes);
  ReusedBuffer(ReusedBuffer&& Other) noexcept;
  ReusedBuffer& operator=(ReusedBuffer&& Other) noexcept;
  ReusedBuffer(const ReusedBuffer&) = delete;
  ReusedBuffer& operator=(const ReusedBuffer&) = delete;
  ~ReusedBuffer();  // back to this thread's spares

  unsigned char* get() const { return Data; }
  std::size_t size() const { return Size; }

private:
  void release() noexcept;
  unsigned char* Data = nullptr;
  std::size_t Size = 0;
};

/// A reused buffer of Count objects of a trivial type, used as the array
/// of a std::unique_ptr<T[]> is.
template <typename T> class ReusedArray {
public:
  ReusedArray() = default;
  explicit ReusedArray(std::size_t Count) : Buffer(Count * sizeof(T)) {}
  T* get() const { return reinterpret_cast<T*>(Buffer.get()); }
  T& operator[](std::size_t I) const { return get()[I]; }

private:
  ReusedBuffer Buffer;
};

}  // namespace text
