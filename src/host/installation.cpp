// host/installation.cpp: the installed data, found from the running program.
#include "host/installation.h"

#include <filesystem>
#include <system_error>

namespace host {

// The folder the running program is in.
static std::optional<std::filesystem::path> programFolder() {
  std::error_code Error;
  // The link gives the running binary's own path, whatever the working directory or argv[0].
  std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error)
    return std::nullopt;
  return Program.parent_path();
}

std::optional<std::string> installedSample() {
  std::optional<std::filesystem::path> Folder = programFolder();
  if (!Folder)
    return std::nullopt;
  std::error_code Error;
  // Any .. steps are folded as text, without asking the disk: /usr/bin/../share becomes
  // /usr/share.
  std::filesystem::path Sample = (*Folder / VERDAX_DATA_FROM_BIN / "essay.txt").lexically_normal();
  if (!std::filesystem::is_regular_file(Sample, Error))
    return std::nullopt;
  return Sample.string();
}

std::optional<std::string> catalogFolder() {
  std::optional<std::filesystem::path> Folder = programFolder();
  if (!Folder)
    return std::nullopt;
  std::error_code Error;
  // With an error_code a failed lookup gives false instead of throwing, so the installed path is
  // taken.
  if (std::filesystem::is_directory(*Folder / "locale", Error))
    return (*Folder / "locale").string();  // the build folder's
  // Not checked for existence, unlike the sample.
  return (*Folder / VERDAX_LOCALE_FROM_BIN).lexically_normal().string();
}

} // namespace host
