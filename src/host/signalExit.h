// host/signalExit.h: what must not outlive the program when a signal
// ends it, however it ends but by SIGKILL: the temporary files of outputs
// not yet complete are removed, and the print spooler's process group is
// ended. The list is kept where a signal handler can act on it.
#pragma once
#include <string>

#include <sys/types.h>

namespace host {

/// Whether Sig, left to its default, ends the process: every signal but
/// those ignored or that stop it by default, SIGKILL and SIGSTOP (which
/// cannot be caught), and SIGXFSZ, which the program ignores so that a write
/// past the file-size limit fails as a full disk.
bool endsProcess(int Sig);

/// Makes every signal that ends the process clean up first and then end it
/// as it would have; a signal ignored from the start stays ignored.
void cleanUpOnSignals();

/// Removes the temporary files and ends the spooler's group now; safe in a
/// signal handler.
void cleanUpNow();

/// The temporary file at Path is removed if a signal ends the program,
/// until it is forgotten (renamed to its name, or removed).
void noteTemporary(const std::string& Path);
void forgetTemporary(const std::string& Path);

/// The print spooler's process group is ended if a signal ends the
/// program; 0 when no job is under way.
void noteSpooler(pid_t Group);

} // namespace host
