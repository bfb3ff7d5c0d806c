#!/bin/sh
# measure-goals.sh [BUILD] [OUT]: every speed goal in one run, pinned as the
# goals are stated (the engine's one-core cases and the anchor on core 12,
# six-core cases on cores 9-14, the window poller on core 8), under a
# 1920 x 1080 Xvfb for the real window. BUILD is a Release build directory
# (build/release); OUT collects the outputs (/tmp/tolvex-goals). Needs
# Xvfb, python3-xlib, python3-opencv and python3-numpy; ../shared/bench
# holds the anchor and the window poller.
set -u
B=$(realpath "${1:-build/release}")
OUT=${2:-/tmp/tolvex-goals}
SHARED=$(realpath "$(dirname "$0")/../../shared/bench" 2>/dev/null || echo /work/shared/bench)
[ -f "$SHARED/gui-latency.py" ] || SHARED=/work/shared/bench
# A display no one else uses.
N=80
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
DISP=:$N
PY=/usr/bin/python3  # the system's, with the Debian packages
mkdir -p "$OUT"
: > "$OUT/loadavg.log"
(while :; do echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)" >> "$OUT/loadavg.log"; sleep 10; done) &
LOADS=$!

# The engine and the anchor on one core, the anchor before and after.
taskset -c 12 $PY "$SHARED/anchor-remap.py" > "$OUT/anchor-1.txt" 2>&1
TOLVEX_ENGINE_THREADS=1 taskset -c 12 "$B/bench/bench_mesh_engine" --benchmark_filter='BM_[ABE].*/0/1' \
    --benchmark_repetitions=3 > "$OUT/engine-1core.txt" 2>&1
taskset -c 12 $PY "$SHARED/anchor-remap.py" > "$OUT/anchor-2.txt" 2>&1
# Six cores: the 12-part pattern, and the house renderer's 40 % page.
TOLVEX_ENGINE_THREADS=6 taskset -c 9-14 "$B/bench/bench_mesh_engine" --benchmark_filter='BM_[ABE].*/0/0' \
    --benchmark_repetitions=3 > "$OUT/engine-6cores.txt" 2>&1
TOLVEX_ENGINE_THREADS=6 taskset -c 9-14 "$B/bench/bench_house_renderer" --benchmark_filter='BM_B_PlainPage/40' \
    --benchmark_repetitions=3 > "$OUT/house-6cores.txt" 2>&1

# The real window: the program on the demo house, pressed by the poller.
[ -d "$B/bin/ワーキング" ] || "$B/bin/MakeDemoFolder" "$B/bin/" > "$OUT/demo.log" 2>&1
Xvfb "$DISP" -screen 0 1920x1080x24 > "$OUT/xvfb.log" 2>&1 &
XVFB=$!
sleep 2
if ! kill -0 "$XVFB" 2>/dev/null; then
    echo "Xvfb $DISP did not start" >&2
    kill "$LOADS"
    exit 1
fi
window() { # name threads program-folder
    DISPLAY=$DISP taskset -c 9-14 env TOLVEX_ENGINE_THREADS="$2" /usr/bin/time -v -o "$OUT/$1-time.txt" \
        "$3/TolvexViewer" "$3/ワーキング/デモ住宅@1/デモ住宅.qva" > "$OUT/$1-program.log" 2>&1 &
    TIMER=$!
    sleep 10
    taskset -c 8 $PY "$SHARED/gui-latency.py" "$DISP" > "$OUT/$1-latency.txt" 2>&1
    VIEWER=$(pgrep -P "$TIMER")
    # The scene was changed: the program would ask before closing.
    [ -n "$VIEWER" ] && kill -9 "$VIEWER"
    wait "$TIMER"
}
window demo-6 6 "$B/bin"
window demo-1 1 "$B/bin"
# The demo made at 6000 x 4000, in a copy of the program folder.
BIG=$OUT/big-bin
# The generator keeps a demo it finds: it writes into an empty folder first.
if [ ! -d "$BIG" ]; then
    mkdir -p "$BIG" && "$B/bin/MakeDemoFolder" "$BIG/" 6000x4000 > "$OUT/big-demo.log" 2>&1
    cp -rn "$B/bin/." "$BIG/"
fi
cp "$B/bin/TolvexViewer" "$BIG/"
window big-6 6 "$BIG"
# Idle: the timer's share of one core, both sizes.
DISPLAY=$DISP TOLVEX_ENGINE_THREADS=6 taskset -c 9-14 "$B/bench/bench_main_form" --benchmark_filter='BM_IdleTimer' \
    > "$OUT/idle.txt" 2>&1
kill "$XVFB" "$LOADS"
grep -h "median\|ns/px\|per_px" "$OUT"/*-latency.txt "$OUT"/anchor-*.txt 2>/dev/null
