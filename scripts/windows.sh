#!/usr/bin/env bash
# Cross-builds Lunamere.scr with mingw-w64 and smoke-tests it under Wine on a private Xvfb
# (800 x 600 x 24, a fresh Wine prefix, the settings put in with `wine reg import`):
#   1. /s shows the scene (pixels read back: sky, moon, water, clock); Escape ends it, exit code 0;
#   2. a 24-bit mode, which Wine does not offer, shows the "ERROR" box;
#   3. the Windows tests (when built): the settings against Wine's registry, the MP3 decoding;
#   4. the sound: the movie's MP3 decoded by the system's codec (ACM) gives the very samples the
#      Linux build's libmpg123 decoding keeps; with no sound device the scene runs silently and
#      says so in one line of debug output; with ALSA's null device as Wine's sound card, the
#      scene plays the sound through waveOut, refilling its buffers, and Escape still ends it;
#   5. /c:<handle> shows the settings dialog owned by that window (pixels read back, the owner
#      disabled meanwhile); Cancel leaves the registry as it was; /c with OK writes the values as
#      the dialog shows them (a stored SetSpeed of 7 is saved as 1), with the clock's radius typed
#      in, clamped, and a colour chosen in the system's colour dialog; a video-mode button released
#      under the right mouse button puts the clock back in that mode's corner;
#   6. /p <handle> paints the preview into a window made for it and ends when that window goes.
# Where the cross compiler or Wine cannot be had, it says so and skips; it never fakes them.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
say() { echo "windows: $*"; }

scripts/setup.sh --windows || say "could not install the Windows packages"
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    say "SKIPPED: $tool is not installed (scripts/setup.sh --windows installs it)"
    exit 0
  fi
done

build=build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DLUNAMERE_WERROR=ON \
  >/dev/null
ninja -C "$build" -j"${LUNAMERE_JOBS:-2}"
scr="$PWD/$build/Lunamere.scr"
say "built $scr in $((SECONDS - started)) s"

