#!/usr/bin/env bash
# Only the file layer (console/files/) opens, creates, renames or copies files: every other file
# of the programs, tools, web checker, packaging, fuzz targets and benchmarks goes through it, so
# that each file is read only when it is a regular file, written whole through a temporary, and
# kept by the web store. Tests may make their fixtures as they like. The generators of the font
# and of the message catalogues run at build time, before the console library exists, on the
# build's own inputs.
# Usage: only_the_file_layer_opens_files.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

# One expression per way of opening a file by hand.
patterns=(
  '\b(std::)?(i|o)?fstream\b'
  '\bfilebuf\b'
  '(^|[^\w.>:]|std::|[^\w]::)(fopen|freopen|fdopen|openat|creat|gzopen|tmpfile|mkstemp|mkostemp)\s*\('
  '(^|[^\w])::open\s*\('
  '(^|[^\w.>:])open\s*\([^()]*\bO_[A-Z]+'
  '(^|[^\w.>])(std::|fs::|filesystem::|::)?(rename|copy_file)\s*\('
)

# Prints file:line:text for each match under $1, outside the allowed places.
scan() {
  local root=$1 pattern
  for pattern in "${patterns[@]}"; do
    (cd "$root" && grep -rnP --include='*.cpp' --include='*.h' --include='*.c' "$pattern" . 2>/dev/null) |
      grep -vE '^\./(console/files/|tests/|build[^/]*/|node_modules/|console/font/(generate_font_glyphs|psf_font|drawn_glyphs)\.cpp:|console/texts/(compile_catalogues|po_file)\.cpp:)' || true
  done
}

# First the check itself: each way planted in a scratch folder must be found.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/game" "$scratch/console/files"
cat >"$scratch/game/planted.cpp" <<'PLANTED'
std::ifstream in(path);
std::ofstream out(path, std::ios::binary);
FILE* file = std::fopen(name.c_str(), "wb");
FILE* other = fopen(name, "r");
const int descriptor = ::open(path.c_str(), O_RDONLY);
int second = open(path, O_WRONLY | O_CREAT, 0644);
fs::rename(from, to);
std::filesystem::copy_file(from, to);
gzFile packed = gzopen(path, "rb");
PLANTED
cat >"$scratch/game/harmless.cpp" <<'HARMLESS'
std::unique_ptr<Replay> Replay::open(const Program& program);
bool open(int x, int y) const { return cells[x][y] == 0; }
if (!open(seed.x, seed.y)) return;
audio = AudioOutput::open(source, start);
std::copy(from.begin(), from.end(), to);
HARMLESS
cp "$scratch/game/planted.cpp" "$scratch/console/files/allowed.cpp"
found=$(scan "$scratch" | sort -u)
expected=$(seq 1 9 | sed 's|^|./game/planted.cpp:|')
if [ "$(cut -d: -f1,2 <<<"$found")" != "$expected" ]; then
  echo "FAIL: the scan of planted lines found:"
  echo "$found"
  exit 1
fi

found=$(scan "$source_dir" | sort -u)
if [ -n "$found" ]; then
  echo "FAIL: files opened outside the file layer (use console/files/whole_file.h or binary_file.h):"
  echo "$found"
  exit 1
fi
echo "only the file layer opens files"
