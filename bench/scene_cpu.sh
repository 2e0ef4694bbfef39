#!/usr/bin/env bash
# Whole-process timing of the saver in run mode at 1920 x 1080: the CPU it takes, the frames it
# shows per second, and the CPU per frame, for the saver and (separately) for the X server it
# draws on.
#
# Run it from the source tree after building the program:
#     cmake -S . -B build -G Ninja && ninja -C build -j2 lunamere
#     bench/scene_cpu.sh [path/to/lunamere]          (default: build/lunamere)
# WARMUP_S (default 2) and MEASURE_S (default 10) set the warm-up and the measured seconds.
# Needs Xvfb and xdotool. Not a test: nothing runs it in CI, and its numbers depend on the
# machine and on whatever else runs on it (it prints the load average and how busy the machine
# was during each measurement). It exits 1 only when a saver run itself went wrong (did not show
# its window, did not end on a key, ended with a status other than 0).
#
# How: a private Xvfb at 1920x1080x24 on a display number it picks itself (never an inherited
# DISPLAY), and per case a fresh settings folder and a fresh saver started as the screen-saver
# machinery starts it (`/s`), with LUNAMERE_FRAME_STATS=1 so that it says "frames N" on standard
# error when its presenter closes. After the warm-up, utime + stime of the saver and of Xvfb are
# read from /proc/<pid>/stat at the start and end of the measured seconds; CPU % is of one core.
# A key press ends the saver, which must exit with status 0. Each case runs the saver twice, once
# for the warm-up only and once with the measured seconds: the extra frames of the longer run over
# its extra lifetime (window shown to exit) are the steady frames per second, with start-up and
# shutdown cancelled out. CPU ms per frame is the measured CPU over the frames that rate gives
# for the measured seconds.
# Sound is off in every case but the last (the SDL "dummy" audio driver: decoding and mixing
# happen, nothing is heard).
set -u

exe=${1:-build/lunamere}
warmup=${WARMUP_S:-2}
measure=${MEASURE_S:-10}

if [[ ! -x $exe ]]; then
    echo "scene_cpu: no executable at $exe (build it first, or pass its path)" >&2
    exit 2
fi
exe=$(realpath "$exe")
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "scene_cpu: $tool is needed" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lunamere-scene-cpu.XXXXXX")
xvfb_pid=
saver_pid=
cleanup() {
    if [[ -n $saver_pid ]] && kill -0 "$saver_pid" 2>/dev/null; then
        kill -KILL "$saver_pid" 2>/dev/null
        wait "$saver_pid" 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the file.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "scene_cpu: Xvfb did not start" >&2
    exit 2
fi
display=":$(head -n1 "$work/display")"

x() { env -i PATH="$PATH" DISPLAY="$display" "$@"; }

# utime + stime of a process, in clock ticks.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat") || return 1
    # The fields after the command name, which is in parentheses: state is the first of them.
    local -a f
    read -r -a f <<<"${stat##*) }"
    echo $((f[11] + f[12]))
}

# Busy and total ticks of the whole machine, all cores.
machine_ticks() {
    # guest and guest_nice, after steal, are counted in user and nice already.
    local _ user nice system idle iowait irq softirq steal
    read -r _ user nice system idle iowait irq softirq steal _ </proc/stat
    local total=$((user + nice + system + idle + iowait + irq + softirq + steal))
    echo "$((total - idle - iowait)) $total"
}

now_ns() { date +%s%N; }

# One settings key, as the settings dialog would save it.
write_settings() { # folder defres depth overlays sound
    dword() { printf '"%s"=dword:%08x\n' "$1" "$2"; }
    mkdir -p "$1/Orvane"
    {
        echo "REGEDIT4"
        echo
        echo '[HKEY_CURRENT_USER\SOFTWARE\Orvane\Lunamere]'
        dword flag_clock "$4"
        dword flag_PlaySound "$5"
        dword flag_fps "$4"
        dword TermMouse 1
        dword Gamma 256
        dword flag_defres "$2"
        dword ResHor 1920
        dword ResVert 1080
        dword ColorDepth "$3"
        dword clockX $((1920 - 90))
        dword clockY 90
        dword clockRad 70
        dword ColorClock 0x80FF
        dword SetSpeed 1
    } >"$1/Orvane/Lunamere.reg"
}

hz=$(getconf CLK_TCK)
failed=0
rows=()

