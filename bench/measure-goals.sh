#!/bin/sh
# measure-goals.sh [BUILD] [OUT]: every speed goal, RUNS times (5 unless
# told), each run reading the remap anchor on the same core, then the
# summary: per goal the median over the runs with the least and the most
# beside it, and whether the median meets the goal.
#
# Pinned as the goals are stated: the engine's one-core cases and the anchor
# on core 12, six-core cases on cores 9-14 with six engine threads, the
# one-thread window on core 12 alone, Xvfb and the window poller on core 8.
# The real window runs under a 1920 x 1080 Xvfb on the demo house and on the
# demo made at 6000 x 4000; its idle share is read from /proc of that
# window's process, its peak memory by /usr/bin/time.
#
# BUILD is a Release build directory (build/release) with the benchmarks;
# OUT collects the outputs (/tmp/tolvex-goals), one folder per run. Needs
# Xvfb, python3-xlib, python3-opencv and python3-numpy; ../shared/bench holds
# the anchor and the window poller. SUMMARY_ONLY=1 prints the summary of
# the runs already in OUT.
set -u
B=$(realpath "${1:-build/release}")
OUT=$(realpath -m "${2:-/tmp/tolvex-goals}")
RUNS=${RUNS:-5}
HERE=$(dirname "$(realpath "$0")")
SHARED=$(realpath "$HERE/../../shared/bench" 2>/dev/null || echo /work/shared/bench)
[ -f "$SHARED/gui-latency.py" ] || SHARED=/work/shared/bench
PY=/usr/bin/python3  # the system's, with the Debian packages
mkdir -p "$OUT"

