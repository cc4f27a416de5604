# Helpers of the real-window tests (sourced, not run): everything of probe/xvfb.sh (a private
# Xvfb display, waiting for a window), plus reading the 640 x 480 screen out of a window grab,
# the palette's colours by number, the game's file formats written from readable sources, and
# waiting for a program to end.
# shellcheck shell=bash source-path=SCRIPTDIR

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_top=$(cd "$e2e_dir/../.." && pwd)
# shellcheck source=probe/xvfb.sh
source "$e2e_dir/probe/xvfb.sh"

# Exits with "FAIL" unless every one of the programs $1... is built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
  done
}

# Makes the scratch directory $scratch and, for when the script exits, stops the processes whose
# ids are in program_pid and xvfb_pid, runs cleanup_more when the script defines it (for what it
# has to undo besides) and removes the scratch directory (kept, for a look at the grabs and
# frames of a failing test, when KEEP_SCRATCH is set).
make_scratch() {
  scratch=$(mktemp -d)
  # The programs' remembered settings are the test's own, not those of whoever runs it.
  export XDG_CONFIG_HOME=$scratch/config
  xvfb_pid=
  program_pid=
  trap remove_scratch EXIT
}
remove_scratch() {
  stop_process "$program_pid"
  stop_process "$xvfb_pid"
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  if [ -n "${KEEP_SCRATCH:-}" ]; then echo "kept $scratch"; else rm -rf "$scratch"; fi
}

# "r,g,b" of palette colour $1 (0 to 15), read from the console's palette.
palette_rgb() {
  tr -d ' \n' <"$e2e_top/console/screen/palette.h" |
    grep -o 'palette{{.*}}' | grep -o '{[0-9]*,[0-9]*,[0-9]*}' |
    sed -n "$(($1 + 1)){s/[{}]//g;p}"
}

# ImageMagick's import with the given arguments. A grab that hangs on the X server is given up
# after 10 s and tried again, twice at the most.
grab_image() {
  for _ in 1 2 3; do
    timeout 10 import "$@" && return 0
  done
  return 1
}

# Grabs window $1 into $2.png and works out where the 640 x 480 screen lies in it: a whole-number
# scale, centred. Sets scale, left and top.
grab_window_image() {
  local window=$1 base=$2 width height
  grab_image -window "$window" -depth 8 "$base.png" || return 1
  read -r width height < <(identify -format '%w %h\n' "$base.png")
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  if [ "$scale" -lt 1 ]; then
    echo "FAIL: the window of ${width}x${height} is smaller than the screen"
    return 1
  fi
  left=$(((width - 640 * scale) / 2))
  top=$(((height - 480 * scale) / 2))
}

# As grab_window_image, and also writes $2.txt (one pixel a line) for the pixel checks below.
# Sets grab_txt besides.
grab_window() {
  grab_window_image "$1" "$2" || return 1
  convert "$2.png" -depth 8 txt:"$2.txt"
  grab_txt=$2.txt
}

# Prints nothing when window $1 shows exactly the 640 x 480 frame of PNG file $2: every screen
# pixel's block of scale x scale window pixels wholly in the frame's colour, wherever the screen
# lies in the window. Otherwise prints how many screen pixels differ and the first few of them.
# $3 is the base name for the grab and the files made from it.
frame_mismatch() {
  local window=$1 expected=$2 base=$3 differing
  grab_window_image "$window" "$base" || { echo "no grab of the window"; return 0; }
  # A window that reaches past the display's edge is grabbed only in part, which would put the
  # screen in the wrong place.
  local WIDTH HEIGHT grabbed
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  grabbed=$(identify -format '%wx%h' "$base.png")
  [ "$grabbed" = "${WIDTH}x${HEIGHT}" ] ||
    { echo "the window of ${WIDTH}x${HEIGHT} does not fit the display: its grab is $grabbed"; return 0; }
  echo "scale $scale, screen at ($left, $top)" >"$base.geometry"
  # Each block's average: a block that is not one colour throughout averages to another colour.
  convert "$base.png" -crop "$((640 * scale))x$((480 * scale))+$left+$top" +repage \
    -filter box -resize 640x480\! -depth 8 "$base-screen.png"
  differing=$(compare -metric AE "$expected" "$base-screen.png" null: 2>&1 || true)
  [ "$differing" = 0 ] && return 0
  echo "$differing of the 307200 screen pixels differ from the headless frame $(basename "$expected"), first:"
  convert "$expected" "$base-screen.png" -compose difference -composite -depth 8 txt:- |
    awk -F'[:,]' 'NR > 1 && $0 !~ /#000000/ { print "  (" $1 ", " $2 ")"; if (++n == 5) exit }'
  convert "$expected" "$base-screen.png" -compose difference -composite "$base-difference.png"
}

