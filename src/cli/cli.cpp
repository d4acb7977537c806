// cli/cli.cpp: the dispatcher: the command found, its words sorted, its
// drives set up, and the exit status of each outcome.
#include "cli/cli.h"

#include "cli/usage.h"
#include "host/drives.h"
#include "host/installation.h"
#include "host/language.h"
#include "settings/settings.h"
#include "words/words.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace cli {

std::optional<int> runCommandLine(int Argc, char** Argv) {
  if (Argc < 2)
    return std::nullopt;
  std::string_view First = Argv[1];
  // The status of what --help and --version wrote: 1, with the host's
  // reason, when it could not all be written (a full disk).
  auto Written = [] {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
      return 0;
    std::fprintf(stderr, "verdax: %s: %s\n", host::tr("standard output"), std::strerror(errno));
    return 1;
  };
  if (First == "--help" || First == "-h") {
    std::fputs(usageText().c_str(), stdout);
    if (std::optional<std::string> Sample = host::installedSample())
      std::printf("\n%s\n", host::trf("A sample essay to try it on: %s", {*Sample}).c_str());
    return Written();
  }
  if (First == "--version") {
    std::printf("verdax %s\n", VERDAX_VERSION);
    return Written();
  }
  const Command* Found = findCommand(First);
  if (!Found) {
    if (First.size() > 1 && First[0] == '-') {
      printErrorLine("verdax: " + host::trf("unknown option %s", {First}));
      std::fputs(usageText().c_str(), stderr);
      return 2;
    }
    if (Argc > 2 && !namesExistingFile(Argc, Argv)) {
      // Words after an unknown one: a command mistyped, not a file name.
      std::optional<std::string_view> Nearest = nearestCommand(First);
      std::string Said = Nearest ? host::trf("unknown command %s (did you mean %s?)", {harmless(First), *Nearest})
                                 : host::trf("unknown command %s", {harmless(First)});
      std::fprintf(stderr, "verdax: %s\n%s\n", Said.c_str(), host::tr("(verdax --help tells more)"));
      return 2;
    }
    return std::nullopt;  // a file name for the full-screen program
  }
  for (int I = 2; I < Argc && std::string_view(Argv[I]) != "--"; ++I)
    if (std::string_view(Argv[I]) == "--help" || std::string_view(Argv[I]) == "-h") {
      std::fputs(usageText().c_str(), stdout);
      if (Found->Name == "check")
        std::printf("\n%s\n", analyserState().c_str());
      return 0;
    }
  host::Drives Disk;
  host::initDrives(Disk);
  try {
    Arguments Args = parseArguments(Found->Name, Argc, Argv);
    Args.Settings = settings::settingsFor(settings::textDirectory(firstTextWord(Args).value_or("-")),
                                          Args.Config, Args.NoConfig);
    Disk = batchDrives(Args);
    return Found->Run(Args, Disk);
  } catch (const UsageError& Error) {
    // The message may repeat a value as given (--format $'\e[2J').
    printErrorLine("verdax " + std::string(Found->Name) + ": " + Error.Message);
    std::fprintf(stderr, "%s%s\n", commandUsage(Found->Name).c_str(), host::tr("(verdax --help tells more)"));
    return 2;
  } catch (const words::AnalyserError& Error) {
    printErrorLine("verdax " + std::string(Found->Name) + ": " + Error.Message);
    return 2;
  } catch (const settings::SettingsError& Error) {
    printErrorLine("verdax " + std::string(Found->Name) + ": " + Error.what());
    return 2;
  } catch (const text::RunTimeError& Error) {
    printRunTimeError(Disk, Found->Name, Error);
    return 1;
  } catch (const std::bad_alloc&) {
    printRunTimeError(Disk, Found->Name, text::RunTimeError{text::OutOfMemory});
    return 1;
  } catch (const std::system_error& Error) {
    if (Error.code() != std::errc::resource_unavailable_try_again)
      throw;
    printRunTimeError(Disk, Found->Name, text::RunTimeError{text::OutOfMemory});  // a thread refused
    return 1;
  }
}

} // namespace cli
