# Shared by the install tests: the source and build trees, a temporary folder
# removed on exit, and fail.
# Usage: source lib.bash SOURCE_DIR BUILD_DIR
set -u
SOURCE_DIR=$(cd "$1" && pwd)
BUILD_DIR=$(cd "$2" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The command names that verdax --help lists.
help_commands() {
  "$BUILD_DIR/verdax" --help | sed -n 's/^\(usage:\)\{0,1\} *verdax \([a-z][a-z-]*\).*/\2/p' | sort -u
}