summary() {
    $PY - "$OUT" <<'EOF'
import glob, json, os, re, statistics, sys
out = sys.argv[1]
runs = sorted(glob.glob(os.path.join(out, 'run*')), key=lambda p: int(re.sub(r'\D', '', os.path.basename(p)) or 0))

def text(run, name):
    try:
        with open(os.path.join(run, name), encoding='utf-8', errors='replace') as f:
            return f.read()
    except OSError:
        return ''

def anchor(run):
    v = [float(m) for n in ('anchor-1.txt', 'anchor-2.txt')
         for m in re.findall(r'1 thread [\d.]+ ms = ([\d.]+) ns/px', text(run, n))]
    return sum(v) / len(v) if v else None

def bench(run, name, case, field):
    try:
        with open(os.path.join(run, name)) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None
    for b in data.get('benchmarks', []):
        if b.get('run_type', 'iteration') == 'iteration' and b['name'].split('/real_time')[0] == case:
            return b.get(field)
    return None

def latency(run, name):
    t = text(run, name)
    m = re.search(r'colour click median (\S+) ms \(([^)]*)\); pattern switch median (\S+) ms '
                  r'\(to 2: (\S+), back to 1: (\S+); ([^)]*)\)', t)
    if not m:
        return {}
    num = lambda s: None if s in ('nan', 'none') else float(s)
    pats = [num(s) for s in m.group(6).split()]
    later = [p for p in pats[1:] if p is not None]
    return {'click': num(m.group(1)), 'switch': num(m.group(3)), 'to2': num(m.group(4)), 'to1': num(m.group(5)),
            'first': pats[0] if pats else None,
            'seen': statistics.median(later) if later else None}

def rss(run, name):
    m = re.search(r'Maximum resident set size \(kbytes\): (\d+)', text(run, name))
    return int(m.group(1)) / 1024 if m else None

def idle(run, name):
    m = re.search(r'core share ([\d.]+) %', text(run, name))
    return float(m.group(1)) if m else None

rows = []  # (goal, unit, limit, values per run)
def row(goal, unit, limit, f):
    rows.append((goal, unit, limit, [f(r) for r in runs]))

ms = lambda v: None if v is None else v * 1e3
ns = lambda v: None if v is None else v * 1e9
def ratio(case):
    def f(r):
        a, t = anchor(r), ns(bench(r, 'engine-1core.json', case, 'time_per_px'))
        return t / a if a and t else None
    return f
row('remap anchor, one core', 'ns/px', None, anchor)
row('one core: flat colour (A) <= 3 x anchor', 'x', 3, ratio('BM_A_Part40FlatColour/0/1'))
row('one core: textured area mean (B) <= 8 x anchor', 'x', 8, ratio('BM_B_Part40Texture/0/1'))
row('one core: 12-part pattern (E)', 'ms', None, lambda r: bench(r, 'engine-1core.json', 'BM_E_Pattern12Parts/0/1', 'real_time'))
row('six cores: 12-part pattern (E) <= 60 ms', 'ms', 60, lambda r: bench(r, 'engine-6cores.json', 'BM_E_Pattern12Parts/0/0', 'real_time'))
def speedup(r):
    one = bench(r, 'engine-1core.json', 'BM_E_Pattern12Parts/0/1', 'real_time')
    six = bench(r, 'engine-6cores.json', 'BM_E_Pattern12Parts/0/0', 'real_time')
    return one / six if one and six else None
row('12-part pattern: six cores over one >= 5 x', 'x', -5, speedup)
row('six cores: house 40 % page <= 30 ms', 'ms', 30, lambda r: bench(r, 'house-6cores.json', 'BM_B_PlainPage/40', 'real_time'))
for name, label, click, switch in (('demo-6', 'window, six cores', 50, 80), ('demo-1', 'window, one thread on one core', 150, 250),
                                   ('big-6', '6000 x 4000, six cores', 100, 150)):
    f = name + '-latency.txt'
    row(f'{label}: colour click <= {click} ms', 'ms', click, lambda r, f=f: latency(r, f).get('click'))
    row(f'{label}: pattern switch (worse direction) <= {switch} ms', 'ms', switch, lambda r, f=f: latency(r, f).get('switch'))
    row(f'{label}: to pattern 2', 'ms', None, lambda r, f=f: latency(r, f).get('to2'))
    row(f'{label}: back to pattern 1', 'ms', None, lambda r, f=f: latency(r, f).get('to1'))
    if name == 'demo-6':
        row(f'{label}: first visit to a pattern <= 80 ms', 'ms', 80, lambda r, f=f: latency(r, f).get('first'))
        row(f'{label}: a pattern seen before <= 30 ms', 'ms', 30, lambda r, f=f: latency(r, f).get('seen'))
    else:
        row(f'{label}: first visit to a pattern', 'ms', None, lambda r, f=f: latency(r, f).get('first'))
        row(f'{label}: a pattern seen before', 'ms', None, lambda r, f=f: latency(r, f).get('seen'))
row('6000 x 4000: peak resident memory <= 1 GB', 'MB', 1024, lambda r: rss(r, 'big-6-time.txt'))
row('idle, demo: share of one core < 2 %', '%', 2, lambda r: idle(r, 'demo-6-idle.txt'))
row('idle, 6000 x 4000: share of one core < 2 %', '%', 2, lambda r: idle(r, 'big-6-idle.txt'))

print(f'{len(runs)} runs in {out}')
print('| goal | median | min | max | runs | met? |')
print('|---|---|---|---|---|---|')
fmt = lambda v: '-' if v is None else (f'{v:.2f}' if abs(v) < 10 else f'{v:.0f}')
for goal, unit, limit, values in rows:
    got = [v for v in values if v is not None]
    med = statistics.median(got) if got else None
    met = '' if limit is None or med is None else ('yes' if (med >= -limit if limit < 0 else med <= limit) else 'no')
    print(f'| {goal} | {fmt(med)} {unit} | {fmt(min(got)) if got else "-"} | {fmt(max(got)) if got else "-"} | '
          f'{" ".join(fmt(v) for v in values)} | {met} |')
EOF
}

if [ "${SUMMARY_ONLY:-0}" = 1 ]; then
    summary
    exit 0
fi

# A display no one else uses.
N=80
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
DISP=:$N
: > "$OUT/loadavg.log"
(while :; do echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)" >> "$OUT/loadavg.log"; sleep 10; done) &
LOADS=$!
taskset -c 8 Xvfb "$DISP" -screen 0 1920x1080x24 > "$OUT/xvfb.log" 2>&1 &
XVFB=$!
trap 'kill "$XVFB" "$LOADS" 2>/dev/null' EXIT
sleep 2
if ! kill -0 "$XVFB" 2>/dev/null; then
    echo "Xvfb $DISP did not start" >&2
    exit 1
