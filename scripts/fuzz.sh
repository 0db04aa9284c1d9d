#!/usr/bin/env bash
# Fuzzes the readers with libFuzzer (clang, AddressSanitizer and UndefinedBehaviorSanitizer):
#   scripts/fuzz.sh [TARGET...] [--time SECONDS | --cpu-time SECONDS] [--jobs N] [--parallel P]
# Installs clang and libFuzzer (libclang-rt-14-dev), builds the fuzz targets in build-fuzz, and runs the
# targets (all of them when none is named), at most P side by side (default 3), each for SECONDS (default
# 600) with N processes (default 1). --time counts the clock on the wall; --cpu-time counts the processor
# time the target and its processes use, so that a busy machine gives each target the same amount of
# fuzzing. On a shared machine run it under nice -n 19. Each target grows its
# corpus in build-fuzz/corpus/TARGET, starting from its seeds (its test fixtures, the real files of
# ../shared/corpus read in place, and the inputs of earlier findings). Every finding (crash, sanitizer
# report, leak, memory over 2 GB) is minimised into tests/fixtures/fuzz/TARGET/, where the replay test of
# the sanitizer build runs it from then on. A slow input (over 1 s) or a timeout (over 10 s) is first run
# again alone and kept only if it takes that much processor time then too: on a busy machine the clock
# on the wall says little. Ends with a table: processor minutes, runs, execs/s, coverage, corpus size and
# findings of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-fuzz

TIME=600
CPU_TIME=""
JOBS=1
PARALLEL=3
TARGETS=()
while [ $# -gt 0 ]; do
  case "$1" in
  --time) TIME=$2; shift 2 ;;
  --cpu-time) CPU_TIME=$2; shift 2 ;;
  --jobs) JOBS=$2; shift 2 ;;
  --parallel) PARALLEL=$2; shift 2 ;;
  -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  *) TARGETS+=("$1"); shift ;;
  esac
done

