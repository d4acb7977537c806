// host/textSegments.h: a large UTF-8 text read by several threads at once.
// The file is cut into segments of SegmentBytes that start and end between
// characters (a segment starts past the continuation bytes at its place and
// ends where the next one starts). Both passes over the text take segments
// side by side: the first pass checks them in any order; the decoding pass
// decodes them a few segments ahead of the reader, which takes them in order.
// A character without a Shift-JIS form, whose code the table of foreign
// characters gives in the order of the text, is never decoded on a helper
// thread: its segment is decoded by the reader itself, in its turn.
#pragma once
#include "host/files.h"
#include "text/textForm.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace host {

/// Files from this size on are read in segments.
inline constexpr std::uint64_t SegmentedFileBytes = 8u << 20;
inline constexpr std::size_t SegmentBytes = 128 * 1024;

/// The first pass over the bytes [From, Size) of the file Fd: checkWholeUtf8's
/// findings for all of them when they are valid UTF-8 with no Ctrl-Z;
/// nullopt when they are not (or the processor cannot check them so), and
/// the scan of one block after another is to decide.
std::optional<unsigned> checkUtf8Segments(int Fd, std::uint64_t Size, std::uint64_t From);

/// The decoding pass of a UTF-8 text that checkUtf8Segments found valid, as
/// it was then: the source reads the file Fd (and closes it), of the length
/// that Stamp gives, and raises ChangedWhileRead for a file that is not as
/// Stamp has it at the end, at a rewind or where a segment is cut short.
std::unique_ptr<ByteSource> segmentDecodingSource(int Fd, const FileStamp& Stamp, const text::TextForm& Form,
                                                  std::shared_ptr<text::ForeignCharacters> Foreign);

} // namespace host
