// The key and flush services of both back ends. Headless, keys come from
// Console.ScriptedKeys and nothing is shown; the terminal back end follows.
#include "console/console.h"

#include "console/runTimeError.h"

namespace console {

// The next key, or "" when none is waiting and Wait is false. KeyUnmappable
// is given only when Unmappable is set (the line input beeps at it).
static Key nextKey(Console& C, bool Wait, bool Unmappable) {
  for (;;) {
    if (C.ScriptedKeys.empty()) {
      if (Wait)
        throw ScriptEnded{};
      return "";
    }
    Key K = std::move(C.ScriptedKeys.front());
    C.ScriptedKeys.pop_front();
    if (K == KeyBreak)
      throw BreakRequested{};
    if (K == KeyUnmappable && !Unmappable)
      continue;
    return K;
  }
}

Key readKey(Console& C) { return nextKey(C, false, false); }

Key waitKey(Console& C) { return nextKey(C, true, false); }

Key lineInputKey(Console& C) { return nextKey(C, true, true); }

void pollBreak(Console& C) {
  if (!C.ScriptedKeys.empty() && C.ScriptedKeys.front() == KeyBreak) {
    C.ScriptedKeys.pop_front();
    throw BreakRequested{};
  }
}

void beep(Console& C) { ++C.Beeps; }

void flush(Console&) {}

bool openTerminal(Console&) { return false; }

void closeTerminal(Console&) {}

} // namespace console
