# Sourced first by the Windows tests, which take BUILD_DIR WINE_PROBE_EXE
# VERSION: a fresh work folder in the build, named after the test, and check.
set -euo pipefail
build="$(realpath "$1")"
probe="$(realpath "$2")"
version="$3"
source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$build/$(basename "$0" .sh)"
rm -rf "$work"
mkdir -p "$work"
source "$source/tests/check.sh"