# One saver run in the settings folder $1: shown, warm-up, $2 measured seconds (none when 0), a
# key. Sets r_frames, r_life_ns (window shown to exit), r_rc, and for a measured run r_ns (the
# measured wall time) and r_saver, r_xvfb, r_busy, r_total (ticks in it). False when it went wrong.
saver_run() {
    local home=$1 seconds=$2 t_shown=""
    env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home" DISPLAY="$display" \
        SDL_AUDIODRIVER=dummy LUNAMERE_FRAME_STATS=1 "$exe" /s </dev/null >"$home/out" \
        2>"$home/err" &
    saver_pid=$!
    for _ in $(seq 300); do
        if x xdotool search --onlyvisible --pid "$saver_pid" >/dev/null 2>&1; then
            t_shown=$(now_ns)
            break
        fi
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $t_shown ]]; then
        echo "scene_cpu: $label: the saver's window did not appear" >&2
        sed 's/^/    /' "$home/err" >&2
        kill -KILL "$saver_pid" 2>/dev/null
        wait "$saver_pid" 2>/dev/null
        saver_pid=
        return 1
    fi

    sleep "$warmup"
    if [[ $seconds != 0 ]]; then
        local t1 s1 x1 m1 t2 s2 x2 m2
        t1=$(now_ns); s1=$(cpu_ticks "$saver_pid"); x1=$(cpu_ticks "$xvfb_pid")
        read -r -a m1 <<<"$(machine_ticks)"
        sleep "$seconds"
        t2=$(now_ns); s2=$(cpu_ticks "$saver_pid"); x2=$(cpu_ticks "$xvfb_pid")
        read -r -a m2 <<<"$(machine_ticks)"
        r_ns=$((t2 - t1))
        r_saver=$((s2 - s1))
        r_xvfb=$((x2 - x1))
        r_busy=$((m2[0] - m1[0]))
        r_total=$((m2[1] - m1[1]))
    fi

    x xdotool key a
    for _ in $(seq 100); do
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.1
    done
    local ok=0
    if kill -0 "$saver_pid" 2>/dev/null; then
        echo "scene_cpu: $label: the saver did not end on a key press" >&2
        kill -KILL "$saver_pid" 2>/dev/null
        ok=1
    fi
    wait "$saver_pid"
    r_rc=$?
    r_life_ns=$(($(now_ns) - t_shown))
    saver_pid=
    if [[ $r_rc -ne 0 ]]; then
        echo "scene_cpu: $label: the saver ended with status $r_rc" >&2
        sed 's/^/    /' "$home/err" >&2
        ok=1
    fi
    r_frames=$(sed -n 's/^frames \([0-9][0-9]*\)$/\1/p' "$home/err" | tail -n1)
    if [[ -z $r_frames ]]; then
        echo "scene_cpu: $label: no \"frames N\" line on standard error" >&2
        ok=1
    fi
    return $ok
}

# A case: a short run (warm-up only) and a measured run with the same settings. The frames the
# measured run showed beyond the short one, over the time it lived beyond it, are the steady frame
# rate: start-up (about 0.3 s from the window appearing to the scene's first frame) and shutdown
# cancel out.
run_case() { # label defres depth overlays sound
    label=$1
    local home="$work/case$((${#rows[@]} + 1))"
    mkdir -p "$home"
    write_settings "$home" "$2" "$3" "$4" "$5"
    local short_frames short_life
    if ! saver_run "$home" 0; then
        failed=1
        return
    fi
    short_frames=$r_frames
    short_life=$r_life_ns
    if ! saver_run "$home" "$measure"; then
        failed=1
        return
    fi
    rows+=("$(awk -v label="$label" -v hz="$hz" -v ns="$r_ns" -v saver="$r_saver" \
        -v xvfb="$r_xvfb" -v busy="$r_busy" -v total="$r_total" -v frames="$r_frames" \
        -v life="$r_life_ns" -v sframes="$short_frames" -v slife="$short_life" 'BEGIN {
            secs = ns / 1e9
            fps = (frames - sframes) / ((life - slife) / 1e9)
            printf "%-36s %7.1f %7.1f %6.1f %8.2f %8.2f %6.0f %6d", label,
                100 * saver / hz / secs, 100 * xvfb / hz / secs, fps,
                1000 * saver / hz / (fps * secs), 1000 * xvfb / hz / (fps * secs),
                100 * busy / total, frames
        }')")
}

x xdotool mousemove 1910 1070 # where the saver will not see it move
load_before=$(uptime)

run_case "24 bpp (desktop), clock+fps on" 1 24 1 0
run_case "24 bpp (desktop), clock+fps off" 1 24 0 0
run_case "32 bpp (1920x1080x32), clock+fps on" 0 32 1 0
run_case "32 bpp (1920x1080x32), clock+fps off" 0 32 0 0
run_case "24 bpp (desktop), defaults + sound" 1 24 1 1

echo "Lunamere run mode at 1920x1080 on Xvfb $display; ${warmup} s warm-up, ${measure} s measured"
echo "load before: $load_before"
echo "load after:  $(uptime)"
echo "cores: $(nproc); CPU % is of one core; machine busy % is of all cores, everything included"
echo
printf "%-36s %7s %7s %6s %8s %8s %6s %6s\n" "case" "saver%" "Xvfb%" "fps" "saver ms" \
    "Xvfb ms" "busy%" "frames"
printf "%-36s %7s %7s %6s %8s %8s %6s %6s\n" "" "1 core" "1 core" "" "/frame" "/frame" \
    "machine" "all"
for row in "${rows[@]}"; do echo "$row"; done
exit $failed
