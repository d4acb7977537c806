// cli/naming.h: the files a command line names: host paths as the shell takes
// them, DOS names, standard input, and the drives they are looked up on.
#pragma once
#include "cli/options.h"
#include "host/drives.h"
#include "host/files.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

/// The drive letters, set from the environment and the working directory,
/// reading texts as --encoding, else VERDAX_ENCODING, says; UsageError for a
/// value that names no encoding.
host::Drives batchDrives(const Arguments& Args);
/// The program's name of a FILE, KEYFILE or OUT given on the command line:
/// a DOS name when it starts with a drive letter and a colon; standard input
/// for "-"; else a host path relative to the working directory, as the shell
/// takes it. The name is the word as given, so that headers and messages
/// show it so. UsageError when standard output is that file: a report would
/// read itself.
std::string givenFile(host::Drives& Disk, const std::string& Word);
/// What the host says of a word that givenFile is about to name: looked at
/// ahead, on any thread, so that a class of names is looked at at once.
struct WordLook {
  bool Looked = false;                     // the word is a host path's, and File holds
  std::optional<host::FileIdentity> File;  // what it leads to
};
WordLook lookAtWord(const std::string& Word);
/// givenFile with the word looked at already, and standard output's file
/// (host::standardOutputFile) taken once for all the words.
std::string givenFile(host::Drives& Disk, const std::string& Word, const WordLook& Look,
                      const std::optional<host::FileIdentity>& Output);
/// The same for OUT; UsageError for "-".
std::string givenOutput(host::Drives& Disk, const std::string& Word);
/// The FILEs of a report command: the words given, else standard input when
/// it is no terminal; UsageError when there is none.
std::vector<std::string> givenFiles(host::Drives& Disk, const std::vector<std::string>& Words);
/// A name or keyword given in UTF-8 in the program's form: a character
/// without a Shift-JIS form gets the code the texts give it.
std::string toProgramText(host::Drives& Disk, const std::string& Utf8);
/// Whether the words after the program's name, joined by blanks as a DOS
/// command tail, name a file: then they are the full-screen program's file.
bool namesExistingFile(int Argc, char** Argv);

} // namespace cli
