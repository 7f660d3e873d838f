#!/usr/bin/env bash
# Walks Tralmona with the keyboard alone under the Orca screen reader on a
# virtual screen, and prints what Orca says after each key, for a person to
# read: the main window, chapter 3.5 (Add, typing, Save, an error box, a
# move) and "Šta baza vidi". Orca writes every utterance to its debug file
# whether or not a speech synthesizer is there; this script prints those.
#
#   scripts/screen-reader-walk.sh [path/to/tralmona]     (default build/bin/tralmona)
#
# Needs the Debian packages orca, xvfb, at-spi2-core, dbus and xdotool (the
# build and the tests do not). The walk runs on a copy of the program beside
# a copy of its sample database, with a home folder of its own, so neither
# the build's data nor yours changes. Nothing here is part of `make test`.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/bin/tralmona}

if [ "${1:-}" = "--inside" ]; then
  inside=1
else
  inside=0
  missing=()
  for tool in Xvfb orca xdotool dbus-run-session; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi-bus-launcher)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "screen-reader-walk: missing ${missing[*]}." >&2
    echo "Install them with: sudo apt-get install orca xvfb at-spi2-core dbus xdotool" >&2
    exit 2
  fi
  [ -x "$program" ] || { echo "screen-reader-walk: no program at $program (build it first)" >&2; exit 2; }
  [ -f "$(dirname "$program")/Data/db1.mdb" ] || {
    echo "screen-reader-walk: no Data/db1.mdb beside $program" >&2
    exit 2
  }
fi

# ---------------------------------------------------------------- outside
# A virtual screen, then everything else inside a D-Bus session of its own.
if [ "$inside" = 0 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/tralmona-orca.XXXXXX")
  xvfb_pid=
  cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  mkdir -p "$work/bin/Data" "$work/home" "$work/run"
  chmod 700 "$work/run"
  cp "$program" "$work/bin/tralmona"
  cp "$(dirname "$program")/Data/db1.mdb" "$work/bin/Data/db1.mdb"
  display=
  for n in $(seq 90 120); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
  done
  [ -n "$display" ] || { echo "screen-reader-walk: no free display :90 to :120" >&2; exit 1; }
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" LANG="${LANG:-C.UTF-8}" \
    DISPLAY="$display" WALK_DIR="$work" TRALMONA_WALK_KEEP="${TRALMONA_WALK_KEEP:-}" \
    dbus-run-session -- "$0" --inside
  exit $?
fi

# ----------------------------------------------------------------- inside
work=$WALK_DIR
log=$work/orca-debug.out
pids=()
finish() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap finish EXIT

# Accessibility on for this session: the bus, and Qt told to speak to it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true
mkdir -p "$work/orca-prefs"
orca --replace --user-prefs "$work/orca-prefs" --debug-file "$log" >"$work/orca.log" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")
for _ in $(seq 100); do [ -s "$log" ] && break; sleep 0.1; done

steps=$work/steps
now() { date +%H:%M:%S.%6N; }
printf '%s\t%s\n' "$(now)" "the program starts: the main window" >"$steps"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$work/bin/tralmona" >"$work/tralmona.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# Each step is noted with the time of day before its keys go, and gets what
# Orca said from then until the next step. Orca buffers its debug file, so
# the speech is read only once Orca has ended and written all of it.
# step LABEL [xdotool arguments...]: sends the keys, then gives Orca a moment.
step() {
  local label=$1
  shift
  printf '%s\t%s\n' "$(now)" "$label" >>"$steps"
  [ $# -gt 0 ] && xdotool "$@"
  sleep 1.2
}
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }

# The virtual screen has no window manager: where one would give the focus
# back to a window once a box or another window has gone, the walk does.
focus_window() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

main=$(window "^TRALMONA")
focus_window "$main"
sleep 1.2
for i in 1 2 3; do step "Tab ($i)" key Tab; done
step "Space on the fourth chapter's button: chapter 3.5 opens" key space
c35=$(window "^3\.5\.")
step "F12: Šta baza vidi opens beside the chapter and logs what it does" key F12
trace=$(window "^Šta baza vidi")
focus_window "$c35"
step "back in the chapter"
for i in 1 2 3 4 5 6 7 8 9 10; do step "Tab ($i)" key Tab; done
step "Space on Add: the focus goes to UserName" key space
step "typing orca" type --delay 80 "orca"
step "Tab to Password, typing x" key Tab
step "" type --delay 80 "x"
step "Tab, Tab, Tab to Datum rodjenja" key Tab Tab Tab
step "typing a date the database refuses" type --delay 80 "99.99.1999"
step "Tab to Telefon" key Tab
step "Tab to Save" key Tab
step "Return on Save: the error box" key Return
step "Return: the box goes" key Return
focus_window "$c35"
step "Shift+Tab, Shift+Tab back to Datum rodjenja" key shift+Tab shift+Tab
step "Ctrl+A and a date it takes" key ctrl+a
step "" type --delay 80 "1999-09-09"
step "Tab, Tab to Save" key Tab Tab
step "Return on Save: saved, the focus back on Add" key Return
step "Shift+Tab to Last" key shift+Tab
step "Space on Last: the row moves, the focus stays" key space
step "Shift+Tab, Shift+Tab to Previous" key shift+Tab shift+Tab
step "Space on Previous" key space
focus_window "$trace"
step "to Šta baza vidi (a window manager's Alt+Tab)"
for i in 1 2; do step "Tab in the trace window ($i)" key Tab; done
step "Tab past the tabs into the state pane" key Tab
# The focus is now in the list of rows waiting to be sent. Orca's flat review
# (desktop layout, Num Lock off): the keypad's 8 reads the line with the
# focus, 7 the line above, as a learner reads the state pane's facts upwards.
step "keypad 8: flat review reads the current line" key KP_Up
for i in $(seq 22); do step "keypad 7: the line above ($i)" key KP_Home; done
step "keypad minus: flat review ends" key KP_Subtract
for i in 1 2 3; do step "Tab in the trace window ($i)" key Tab; done
step "F12 again: back to the chapter" key F12
focus_window "$c35"
step "Tab" key Tab
step "the end"

# Orca writes out what it still holds as it ends.
kill "$program_pid" 2>/dev/null || true
kill "$orca_pid" 2>/dev/null || true
wait "$orca_pid" 2>/dev/null || true

awk -F'\t' '
  function seconds(t,   p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
  NR == FNR { at[++n] = seconds($1); label[n] = $2; next }
  /SPEECH OUTPUT: / {
    t = seconds(substr($0, 1, 15))
    while (k < n && at[k + 1] <= t) {
      k++
      if (label[k] != "") printf "\n== %s\n", label[k]
    }
    text = $0
    sub(/^.*SPEECH OUTPUT: \047/, "", text)
    sub(/\047 *\[?\{\047established.*$/, "", text)
    if (k > 0) printf "   %s\n", text
  }
  END { while (k < n) { k++; if (label[k] != "" && label[k] != "the end") printf "\n== %s\n", label[k] } }
' "$steps" "$log"

if [ -n "${TRALMONA_WALK_KEEP:-}" ]; then
  cp "$log" "$TRALMONA_WALK_KEEP/orca-debug.out"
  echo
  echo "(Orca's whole debug log is in $TRALMONA_WALK_KEEP/orca-debug.out.)"
fi
