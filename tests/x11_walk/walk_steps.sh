# shellcheck shell=bash
# Sourced by the X11 walks after tests/support/x11_session.sh: the steps of a walk through the
# real program's main window and the comparison of each step's frame with its reference frame.
# Needs $bin (the program folder, with xshot), $compare (x11-walk-compare), $references (the
# reference frames), $out (where this run's frames and difference pictures go),
# $channel_tolerance and $max_share (how far a frame may stray from its reference).
# KELVANE_UPDATE_REFERENCES=1 rewrites the reference frames from this run instead of comparing.
# Call start_walk once the program runs (it finds the window: $window, at $x $y on the screen),
# step after each action, and end_walk last.
update=${KELVANE_UPDATE_REFERENCES:-0}
mkdir -p "$out"
rm -f "$out"/*.png
failures=()

# --- frames ------------------------------------------------------------------------------------
grab() { "$bin/xshot" --window "$1" "$2" >/dev/null; }
same_frame() { "$compare" --channel-tolerance 0 --max-share 0 "$1" "$2" >/dev/null; }

# Waits until the window's frame stops changing (three grabs 100 ms apart are equal, so a program
# starved for a moment mid-animation is not taken for finished), at most about 6 s; the last grab
# is left in $work/settled.png.
settle() {
  local window=$1 equal=0
  grab "$window" "$work/settled.png"
  for _ in $(seq 40); do
    sleep 0.1
    grab "$window" "$work/next.png"
    if same_frame "$work/next.png" "$work/settled.png"; then
      equal=$((equal + 1))
      [ "$equal" -ge 2 ] && return 0
    else
      equal=0
      mv "$work/next.png" "$work/settled.png"
    fi
  done
  echo "note: the frame kept changing"
}

# Remembers the main window's frame before an action, so that changed() can tell when it shows.
before() { grab "$window" "$work/before.png"; }
frame_differs() { grab "$window" "$work/now.png" && ! same_frame "$work/now.png" "$work/before.png"; }
# Waits until the frame differs from the one before() kept (at most 3 s), then until it settles.
changed() {
  wait_for 3 frame_differs || echo "note: the frame did not change"
  settle "$window"
}

# Keeps the settled frame as step NAME and compares it with the reference frame of that step.
step() {
  local name=$1 frame="$out/$1.png" reference="$references/$1.png"
  cp "$work/settled.png" "$frame"
  if [ "$update" = 1 ]; then
    mkdir -p "$references"
    cp "$frame" "$reference"
    echo "updated: $name"
  elif [ ! -f "$reference" ]; then
    failures+=("$name: no reference frame (run with KELVANE_UPDATE_REFERENCES=1 to make it)")
    echo "FAIL: $name has no reference frame"
  elif verdict=$("$compare" --channel-tolerance "$channel_tolerance" --max-share "$max_share" \
                   --diff "$out/$name.diff.png" "$frame" "$reference"); then
    echo "ok: $name looks as before ($verdict)"
  else
    failures+=("$name: $verdict")
    echo "FAIL: $name differs from its reference frame: $verdict (see $out/$name.diff.png)"
  fi
}

# --- input, in window coordinates ----------------------------------------------------------------
hover() { before; xdotool mousemove "$((x + $1))" "$((y + $2))"; }
click() { before; xdotool mousemove "$((x + $1))" "$((y + $2))" click 1; }
# Turns the wheel $3 notches down (towards the user) over ($1, $2).
wheel_down() { before; xdotool mousemove "$((x + $1))" "$((y + $2))" click --repeat "$3" --delay 50 5; }
drag() {  # drag from ($1, $2) to ($3, $4) in two moves, as a hand does
  before
  xdotool mousemove "$((x + $1))" "$((y + $2))" mousedown 1
  sleep 0.1
  xdotool mousemove "$((x + ($1 + $3) / 2))" "$((y + ($2 + $4) / 2))"
  sleep 0.1
  xdotool mousemove "$((x + $3))" "$((y + $4))"
  sleep 0.1
  xdotool mouseup 1
}
# Hover a spot, keep its hint, click it, keep its panel; the panel's close button shuts it.
open_hot_spot() {
  hover "$1" "$2"; changed; step "$3-hint"
  click "$1" "$2"; changed; step "$3-panel"
}
close_panel() { click 501 92; changed; }

# --- the program ---------------------------------------------------------------------------------
running() { kill -0 "$kelvane_pid" 2>/dev/null; }
find_window() { window=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | head -n1); [ -n "$window" ]; }
# Starts "${kelvane_command[@]}" (its output in $work/kelvane.log) and waits for its main window.
start_walk() {
  "${kelvane_command[@]}" >"$work/kelvane.log" 2>&1 &
  kelvane_pid=$!
  pids+=("$kelvane_pid")
  wait_for 10 find_window || { cat "$work/kelvane.log"; fail "the window did not appear"; }
  read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
}
# The close button ends the program with status 0; then every step's verdict.
end_walk() {
  xdotool mousemove "$((x + 823 + 8))" "$((y + 11 + 8))" click 1
  check "the close button ends the program" wait_for 5 eval '! running'
  local status=0
  wait "$kelvane_pid" || status=$?
  check "the program exits with status 0 (got $status)" test "$status" -eq 0
  if [ "${#failures[@]}" -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}"
    echo "frames and difference pictures: $out"
    exit 1
  fi
}
