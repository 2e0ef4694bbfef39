#!/usr/bin/env bash
# Whole-process timing of the saver in run mode at 1920 x 1080 and 3840 x 2160, at the first-run
# defaults (the desktop's depth: 32 bits on a depth-24 X server) and with packed 24-bit pixels
# stored explicitly: the CPU it takes, the flips it makes per second, and the CPU per flip, for the
# saver and (separately) for the X server it draws on; each the median of RUNS runs (default 3)
# with their spread, and the saver's CPU per flip against `sprite_bench`'s "memcpy rows" reference
# for one 1080p scene frame, measured in the same invocation.
#
# Run it from the source tree after building the program and the benchmarks:
#     cmake -S . -B build -G Ninja && ninja -C build -j2 lunamere sprite_bench
#     bench/scene_cpu.sh [path/to/lunamere]          (default: build/lunamere)
# WARMUP_S (default 2), MEASURE_S (default 6) and RUNS (default 3) set the warm-up, the measured
# seconds and the runs per case; SIZES (default "1920x1080 3840x2160") the screens.
# Needs Xvfb and xdotool. Not a test: nothing runs it in CI, and its numbers depend on the
# machine and on whatever else runs on it (it prints the load average and how busy the machine
# was during each measurement). It exits 1 only when a saver run itself went wrong (did not show
# its window, did not end on a key, ended with a status other than 0).
#
# How: per screen size a private Xvfb of depth 24 on a display number it picks itself (never an
# inherited DISPLAY), and per case a fresh settings folder and a fresh saver started as the
# screen-saver machinery starts it (`/s`), with LUNAMERE_FRAME_STATS=1 so that it says "frames N"
# (the flips its presenter was given) on standard error when its presenter closes. After the
# warm-up, utime + stime of the saver and of Xvfb are read from /proc/<pid>/stat at the start and
# end of the measured seconds; CPU % is of one core. A key press ends the saver, which must exit
# with status 0. Each case first runs the saver once for the warm-up only: the extra flips of a
# measured run over its extra lifetime (window shown to exit) are the steady flips per second,
# with start-up and shutdown cancelled out. CPU ms per flip is the measured CPU over the flips
# that rate gives for the measured seconds. Sound is off (the SDL "dummy" audio driver: decoding
# and mixing happen, nothing is heard).
set -u

exe=${1:-build/lunamere}
warmup=${WARMUP_S:-2}
measure=${MEASURE_S:-6}
runs=${RUNS:-3}
sizes=${SIZES:-1920x1080 3840x2160}
bench_exe=$(dirname "$exe")/bench/sprite_bench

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

# Starts a private Xvfb of the given size and depth 24; Xvfb picks a free display number itself
# and writes it to the file.
start_xvfb() { # WxH
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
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
}

