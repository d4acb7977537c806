/*
 * Runs the command line and returns its status, else 0.
 */
#include "cli/cli.h"

int main(int Argc, char** Argv) {
  if (auto Status = cli::runCommandLine(Argc, Argv))
    return *Status;
  return 0;
}