work=$(mktemp -d /tmp/lunamere-wine.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server, never the caller's: Xvfb picks a free display number itself and writes it
# to the file once it accepts connections, so two runs started at once cannot share one.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  # Only a whole line counts: the number followed by its line break.
  if read -r display <"$work/display" 2>/dev/null; then break; fi
  display=""
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || { say "the X server did not start: $(cat "$work/xvfb.log")"; exit 1; }

export DISPLAY=":$display" WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" \
  WINEDEBUG=-all WINEARCH=win64
timeout 180 wineboot -i >"$work/wineboot.log" 2>&1
# The OpenGL renderer (Mesa's software rasteriser on Xvfb): Wine 8's GDI renderer presents a
# flip chain from memory it has already freed once the program allocates more surfaces, and
# faults (see README, "Lunamere.scr").
wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gl /f >/dev/null 2>&1
# Wine's own fonts (MS Sans Serif, Tahoma), which this Wine build does not find in its data folder.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
say "fresh Wine prefix ready at $((SECONDS - started)) s"

# Settings as the dialog would store them, in the registry's own export format.
settings() { # <colour depth> [play sound: 0 or 1]
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\r\n'
  printf '"%s"=dword:%08x\r\n' flag_clock 1 flag_PlaySound "${2:-0}" flag_fps 0 TermMouse 0 \
    Gamma 256 flag_defres 0 ResHor 800 ResVert 600 ColorDepth "$1" clockX 710 clockY 90 \
    clockRad 70 ColorClock 33023 SetSpeed 1 SmoothScale 1
}
import_settings() {
  settings "$@" >"$work/settings.reg"
  wine reg import "$(winepath -w "$work/settings.reg")" >/dev/null 2>&1
}

# The window of the running saver, waited for up to $2 seconds.
wait_window() { # <name> <seconds>
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 && return 0
    sleep 0.5
  done
  return 1
}

pixel() { # <png> <x> <y>: "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

failures=0
check() { # <what> <condition...>
  local what=$1
  shift
  if "$@"; then say "ok: $what"; else say "FAILED: $what"; failures=$((failures + 1)); fi
}

# ---- 1. the scene, then Escape ----------------------------------------------------------------
import_settings 32
scene_log="$work/scene.log"
(cd "$work" && timeout 300 wine "$scr" /s >"$scene_log" 2>&1; echo $? >"$work/scene.rc") &
# The scene is drawn once its pictures are on their surfaces; wait for the moon to be lit.
shot="$work/scene.png"
deadline=$((SECONDS + 240))
moon="0 0 0"
while [ $SECONDS -lt $deadline ] && [ ! -e "$work/scene.rc" ]; do
  sleep 2
  import -display "$DISPLAY" -window root "$shot" 2>/dev/null || continue
  moon=$(pixel "$shot" 484 209)
  read -r r g b <<<"$moon"
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] && break
done
say "scene shown at $((SECONDS - started)) s"
sleep 2
import -display "$DISPLAY" -window root "$shot"
read -r r g b <<<"$(pixel "$shot" 300 250)"
check "sky is dark blue at (300, 250): $r $g $b" test "$b" -ge $((r + 20)) -a "$b" -ge $((g + 15)) -a "$b" -lt 120
read -r r g b <<<"$(pixel "$shot" 484 209)"
check "moon is bright at (484, 209): $r $g $b" test "$r" -gt 200 -a "$g" -gt 200 -a "$b" -gt 200
read -r r g b <<<"$(pixel "$shot" 700 470)"
check "water is dark blue at (700, 470): $r $g $b" test "$b" -ge $((r + 10)) -a "$b" -lt 120
# The clock's face and hands in its colour (255, 128, 0) around (710, 90).
orange=$(convert "$shot" -crop 150x150+635+15 +repage -fx 'r>0.85 && g>0.3 && g<0.7 && b<0.3 ? 1 : 0' \
  -format '%[fx:int(mean*w*h)]' info:)
check "clock drawn in its colour around (710, 90): $orange pixels" test "$orange" -gt 100
cp "$shot" "${LUNAMERE_WINDOWS_SHOT:-$work/kept.png}" 2>/dev/null || true

if window=$(wait_window Orvane 5) || window=$(xdotool search --onlyvisible --class lunamere | head -1); then
  xdotool windowfocus --sync "$window" 2>/dev/null || true
fi
check "the scene is still running before the key" test ! -e "$work/scene.rc"
xdotool key Escape
for _ in $(seq 60); do [ -e "$work/scene.rc" ] && break; sleep 0.5; done
rc=$(cat "$work/scene.rc" 2>/dev/null || echo "still running")
check "Escape ends the scene with exit code 0 (got $rc)" test "$rc" = 0
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

# ---- 2. a mode Wine refuses -------------------------------------------------------------------
import_settings 24
(cd "$work" && timeout 120 wine "$scr" /s >"$work/refused.log" 2>&1; echo $? >"$work/refused.rc") &
box=$(wait_window '^ERROR$' 90 || true)
check "a 24-bit mode shows the ERROR box" test -n "$box"
if [ -n "$box" ]; then
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
fi
for _ in $(seq 60); do [ -e "$work/refused.rc" ] && break; sleep 0.5; done
check "the refused mode ends with exit code 0 (got $(cat "$work/refused.rc" 2>/dev/null || echo none))" \
  test "$(cat "$work/refused.rc" 2>/dev/null)" = 0
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

# ---- 3. the settings tests against Wine's registry ---------------------------------------------
for test_exe in "$build"/tests/*_test.exe; do
  [ -e "$test_exe" ] || continue
  check "$(basename "$test_exe") under Wine" timeout 120 wine "$test_exe" --gtest_brief=1
done

# ---- 4. the sound ------------------------------------------------------------------------------
# The Linux decoder's output, from the Linux build (configured here when there is none yet).
linux_build=${LUNAMERE_LINUX_BUILD:-build}
linux_raw="$work/sound-linux.raw"
windows_raw="$work/sound-windows.raw"
linux_said=""
if [ -e "$linux_build/build.ninja" ] ||
  cmake -S . -B "$linux_build" -G Ninja -DLUNAMERE_WERROR=ON >/dev/null; then
  ninja -C "$linux_build" -j"${LUNAMERE_JOBS:-2}" movie_sound_dump >/dev/null &&
    linux_said=$("$linux_build/tests/sound/movie_sound_dump" "$linux_raw") || true
fi
say "Linux decoder: ${linux_said:-failed}"
windows_said=""
if [ -e "$build/tests/movie_sound_dump.exe" ]; then
  windows_said=$(timeout 120 wine "$build/tests/movie_sound_dump.exe" "$(winepath -w "$windows_raw")" \
    2>"$work/sound-dump.log" | tr -d '\r') || true
fi
say "Windows decoder: ${windows_said:-failed: $(tail -1 "$work/sound-dump.log" 2>/dev/null)}"
# Same count, and the first and last 4096 frames correlate; the best match is with no shift at
# all (this sound is so smooth that one frame of shift still correlates at 0.994).
compare_sound() {
  python3 - "$linux_raw" "$windows_raw" <<'PY'
import math, struct, sys
def frames(path):
    data = open(path, "rb").read()
    s = struct.unpack("<%dh" % (len(data) // 2), data)
    return list(zip(s[0::2], s[1::2]))
linux, windows = frames(sys.argv[1]), frames(sys.argv[2])
def corr(a, b):
    x = [v for f in a for v in f]
    y = [v for f in b for v in f]
    mx, my = sum(x) / len(x), sum(y) / len(y)
    sxy = sum((p - mx) * (q - my) for p, q in zip(x, y))
    sxx = sum((p - mx) ** 2 for p in x)
    syy = sum((q - my) ** 2 for q in y)
    return sxy / math.sqrt(sxx * syy)
n = 4096
ok = len(linux) == len(windows) == 376569
head, tail = corr(linux[:n], windows[:n]), corr(linux[-n:], windows[-n:])
ok = ok and head >= 0.99 and tail >= 0.99
shifts = {d: corr(linux[1000 + d:1000 + d + n], windows[1000:1000 + n]) for d in range(-8, 9)}
best = max(shifts, key=shifts.get)
ok = ok and best == 0
print("Linux %d frames, Windows %d; first %d frames correlate at %.7f, last at %.7f; "
      "best match at a shift of %d frames" % (len(linux), len(windows), n, head, tail, best))
sys.exit(0 if ok else 1)
PY
}
sound_match=1
[ -s "$linux_raw" ] && [ -s "$windows_raw" ] && compared=$(compare_sound) && sound_match=0
check "the Windows decoder keeps the Linux decoder's samples: ${compared:-no samples to compare}" \
  test "$sound_match" = 0
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

# The scene with its sound on, the debug channel of OutputDebugStringA and the trace of waveOut
# shown. Its HOME (where ALSA reads its configuration) gives Wine the sound card $2 describes, or
# none.
sound_scene() { # <name> [.asoundrc text]
  local home="$work/home-$1"
  mkdir -p "$home"
  [ -n "${2:-}" ] && printf '%s\n' "$2" >"$home/.asoundrc"
  (cd "$work" && HOME="$home" WINEDEBUG=-all,warn+debugstr,trace+winmm timeout 300 wine "$scr" /s \
    >"$work/$1.log" 2>&1; echo $? >"$work/$1.rc") &
  local deadline=$((SECONDS + 240)) r g b
  while [ $SECONDS -lt $deadline ] && [ ! -e "$work/$1.rc" ]; do
    sleep 2
    import -display "$DISPLAY" -window root "$work/$1.png" 2>/dev/null || continue
    read -r r g b <<<"$(pixel "$work/$1.png" 484 209)"
    [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] && break
  done
  sleep 3
  check "$1: the scene is shown and running" test ! -e "$work/$1.rc" -a "${r:-0}" -gt 200
  if window=$(wait_window Orvane 5) || window=$(xdotool search --onlyvisible --class lunamere | head -1); then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
  fi
  xdotool key Escape
  for _ in $(seq 60); do [ -e "$work/$1.rc" ] && break; sleep 0.5; done
  check "$1: Escape ends the scene with exit code 0 (got $(cat "$work/$1.rc" 2>/dev/null || echo none))" \
    test "$(cat "$work/$1.rc" 2>/dev/null)" = 0
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
}
import_settings 32 1
sound_scene sound-no-device
off=$(grep -c 'OutputDebugStringA "Lunamere: the sound is off' "$work/sound-no-device.log" || true)
check "no device: one debug line says the sound is off ($off): $(grep -o 'the sound is off[^"\\]*' \
  "$work/sound-no-device.log" | head -1)" test "$off" = 1
null_card='pcm.!default { type null }'
sound_scene sound-null-device "$null_card"
off=$(grep -c 'the sound is off' "$work/sound-null-device.log" || true)
check "null device: the sound is on (lines saying it is off: $off)" test "$off" = 0
# Four buffers are queued at the start; every write after those is a buffer the device handed
# back and the refill thread filled again.
writes=$(grep -c 'trace:winmm:waveOutWrite (' "$work/sound-null-device.log" || true)
check "null device: waveOut buffers refilled and queued again ($writes writes)" test "$writes" -gt 8
# The output device's own test, which skips without a device (as in step 3), with one.
if [ -e "$build/tests/waveout_audio_test.exe" ]; then
  waveout_ran() {
    HOME="$work/home-sound-null-device" timeout 120 wine "$build/tests/waveout_audio_test.exe" \
      --gtest_brief=1 >"$work/waveout-test.log" 2>&1 && ! grep -q SKIPPED "$work/waveout-test.log"
  }
  check "waveout_audio_test.exe with the null device: run, not skipped" waveout_ran
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
fi

# ---- 5. the settings dialog ---------------------------------------------------------------------
host_exe="$PWD/$build/tests/preview_host.exe"
dialog_name="Lunamere Seaside Screensaver Setup"
# A stand-in for the desktop's settings window: prints its handle, then once a second whether it
# is enabled; it destroys its window after the seconds given.
start_host() { # <seconds> <output file>
  # Its output goes to the file alone: the caller's $(...) must not wait for it.
  (cd "$work" && timeout $(($1 + 30)) wine "$host_exe" "$1" >"$2" 2>&1) </dev/null >/dev/null 2>&1 &
  for _ in $(seq 120); do
    [ -s "$2" ] && head -1 "$2" | tr -d '\r' | grep -qE '^[0-9]+$' && break
    sleep 0.5
  done
  head -1 "$2" | tr -d '\r'
}
# The registry key as `reg query` lists it, and one value of it.
stored() { wine reg query 'HKCU\SOFTWARE\Orvane\Lunamere' 2>/dev/null | tr -d '\r' | grep REG_ | sort; }
value() { stored | awk -v name="$1" '$1 == name {print $3}'; }
# The clock's stored radius, centre and colour.
clock_values() { echo "$(value clockRad) $(value clockX) $(value clockY) $(value ColorClock)"; }
# Clicks the dialog at a point of its client area, with the left button or the one given.
click_dialog() { # <window> <x> <y> [button]
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
  xdotool mousemove $((X + $2)) $((Y + $3)) click "${4:-1}"
}
click_ok() { click_dialog "$1" $((296 + 37)) $((376 + 12)); }
click_cancel() { click_dialog "$1" $((376 + 37)) $((376 + 12)); }
# Starts the program with the arguments after <name> (its output in $work/<name>.log, its exit
# code in $work/<name>.rc once it ends) and prints the settings dialog's window, or nothing.
start_dialog() { # <name> <argument>...
  local name=$1
  shift
  # Its output goes to the files alone: the caller's $(...) must not wait for it.
  (cd "$work" && timeout 300 wine "$scr" "$@" >"$work/$name.log" 2>&1; echo $? >"$work/$name.rc") \
    </dev/null >/dev/null 2>&1 &
  wait_window "^$dialog_name\$" 120 || true
}
# Waits for the program started as <name> to end and prints its exit code, or "none".
dialog_exit_code() { # <name>
  for _ in $(seq 60); do [ -e "$work/$1.rc" ] && break; sleep 0.5; done
  cat "$work/$1.rc" 2>/dev/null || echo none
}
settings 32 >"$work/settings.reg"
printf '"SetSpeed"=dword:00000007\r\n' >>"$work/settings.reg"
wine reg import "$(winepath -w "$work/settings.reg")" >/dev/null 2>&1
stored >"$work/before.txt"
if [ -x "$host_exe" ]; then
  owner=$(start_host 300 "$work/owner.out")
  dialog=$(start_dialog dialog "/c:$owner")
  check "/c:$owner shows the settings dialog" test -n "$dialog"
  if [ -n "$dialog" ]; then
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y)=')"
    shot="$work/dialog.png"
    import -display "$DISPLAY" -window root "$shot"
    cp "$shot" "${LUNAMERE_WINDOWS_DIALOG_SHOT:-$work/kept-dialog.png}" 2>/dev/null || true
    # The product picture's night sky, the dialog's face, and the moon in the picture.
    read -r r g b <<<"$(pixel "$shot" $((X + 20)) $((Y + 20)))"
    check "the product picture's sky is dark blue: $r $g $b" test "$b" -ge $((r + 15)) -a "$b" -lt 120
    read -r r g b <<<"$(pixel "$shot" $((X + 440)) $((Y + 118)))"
    check "the dialog's face is light grey: $r $g $b" test "$r" -ge 200 -a "$r" = "$g" -a "$g" = "$b"
    # The OK button's face and its frame: a light middle, darker edges.
    read -r r g b <<<"$(pixel "$shot" $((X + 310)) $((Y + 380)))"
    read -r r2 g2 b2 <<<"$(pixel "$shot" $((X + 333)) $((Y + 400)))"
    check "the OK button is drawn: face $r $g $b, bottom edge $r2 $g2 $b2" test "$r" -ge 200 -a "$r2" -lt 180
    sleep 1
    check "the owner is disabled while the dialog is open" \
      test "$(tail -1 "$work/owner.out" | tr -d '\r')" = "enabled 0"
    click_cancel "$dialog"
  fi
  rc=$(dialog_exit_code dialog)
  check "Cancel ends the dialog with exit code 0 (got $rc)" test "$rc" = 0
  stored >"$work/after-cancel.txt"
  check "Cancel leaves the registry as it was" cmp -s "$work/before.txt" "$work/after-cancel.txt"
  sleep 2
  check "the owner is enabled again" test "$(tail -1 "$work/owner.out" | tr -d '\r')" = "enabled 1"
else
  check "the test's host window program was built ($host_exe)" false
fi
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

dialog=$(start_dialog dialog-ok /c)
check "/c shows the settings dialog without an owner" test -n "$dialog"
if [ -n "$dialog" ]; then
  sleep 2
  # The Clock tab; at the end of the radius edit's "70", Backspace and "a1" typed: the edit keeps
  # digits only, so it reads 701 (a Backspace that got through would make it 71, a letter 70),
  # and when the focus moves to the X edit the radius is clamped to 600 / 2 - 40 = 260, the
  # centre with it to (800 - 280, 280).
  click_dialog "$dialog" 147 139
  sleep 0.5
  click_dialog "$dialog" 340 250
  xdotool key End BackSpace
  xdotool type a1
  click_dialog "$dialog" 85 250
  sleep 0.5
  # "Set color": the system's colour dialog, its bright red chosen, OK.
  click_dialog "$dialog" 337 196
  color=$(wait_window '^Color$' 30 || true)
  check "Set color opens the system's colour dialog" test -n "$color"
  if [ -n "$color" ]; then
    sleep 1
    click_dialog "$color" 16 54
    sleep 0.5
    click_dialog "$color" 42 282
    sleep 1
  fi
  click_ok "$dialog"
fi
rc=$(dialog_exit_code dialog-ok)
check "OK ends the dialog with exit code 0 (got $rc)" test "$rc" = 0
speed=$(value SetSpeed)
check "OK stores the stored SetSpeed 7 as shown, 1 (got ${speed:-nothing})" test "$speed" = 0x1
clock=$(clock_values)
check "OK stores the clock as edited: radius, x, y, colour $clock" test "$clock" = "0x104 0x208 0x118 0xff"
check "OK keeps the other values (ResHor $(value ResHor))" test "$(value ResHor)" = 0x320
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

# Once more: a video-mode button released under the right mouse button (no click, the button is
# already checked) puts the clock back in the corner of that mode, 70 from the top and right.
dialog=$(start_dialog dialog-mode /c)
if [ -n "$dialog" ]; then
  sleep 2
  click_dialog "$dialog" 94 139 # the Display tab
  sleep 0.5
  click_dialog "$dialog" 60 184 3 # 800x600, the right button
  sleep 0.5
  click_ok "$dialog"
fi
dialog_exit_code dialog-mode >/dev/null
clock=$(clock_values)
check "a video-mode button puts the clock back: radius, x, y, colour $clock" \
  test "$clock" = "0x46 0x2c6 0x5a 0xff"
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

# ---- 6. the preview ------------------------------------------------------------------------------
if [ -x "$host_exe" ]; then
  host=$(start_host 20 "$work/host.out")
  (cd "$work" && timeout 120 wine "$scr" /p "$host" >"$work/preview.log" 2>&1; echo $? >"$work/preview.rc") &
  host_window=$(wait_window "^Lunamere preview host\$" 30 || true)
  sleep 6
  shot="$work/preview.png"
  import -display "$DISPLAY" -window root "$shot"
  if [ -n "$host_window" ]; then
    eval "$(xdotool getwindowgeometry --shell "$host_window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    # The host is magenta, which the preview picture has nowhere: what remains was not painted.
    magenta=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage \
      -fx 'r>0.9 && g<0.1 && b>0.9 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:)
    check "/p $host paints the whole host window (${WIDTH}x$HEIGHT, $magenta pixels left magenta)" \
      test "$magenta" -eq 0
    # The picture scaled to the window: the moon stands at about (0.60, 0.34) of it.
    read -r r g b <<<"$(pixel "$shot" $((X + WIDTH * 60 / 100)) $((Y + HEIGHT * 34 / 100)))"
    check "the preview's moon is bright: $r $g $b" test "$r" -gt 180 -a "$g" -gt 180
    read -r r g b <<<"$(pixel "$shot" $((X + WIDTH * 80 / 100)) $((Y + HEIGHT * 15 / 100)))"
    check "the preview's sky is dark blue: $r $g $b" test "$b" -ge $((r + 15)) -a "$b" -lt 120
  else
    check "the host window is shown" false
  fi
  check "the preview keeps running while its window lives" test ! -e "$work/preview.rc"
  for _ in $(seq 80); do [ -e "$work/preview.rc" ] && break; sleep 0.5; done
  check "the preview ends when its window goes, exit code 0 (got $(cat "$work/preview.rc" 2>/dev/null || echo none))" \
    test "$(cat "$work/preview.rc" 2>/dev/null)" = 0
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
fi

say "$failures failure(s); the Windows stage took $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
