// The verdax program: a command-line report when the first word names one,
// the full-screen checker otherwise.
#include "cli/cli.h"
#include "settings/settings.h"
#include "console/console.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/signalExit.h"
#include "host/language.h"
#include "screen/mainProgram.h"
#include "screen/prompts.h"
#include "screen/session.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

int main(int Argc, char** Argv) {
  host::failWritesPastSizeLimit();
  host::cleanUpOnSignals();
  host::useUserLanguage();
  if (auto Status = cli::runCommandLine(Argc, Argv))
    return *Status;

  std::string Tail;  // the command tail, as DOS gave it to a program
  for (int I = 1; I < Argc; ++I) {
    if (I > 1)
      Tail += ' ';
    Tail += Argv[I];
  }
  auto S = std::make_unique<screen::Session>();
  host::Drives& Disk = S->Console.Disk;
  host::initDrives(Disk);
  // The grade table and the encoding: the environment, else the
  // configuration file found for the working directory.
  try {
    const settings::Settings Config = settings::settingsFor(".", std::nullopt, false);
    S->GradeTable = settings::chosenGradeTable(std::nullopt, Config);
    Disk.Encoding = settings::chosenEncoding(std::nullopt, Config);
  } catch (const settings::SettingsError& Error) {
    cli::printErrorLine("verdax: " + Error.what());
    return 2;
  }
  // The tail may be a host path, as on the command line (../essay.txt); a
  // character without a Shift-JIS form in it gets the code the texts give it.
  const std::string SjisTail = text::utf8ToProgramText(*Disk.Foreign, Tail);
  if (std::size_t Start = Tail.find_first_not_of(' '); Start != std::string::npos && Tail.substr(Start) != "-") {
    try {
      cli::givenFile(Disk, Tail.substr(Start));
    } catch (const cli::UsageError&) {
      // A DOS name without a Shift-JIS form: the first analysis reports it.
    }
  }
  if (!console::openTerminal(S->Console)) {
    std::fprintf(stderr, "verdax: %s\n",
                 host::tr("the full-screen checker needs a terminal; for the reports without one, see verdax --help"));
    return 2;
  }
  int Status = 0;
  try {
    Status = screen::mainProgram(*S, SjisTail);
  } catch (...) {  // a bug: restore the terminal first, then fail loudly
    console::closeTerminal(S->Console);
    throw;
  }
  console::closeTerminal(S->Console);
  if (Status == 1 && !::isatty(STDERR_FILENO)) {
    // The message stays on the screen; a script reading standard error gets it too.
    std::string Message = text::sjisToUtf8(host::errorText(S->ErrorNumber));
    std::fprintf(stderr, "verdax: %s\n", Message.c_str());
  }
  return Status;
}