stop_xvfb() {
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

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

# One settings key, as the settings dialog would save it: the mode given, clock and frame-rate line
# on, sound off. The first-run cases write none: the saver writes its defaults itself.
write_settings() { # folder width height depth
    dword() { printf '"%s"=dword:%08x\n' "$1" "$2"; }
    mkdir -p "$1/Orvane"
    {
        echo "REGEDIT4"
        echo
        echo '[HKEY_CURRENT_USER\SOFTWARE\Orvane\Lunamere]'
        dword flag_clock 1
        dword flag_PlaySound 0
        dword flag_fps 1
        dword TermMouse 1
        dword Gamma 256
        dword flag_defres 0
        dword ResHor "$2"
        dword ResVert "$3"
        dword ColorDepth "$4"
        dword clockX $(($2 - 90))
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

# The median and the spread (lowest-highest) of numbers, one a line.
median_spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s %s %s", m, v[1], v[NR]
    }'
}

# A case: a short run (warm-up only), then $runs measured runs with the same settings. The flips a
# measured run made beyond the short one, over the time it lived beyond it, are its steady flip
# rate: start-up (the pictures are scaled for the mode before the first frame) and shutdown cancel
# out.
run_case() { # label width height depth (0: first-run defaults)
    label=$1
    local home="$work/case$((${#rows[@]} + 1))"
    mkdir -p "$home"
    [[ $4 != 0 ]] && write_settings "$home" "$2" "$3" "$4"
    if ! saver_run "$home" 0; then
        failed=1
        return
    fi
    local short_frames=$r_frames short_life=$r_life_ns
    local saver_pc="" xvfb_pc="" fps_l="" saver_ms="" xvfb_ms="" busy_l=""
    for _ in $(seq "$runs"); do
        if ! saver_run "$home" "$measure"; then
            failed=1
            return
        fi
        read -r a b c d e f <<<"$(awk -v hz="$hz" -v ns="$r_ns" -v saver="$r_saver" \
            -v xvfb="$r_xvfb" -v busy="$r_busy" -v total="$r_total" -v frames="$r_frames" \
            -v life="$r_life_ns" -v sframes="$short_frames" -v slife="$short_life" 'BEGIN {
                secs = ns / 1e9
                fps = (frames - sframes) / ((life - slife) / 1e9)
                printf "%.2f %.2f %.2f %.3f %.3f %.1f", 100 * saver / hz / secs,
                    100 * xvfb / hz / secs, fps, 1000 * saver / hz / (fps * secs),
                    1000 * xvfb / hz / (fps * secs), 100 * busy / total
            }')"
        saver_pc+="$a"$'\n'; xvfb_pc+="$b"$'\n'; fps_l+="$c"$'\n'
        saver_ms+="$d"$'\n'; xvfb_ms+="$e"$'\n'; busy_l+="$f"$'\n'
    done
    local ms_reference=$reference_ms
    [[ $2 == 3840 ]] && ms_reference=$(awk -v r="$reference_ms" 'BEGIN { print 4 * r }')
    rows+=("$(
        fmt() { printf "%s" "$1" | median_spread; }
        read -r sm slo shi <<<"$(fmt "$saver_pc")"
        read -r xm xlo xhi <<<"$(fmt "$xvfb_pc")"
        read -r fm flo fhi <<<"$(fmt "$fps_l")"
        read -r pm plo phi <<<"$(fmt "$saver_ms")"
        read -r qm _ _ <<<"$(fmt "$xvfb_ms")"
        read -r bm _ _ <<<"$(fmt "$busy_l")"
        awk -v l="$label" -v sm="$sm" -v slo="$slo" -v shi="$shi" -v xm="$xm" -v xlo="$xlo" \
            -v xhi="$xhi" -v fm="$fm" -v flo="$flo" -v fhi="$fhi" -v pm="$pm" -v plo="$plo" \
            -v phi="$phi" -v qm="$qm" -v bm="$bm" -v ref="$ms_reference" 'BEGIN {
            printf "%-30s %5.1f (%4.1f-%4.1f) %5.1f (%4.1f-%4.1f) %5.1f %4.1f (%4.1f-%4.1f) %5.2f (%4.2f-%4.2f) %5.2f %5.2f %4.0f",
                l, sm, slo, shi, xm, xlo, xhi, sm + xm, fm, flo, fhi, pm, plo, phi, qm,
                (ref > 0 ? pm / ref : 0), bm
        }'
    )")
}

# The reference: memcpy of the rows of one 1920 x 1080 x 32 scene frame, CPU time per frame; the
# median of seven repetitions (one alone varies by half between runs here).
reference_ms=0
if [[ -x $bench_exe ]]; then
    reference_ms=$("$bench_exe" --benchmark_filter='^Frame/memcpy_rows/32$' \
        --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
        2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | awk '$1 == "Frame/memcpy_rows/32_median" {
            t = $4; if ($5 == "us") t /= 1000; else if ($5 == "ns") t /= 1e6
            print t; exit }')
    [[ -z $reference_ms ]] && reference_ms=0
else
    echo "scene_cpu: no $bench_exe: no memcpy reference (build sprite_bench)" >&2
fi

load_before=$(uptime)
for size in $sizes; do
    w=${size%x*}
    h=${size#*x}
    start_xvfb "$size"
    x xdotool mousemove $((w - 10)) $((h - 10)) # where the saver will not see it move
    run_case "${w}x${h} first-run defaults" "$w" "$h" 0
    run_case "${w}x${h}x24 packed, clock+fps" "$w" "$h" 24
    run_case "${w}x${h}x32, clock+fps" "$w" "$h" 32
    stop_xvfb
done

echo "Lunamere run mode on Xvfb (depth 24); ${warmup} s warm-up, ${measure} s measured, median of ${runs} runs (lowest-highest)"
echo "load before: $load_before"
echo "load after:  $(uptime)"
echo "cores: $(nproc); CPU % is of one core; machine busy % is of all cores, everything included"
echo "reference: memcpy rows of one 1920x1080x32 scene frame, ${reference_ms} ms CPU (sprite_bench, median of 7; 4 x that for 3840x2160)"
echo
printf "%-30s %18s %18s %5s %16s %19s %5s %5s %4s\n" "case" "saver % (1 core)" "X server %" "sum" \
    "flips/s" "saver ms/flip" "X ms" "/ref" "busy"
for row in "${rows[@]}"; do echo "$row"; done
exit $failed