# Plays frame script $2 (see probe/headless_frames.cpp) into window $1 with xdotool, and holds the
# window against each of its shots: the frames that headless_frames of build directory $3 rendered
# for the same script into directory $4. Prints one line for each shot that differs; leaves where
# the screen lay in the window's grab in $4/window-<shot>.geometry.
play_frame_script() {
  local window=$1 script=$2 frames=$4 step rest name mismatch
  sleep 0.5
  while read -r step rest; do
    case $step in
      '' | '#'*) ;;
      key)
        # Each key let go at once, 150 ms apart: a press, as the headless host has it, and shorter
        # than a tick, so that the game's held arrows step once for it.
        for name in $rest; do
          xdotool keydown "$name" keyup "$name"
          sleep 0.15
        done
        sleep 0.15 ;;
      type) xdotool type --delay 150 "$rest"; sleep 0.15 ;;
      click)
        # shellcheck disable=SC2046,SC2086  # the numbers are words
        xdotool mousemove --window "$window" $(window_point "$window" $rest) click 1
        sleep 0.15 ;;
      drag)
        # One jump of the mouse to each further point, the button down from the first to the last.
        # shellcheck disable=SC2086  # the numbers are words
        set -- $rest
        # shellcheck disable=SC2046  # the point's two numbers are words
        xdotool mousemove --window "$window" $(window_point "$window" "$1" "$2") mousedown 1
        sleep 0.15
        shift 2
        while [ $# -ge 2 ]; do
          # shellcheck disable=SC2046  # the point's two numbers are words
          xdotool mousemove --window "$window" $(window_point "$window" "$1" "$2")
          sleep 0.15
          shift 2
        done
        xdotool mouseup 1
        sleep 0.15 ;;
      wait) sleep "$(awk -v ms="$rest" 'BEGIN { print ms / 1000 }')" ;;
      shot)
        # Each shot is a screen that stays once drawn; a loaded machine may take longer to draw
        # it, so a differing grab is taken again, for up to about 10 s.
        name=$rest
        for _ in 1 2 3 4 5; do
          mismatch=$(frame_mismatch "$window" "$frames/$name.png" "$frames/window-$name")
          [ -n "$mismatch" ] || break
          sleep 2
        done
        [ -z "$mismatch" ] || echo "shot $name: $mismatch" ;;
      *) echo "frame script $script: no step $step"; return 1 ;;
    esac
  done <"$script"
}

# "X Y" of the middle of screen pixel ($2, $3) in window $1, for xdotool's mousemove --window: the
# screen lies in the window at a whole-number scale, centred.
window_point() {
  local WIDTH HEIGHT factor
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  factor=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
  [ "$factor" -ge 1 ] || factor=1
  echo "$(((WIDTH - 640 * factor) / 2 + $2 * factor + factor / 2)) $(((HEIGHT - 480 * factor) / 2 + $3 * factor + factor / 2))"
}

# Renders frame script $3 with program $2 (kvaplin, kvedit or obredit) of build directory $1 on the
# headless host in a copy of directory $4, into directory $5.
render_frame_script() {
  local build=$1 program=$2 script=$3 work=$4 frames=$5 language=${6:-} copy
  copy=$(mktemp -d)
  cp -a "$work/." "$copy/"
  mkdir -p "$frames"
  "$build/tests/e2e/headless_frames" "$program" "$copy" "$script" "$frames" ${language:+"$language"}
  local status=$?
  rm -rf "$copy"
  return $status
}

# "r,g,b" of screen pixel ($1, $2) in the last grab.
screen_rgb() {
  sed -n "s/^$((left + $1 * scale)),$((top + $2 * scale)): (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p" "$grab_txt"
}

# How many pixels of screen row $3 from x $1 to $2 have palette colour $4.
count_colour_in_row() {
  local x0=$1 x1=$2 y=$3 rgb
  rgb=$(palette_rgb "$4")
  awk -F'[:(),]' -v y=$((top + y * scale)) -v x0=$((left + x0 * scale)) -v x1=$((left + x1 * scale)) \
    -v s="$scale" -v rgb="$rgb" '
    $2 == y && $1 >= x0 && $1 <= x1 && ($1 - x0) % s == 0 && ($4 "," $5 "," $6) == rgb { n++ }
    END { print n + 0 }' "$grab_txt"
}

