#include "text/instructionSet.h"

#include <initializer_list>

#if defined(VERDAX_X86) && __has_include(<sys/platform/x86.h>) && !defined(__clang__)
// The C library's reading of the processor, made as it started: asking the
// processor again (as __builtin_cpu_supports does at start-up) costs a
// virtual machine a trip to its host for each question. (The header declares
// C's _Bool, which g++ takes in C++ and clang++ does not.)
#include <sys/platform/x86.h>
#define VERDAX_SUPPORTS(Glibc, Gcc) CPU_FEATURE_ACTIVE(Glibc)
#else
#define VERDAX_SUPPORTS(Glibc, Gcc) __builtin_cpu_supports(Gcc)
#endif

namespace text {

bool isAvailable(InstructionSet Level) {
#ifdef VERDAX_X86
  switch (Level) {
  case InstructionSet::Portable: return true;
  case InstructionSet::Sse2: return VERDAX_SUPPORTS(SSE2, "sse2");
  case InstructionSet::Ssse3: return isAvailable(InstructionSet::Sse2) && VERDAX_SUPPORTS(SSSE3, "ssse3");
  case InstructionSet::Avx2:
    return isAvailable(InstructionSet::Ssse3) && VERDAX_SUPPORTS(AVX2, "avx2") &&
           VERDAX_SUPPORTS(POPCNT, "popcnt") && VERDAX_SUPPORTS(BMI1, "bmi") &&
           VERDAX_SUPPORTS(BMI2, "bmi2");
  }
  return false;
#else
  return Level == InstructionSet::Portable;
#endif
}

InstructionSet bestInstructionSet() {
  for (InstructionSet Level : {InstructionSet::Avx2, InstructionSet::Ssse3, InstructionSet::Sse2})
    if (isAvailable(Level))
      return Level;
  return InstructionSet::Portable;
}

InstructionSet detail::ActiveInstructionSet = bestInstructionSet();

void useInstructionSet(InstructionSet Level) {
  detail::ActiveInstructionSet = isAvailable(Level) ? Level : InstructionSet::Portable;
}

} // namespace text
