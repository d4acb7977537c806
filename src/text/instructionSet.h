// text/instructionSet.h: the one choice of the processor instructions that
// the fast forms of the scans and the codecs use, made once as the program
// starts. Each fast form stands beside its portable twin, in the same file,
// and gives the same result; it runs only at a level the machine has, and a
// test chooses every level in turn.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VERDAX_X86 1
/// The bit instructions of the top level, for a function compiled twice.
#define VERDAX_BIT_INSTRUCTIONS __attribute__((target("popcnt,bmi,bmi2")))
#else
#define VERDAX_BIT_INSTRUCTIONS
#endif

namespace text {

/// The levels, each with the instructions of those below it: Sse2 has the
/// 16-byte scans; Ssse3 adds the 16-byte UTF-8 reading; Avx2 (with POPCNT,
/// BMI1 and BMI2) has the 32-byte scans and reading and the kanji scans'
/// bit instructions.
enum class InstructionSet { Portable, Sse2, Ssse3, Avx2 };

/// True when the machine has the level.
bool isAvailable(InstructionSet Level);
/// The highest level the machine has.
InstructionSet bestInstructionSet();
namespace detail {
extern InstructionSet ActiveInstructionSet;
}
/// The level in use: bestInstructionSet unless a test chose another.
inline InstructionSet activeInstructionSet() { return detail::ActiveInstructionSet; }
/// Makes every fast form use a level (the portable forms alone when the
/// machine lacks it).
void useInstructionSet(InstructionSet Level);

} // namespace text
