/*
 * Tells the kanji scans at run time which of their two compiled forms to take.
 */
#include "kanji/pairScan.h"

namespace kanji {

bool useBitInstructions() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool Present = __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
                              __builtin_cpu_supports("bmi2");
  // Asked on every call, unlike Present, so a newly chosen scan kind takes effect.
  return Present && text::activeScanKind() == text::ScanKind::Avx2;
#else
  return false;
#endif
}

} // namespace kanji
