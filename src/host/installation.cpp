// host/installation.cpp: the installed data, found from the running program.
#include "host/installation.h"

#include <filesystem>
#include <system_error>

namespace host {

std::optional<std::string> installedSample() {
  std::error_code Error;
  std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error)
    return std::nullopt;
  std::filesystem::path Sample =
      (Program.parent_path() / VERDAX_DATA_FROM_BIN / "essay.txt").lexically_normal();
  if (!std::filesystem::is_regular_file(Sample, Error))
    return std::nullopt;
  return Sample.string();
}

} // namespace host