# Prints nothing when screen pixel ($1, $2) has palette colour $3, else what it has instead.
colour_mismatch() {
  local got expected
  got=$(screen_rgb "$1" "$2")
  expected=$(palette_rgb "$3")
  [ "$got" = "$expected" ] || echo "pixel ($1, $2) is ${got:-missing}, expected colour $3 ($expected)"
}

# Starts command $3... in the background with its standard error in file $2 and waits for its
# window titled $1, then gives that window the focus. Sets program_pid and window.
# shellcheck disable=SC2034  # window is read by the scripts that source this file
start_in_window() {
  local title=$1 log=$2
  shift 2
  "$@" 2>"$log" &
  program_pid=$!
  window=$(find_window "$title") || { echo "FAIL: no window titled $title"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}

# Waits up to $2 seconds (default 5) for process $1 to end; its status is in exit_status. Returns 1
# when it still runs.
# shellcheck disable=SC2034  # exit_status is read by the scripts that source this file
wait_for_exit() {
  local pid=$1 seconds=${2:-5} tries=0
  while kill -0 "$pid" 2>/dev/null; do
    [ $tries -ge $((seconds * 10)) ] && return 1
    sleep 0.1
    tries=$((tries + 1))
  done
  exit_status=0
  wait "$pid" || exit_status=$?
}

# Writes level file $2 from a level source in the format of content/levels (a title line, then
# rows of '.', '#', 'S', 'D', 'o', 'F', 'T', '+'), read from standard input, with the content
# compiler of build directory $1. Missing rows and columns are filled with '.'.
write_level_file() {
  local build=$1 file=$2 source title line y
  source=$(mktemp)
  IFS= read -r title
  printf '%s\n' "$title" >"$source"
  for ((y = 0; y < 49; y++)); do
    line=
    IFS= read -r line || true
    while [ ${#line} -lt 49 ]; do line+=.; done
    printf '%s\n' "$line" >>"$source"
  done
  "$build/tools/kvcontent" compile-level "$source" "$file" >/dev/null
  local status=$?
  rm -f "$source"
  return $status
}

# Writes picture file $2 of ($3 + 1) x ($3 + 1) pixels all of colour $4 (0 to 15) with the content
# compiler of build directory $1.
write_plain_picture() {
  local build=$1 file=$2 last=$3 digit source row y
  digit=$(printf '%X' "$4")
  source=$(mktemp)
  row=$(printf "%$((last + 1))s" '' | tr ' ' "$digit")
  for ((y = 0; y <= last; y++)); do printf '%s\n' "$row"; done >"$source"
  "$build/tools/kvcontent" compile-picture "$source" "$file" >/dev/null
  local status=$?
  rm -f "$source"
  return $status
}

# "r,g,b" of screen pixel ($2, $3) of window $1, grabbed alone: quicker than a whole grab, for
# polling. Uses the scale and place of the screen found by the last grab_window.
window_pixel_rgb() {
  grab_image -window "$1" -crop "1x1+$((left + $2 * scale))+$((top + $3 * scale))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

# Writes the game's files for the real-window tests into the working directory, with the content
# compiler of build directory $1: level 1 with a long floor, and plain pictures of one colour each.
write_play_files() {
  local build=$1 floor marks
  # Row 10: the figure's walk; row 11: the floor; row 12: walls in the even columns, which show
  # where the window stands.
  floor=$(printf '#%.0s' $(seq 48))
  marks=$(for ((x = 0; x < 48; x++)); do if ((x % 2 == 0)); then printf '#'; else printf .; fi; done)
  {
    echo "E2E LEVEL"
    for ((y = 0; y < 10; y++)); do echo "#..............................................#"; done
    printf '%s\n' "#....S.........................................#" "$floor" "$marks"
  } | write_level_file "$build" uroven1.ur
  write_plain_picture "$build" zed.obr 9 6     # wall: brown
  write_plain_picture "$build" cil.obr 9 3
  write_plain_picture "$build" bod.obr 9 14
  write_plain_picture "$build" ohen.obr 9 4
  write_plain_picture "$build" hop.obr 9 5
  write_plain_picture "$build" hopz.obr 9 13
  write_plain_picture "$build" lek.obr 9 15
  write_plain_picture "$build" man.obr 24 9    # figure front: light blue
  write_plain_picture "$build" man1.obr 24 11  # figure right: light cyan
  write_plain_picture "$build" ziv.obr 24 7
}
