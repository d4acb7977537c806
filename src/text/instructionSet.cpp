#include "text/instructionSet.h"

#include <initializer_list>

namespace text {

bool isAvailable(InstructionSet Level) {
#ifdef VERDAX_X86
  switch (Level) {
  case InstructionSet::Portable: return true;
  case InstructionSet::Sse2: return __builtin_cpu_supports("sse2");
  case InstructionSet::Ssse3: return isAvailable(InstructionSet::Sse2) && __builtin_cpu_supports("ssse3");
  case InstructionSet::Avx2:
    return isAvailable(InstructionSet::Ssse3) && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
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