install_clang() {
  local missing=()
  for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

bash scripts/install-deps.sh
install_clang
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWISE_TESTS=OFF \
  -DFERNWISE_BENCH=OFF -DFERNWISE_FUZZ=ON >/dev/null
if [ ${#TARGETS[@]} -eq 0 ]; then
  for f in "$BUILD"/fuzz/*.options; do TARGETS+=("$(basename "$f" .options)"); done
fi
cmake --build "$BUILD" --target "${TARGETS[@]}" -- -j3

option() { sed -n "s/^$2=//p" "$BUILD/fuzz/$1.options"; }

# Processor seconds (user and system, children included) that a command takes; its output goes to $2.
cpu_seconds() {
  local out=$1 TIMEFORMAT='%3U %3S' t
  shift
  t=$({ time "$@" >>"$out" 2>&1; } 2>&1) || true
  awk '{ print $1 + $2 }' <<<"$t"
}

# Whether a slow or timed-out input still takes over LIMIT processor seconds when run alone, beyond what
# an empty input takes (starting the program).
still_slow() {
  local target=$1 input=$2 limit=$3 log=$4 empty base took
  empty=$(mktemp)
  base=$(cpu_seconds "$log" "$BUILD/fuzz/$target" -timeout=60 -rss_limit_mb=2048 "$empty")
  took=$(cpu_seconds "$log" "$BUILD/fuzz/$target" -timeout=60 -rss_limit_mb=2048 "$input")
  rm -f "$empty"
  echo "$(basename "$input"): $took s of processor time, $base s for an empty input" >>"$log"
  awk -v t="$took" -v b="$base" -v l="$limit" 'BEGIN { exit !(t - b > l) }'
}

TICKS=$(getconf CLK_TCK)

# Processor clock ticks a process and all its descendants have used: those running, and through their
# parents those already reaped.
tree_ticks() {
  local pids=$1 all="" next p sum=0 s
  while [ -n "$pids" ]; do
    all="$all $pids"
    next=""
    for p in $pids; do next="$next $(cat /proc/"$p"/task/*/children 2>/dev/null || true)"; done
    pids=$(echo $next)
  done
  for p in $all; do
    s=$(awk '{ sub(/.*\) /, ""); print $12 + $13 + $14 + $15 }' /proc/"$p"/stat 2>/dev/null) || continue
    [ -n "$s" ] && sum=$((sum + s))
  done
  echo "$sum"
}

# One target: fuzz, then keep each finding in the fixtures (minimised when it is a crash).
run_target() {
  local target=$1 work=$BUILD/runs/$1
  local corpus=$BUILD/corpus/$1 findings=$ROOT/tests/fixtures/fuzz/$1
  rm -rf "$work"
  mkdir -p "$work/artifacts" "$corpus"
  exec 2>>"$work/status.log" # the shell's own notices, such as a stopped run's "Killed"
  local seeds=()
  for d in $(option "$target" seeds); do [ -d "$d" ] && seeds+=("$d"); done
  # Fork mode: the run goes on after a finding, until its time is up. It runs in a process group of its
  # own, whose processor time is read every few seconds; with --cpu-time the group is stopped (as by
  # Ctrl+C) once it has used its share.
  local wall=$TIME
  [ -n "$CPU_TIME" ] && wall=0
  (cd "$work" && exec setsid "$BUILD/fuzz/$target" "$corpus" "${seeds[@]}" \
    -max_len="$(option "$target" max_len)" -dict="$(option "$target" dict)" \
    -timeout=10 -rss_limit_mb=2048 -report_slow_units=1 -max_total_time="$wall" \
    -fork="$JOBS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$work/artifacts/" >"$work/fuzz.log" 2>&1) &
  local pid=$! used=0 now
  while kill -0 "$pid" 2>/dev/null; do
    sleep 5
    now=$(tree_ticks "$pid")
    [ "$now" -gt "$used" ] && used=$now
    if [ -n "$CPU_TIME" ] && [ "$used" -ge $((CPU_TIME * TICKS)) ]; then
      kill -INT -- -"$pid" 2>/dev/null || true
      for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
      kill -KILL -- -"$pid" 2>/dev/null || true
    fi
  done
  wait "$pid" 2>/dev/null || true
  awk -v t="$used" -v h="$TICKS" 'BEGIN { printf "%.3f\n", t / h }' >"$work/cpu"
  for a in "$work"/artifacts/*; do
    [ -f "$a" ] || continue
    local name kept
    name=$(basename "$a")
    kept=$findings/$name
    case "$name" in
    slow-unit-*) still_slow "$target" "$a" 1 "$work/retime.log" || continue ;;
    timeout-*) still_slow "$target" "$a" 10 "$work/retime.log" || continue ;;
    esac
    mkdir -p "$findings"
    case "$name" in
    crash-* | leak-* | oom-*)
      "$BUILD/fuzz/$target" -minimize_crash=1 -runs=2000 -timeout=10 -rss_limit_mb=2048 \
        -exact_artifact_path="$kept" "$a" >>"$work/minimise.log" 2>&1 || true ;;
    esac
    [ -f "$kept" ] || cp "$a" "$kept"
  done
}

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
running=0
for t in "${TARGETS[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

# The table, from each run's last status line ("#RUNS: cov: N ft: N corp: N exec/s: N ...").
printf '%-16s %8s %12s %10s %10s %10s %9s\n' target cpu-min runs execs/s coverage corpus findings
for t in "${TARGETS[@]}"; do
  last=$(grep -E '^#[0-9]+: cov:' "$BUILD/runs/$t/fuzz.log" | tail -1)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
  # Runs over the run's seconds: the exec/s of fork mode's last line is often that of its last job alone.
  eps=$(awk -v r="${runs:-0}" '{ if (match($0, / time: [0-9]+s/)) { s = substr($0, RSTART + 7, RLENGTH - 8) } }
    END { if (s > 0) printf "%.0f", r / s }' <<<"$last")
  cpu=$(awk '{ printf "%.1f", $1 / 60 }' "$BUILD/runs/$t/cpu" 2>/dev/null)
  corpus=$(find "$BUILD/corpus/$t" -type f | wc -l)
  found=0
  [ -d "$ROOT/tests/fixtures/fuzz/$t" ] &&
    found=$(find "$ROOT/tests/fixtures/fuzz/$t" -newer "$BUILD/runs/$t/cpu" -type f | wc -l)
  printf '%-16s %8s %12s %10s %10s %10s %9s\n' "$t" "${cpu:-0}" "${runs:-0}" "${eps:-0}" "${cov:-0}" "$corpus" \
    "$found"
done