fi

# The demo house, and the demo made at 6000 x 4000 in a copy of the program
# folder (the generator keeps a demo it finds: it writes into an empty folder).
[ -d "$B/bin/ワーキング" ] || "$B/bin/MakeDemoFolder" "$B/bin/" > "$OUT/demo.log" 2>&1
BIG=$OUT/big-bin
if [ ! -d "$BIG" ]; then
    mkdir -p "$BIG" && "$B/bin/MakeDemoFolder" "$BIG/" 6000x4000 > "$OUT/big-demo.log" 2>&1
    cp -rn "$B/bin/." "$BIG/"
fi
cp "$B/bin/TolvexViewer" "$BIG/"

# The share of one core a process takes over the next ten seconds, from its
# /proc/PID/stat (user and system time of all its threads).
core_share() {
    T0=$(awk '{print $14 + $15}' "/proc/$1/stat") || return
    sleep 10
    T1=$(awk '{print $14 + $15}' "/proc/$1/stat") || return
    echo "core share $(echo "$T0 $T1 $(getconf CLK_TCK)" | awk '{printf "%.2f", ($2 - $1) * 100 / ($3 * 10)}') %"
}

window() { # run-folder name threads cores program-folder wait
    DISPLAY=$DISP taskset -c "$4" env TOLVEX_ENGINE_THREADS="$3" /usr/bin/time -v -o "$1/$2-time.txt" \
        "$5/TolvexViewer" "$5/ワーキング/デモ住宅@1/デモ住宅.qva" > "$1/$2-program.log" 2>&1 &
    TIMER=$!
    sleep "$6"
    taskset -c 8 $PY "$SHARED/gui-latency.py" "$DISP" > "$1/$2-latency.txt" 2>&1
    VIEWER=$(pgrep -P "$TIMER")
    if [ -n "$VIEWER" ]; then
        sleep 2
        core_share "$VIEWER" > "$1/$2-idle.txt" 2>&1
        # The scene was changed: the program would ask before closing.
        kill -9 "$VIEWER"
    fi
    wait "$TIMER"
}

r=1
while [ -d "$OUT/run$r" ]; do r=$((r + 1)); done
last=$((r + RUNS - 1))
while [ "$r" -le "$last" ]; do
    R=$OUT/run$r
    mkdir -p "$R"
    date -u +%T > "$R/start.txt"
    # The engine and the anchor on one core, the anchor before and after.
    taskset -c 12 $PY "$SHARED/anchor-remap.py" > "$R/anchor-1.txt" 2>&1
    TOLVEX_ENGINE_THREADS=1 taskset -c 12 "$B/bench/bench_mesh_engine" --benchmark_filter='BM_[ABE][^/]*/0/1/real_time' \
        --benchmark_out="$R/engine-1core.json" --benchmark_out_format=json > "$R/engine-1core.txt" 2>&1
    taskset -c 12 $PY "$SHARED/anchor-remap.py" > "$R/anchor-2.txt" 2>&1
    # Six cores: the 12-part pattern, and the house renderer's 40 % page.
    TOLVEX_ENGINE_THREADS=6 taskset -c 9-14 "$B/bench/bench_mesh_engine" --benchmark_filter='BM_E[^/]*/0/0/real_time' \
        --benchmark_out="$R/engine-6cores.json" --benchmark_out_format=json > "$R/engine-6cores.txt" 2>&1
    TOLVEX_ENGINE_THREADS=6 taskset -c 9-14 "$B/bench/bench_house_renderer" --benchmark_filter='BM_B_PlainPage/40$' \
        --benchmark_out="$R/house-6cores.json" --benchmark_out_format=json > "$R/house-6cores.txt" 2>&1
    # The real window, pressed by the poller.
    window "$R" demo-6 6 9-14 "$B/bin" 6
    window "$R" demo-1 1 12 "$B/bin" 8
    window "$R" big-6 6 9-14 "$BIG" 12
    date -u +%T > "$R/end.txt"
    r=$((r + 1))
done
summary
