#!/usr/bin/env bash
# The started program's CPU at rest and under paced Art-Net loads, read
# from /proc. Run from the project root after an optimised build:
#   cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLTRA_BUILD_BENCH=ON
#   cmake --build build/run --target Poltra bench_paced_sender bench_bare_receiver
#   bench/program_cpu.sh [build folder] [repetitions]
#
# Each repetition starts the built program headless (its own Xvfb, its own
# settings folder with the loopback interface chosen, its own working
# folder) and measures, for 10 s each:
#   rest          the program with an empty show, before any datagram;
#   20000/s x 4   ArtDmx at 20,000 packets/s on 4 universes;
#   45000/s x 1024  ArtDmx at 45,000 packets/s on 1,024 universes, twice:
#                 while the universes' logs first fill their memory budget
#                 (every frame lands in memory the program has not used
#                 before, which the system must first make present), and
#                 steady, once the logs are full and reuse their memory;
#   silent 1024 + 100 nodes  those 1,024 universes known but silent (after
#                 their senders timed out), 100 nodes known and answering
#                 polls.
# The loads run 3 s first (the program creates the universes it is sent)
# and are measured over the next 10 s; so do the nodes (the program first
# finds them and adds them to the show, which is no resting). Printed per
# phase: the process's CPU (all its threads, from
# /proc/<pid>/task/*/schedstat) as % of one core,
# for the loads also µs per datagram raw and above the resting cost (the
# raw figure split into the program's own code and the kernel's), the
# datagrams the kernel dropped for a full receive buffer (Udp
# RcvbufErrors) and the peak memory (VmHWM). Medians of the repetitions
# close the report, with what this machine takes to make a fresh page of
# memory present (on a virtual machine far more than on bare hardware).
# Last, each repetition runs the two loads against a receiver that does
# nothing with the datagrams (bench_bare_receiver, reading in the receive
# threads' rhythm): what the kernel alone costs on this machine to hand
# over each datagram, which no work in the program can go below; and the
# 1,024-universe load once more against that receiver storing every frame
# in full universe logs, the least the program does with each frame, and
# once more with those logs empty at first, filling as the program's do
# (measured over the same window as the program's "logs filling").
#
# When `unshare -n` is allowed the whole run happens in a network namespace
# of its own (only its loopback, so that nothing else on the machine adds
# datagrams or takes the ports, and the UDP counters are the program's
# alone); otherwise it runs on the shared loopback and says so.
set -u

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/run}"
REPETITIONS="${2:-3}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
# POLTRA_PROGRAM names another build of the program (e.g. to compare).
PROGRAM="${POLTRA_PROGRAM:-$BUILD/Poltra}"
case "$PROGRAM" in /*) ;; *) PROGRAM="$ROOT/$PROGRAM" ;; esac
SENDER="$BUILD/bench/bench_paced_sender"
BARE="$BUILD/bench/bench_bare_receiver"
for file in "$PROGRAM" "$SENDER" "$BARE"; do
  if [ ! -x "$file" ]; then
    echo "missing $file: build the targets Poltra, bench_paced_sender and bench_bare_receiver first" >&2
    exit 1
  fi
done

if [ -z "${POLTRA_CPU_INSIDE:-}" ]; then
  if unshare -n true 2>/dev/null; then
    POLTRA_CPU_INSIDE=namespace exec unshare -n "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    POLTRA_CPU_INSIDE=namespace exec unshare -rn "$0" "$@"
  fi
  echo "note: no network namespace could be made; measuring on the shared loopback"
  export POLTRA_CPU_INSIDE=shared
fi
if [ "$POLTRA_CPU_INSIDE" = namespace ]; then
  ip link set lo up 2>/dev/null || { echo "cannot bring up loopback in the namespace" >&2; exit 1; }
  echo "network: a namespace of its own (loopback only)"
fi

MEASURE_SECONDS=10
WARM_SECONDS=3
# At 45,000 frames/s the logs take about 23 MB/s: their 384 MiB budget is
# full some 17 s after the stream starts.
FILL_SECONDS=15
WORK="$(mktemp -d /tmp/poltra-cpu.XXXXXX)"
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && sleep 1 && kill -9 "$PROGRAM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Nanoseconds the process's threads have run.
cpu_ns() {
  local total=0 run
  for stat in /proc/"$PROGRAM_PID"/task/*/schedstat; do
    read -r run _ < "$stat" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# Clock ticks the process has spent in its own code and in the kernel
# (all threads): "<user> <system>".
user_system_ticks() {
  sed 's/^.*) //' /proc/"$PROGRAM_PID"/stat | awk '{ print $12, $13 }'
}
TICK_US=$((1000000 / $(getconf CLK_TCK)))

rcvbuf_errors() {
  awk '/^Udp:/ { if (!names) { for (i = 1; i <= NF; i++) column[$i] = i; names = 1 } else print $column["RcvbufErrors"] }' /proc/net/snmp
}

peak_mb() {
  awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' /proc/"$PROGRAM_PID"/status
}

rss_mb() {
  awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' /proc/"$PROGRAM_PID"/status
}

start_program() {
  local run="$WORK/run$1"
  mkdir -p "$run/config/VRK ziviruro" "$run/cwd"
  # The starter library of the build: a program given through
  # POLTRA_PROGRAM from another folder would otherwise wait in the file
  # dialog that asks for one, and never open its sockets.
  printf 'NetworkInterface=lo\nFixtureLibraryLocation=%s\n' "$BUILD/Fixture Library/fixture.txt" \
    > "$run/config/VRK ziviruro/Poltrav4.conf"
  Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$run/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -s "$run/display" ] && break; sleep 0.1; done
  local display
  display=":$(cat "$run/display")"
  (cd "$run/cwd" && exec env DISPLAY="$display" XDG_CONFIG_HOME="$run/config" NO_AT_BRIDGE=1 \
    GSETTINGS_BACKEND=memory "$PROGRAM" >"$run/program.log" 2>&1) &
  PROGRAM_PID=$!
  # Started: the window stands and the worker threads run; then a few
  # seconds more for the first ticks and polls.
  for _ in $(seq 100); do
    [ "$(ls /proc/"$PROGRAM_PID"/task 2>/dev/null | wc -l)" -ge 7 ] && break
    sleep 0.1
  done
  sleep 5
  if command -v ss >/dev/null && ! ss -uln 2>/dev/null | grep -q ':6454 '; then
    echo "warning: the program does not listen on UDP 6454 (a dialog may be waiting); the loads measure nothing" >&2
  fi
}

stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=""
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# Prints "<cpu ns> <wall ns>" of a window of the given seconds in which
# the command (if any) runs; the command's output goes to $WORK/sender.
window() {
  local seconds=$1
  shift
  local cpu0 wall0 cpu1 wall1
  cpu0=$(cpu_ns)
  wall0=$(date +%s%N)
  if [ $# -gt 0 ]; then "$@" >"$WORK/sender"; else sleep "$seconds"; fi
  cpu1=$(cpu_ns)
  wall1=$(date +%s%N)
  echo "$((cpu1 - cpu0)) $((wall1 - wall0))"
}

percent() { awk -v c="$1" -v w="$2" 'BEGIN { printf "%.2f", 100 * c / w }'; }

declare -a REST_PCT LOAD4_RAW LOAD4_NET LOAD4_LOST LOAD1024_RAW LOAD1024_NET LOAD1024_LOST SILENT_PCT PEAK STEADY
declare -a FULL1024_RAW FULL1024_NET FULL1024_LOST
declare -a LOAD4_USER LOAD4_SYSTEM LOAD1024_USER LOAD1024_SYSTEM FULL1024_USER FULL1024_SYSTEM
declare -a BARE4_RAW BARE1024_RAW BARELOG_RAW BAREFILL_RAW

# Prints "<raw> <above rest> <sent> <lost> <% of a core> <user> <system>"
# of one measured window of the sender at the rate on the universes; user
# and system split the raw µs per datagram between the program's own code
# and the kernel's (receive path, wake-ups, page faults), as the kernel's
# tick sampling apportions them.
measure_load() {
  local rate=$1 universes=$2 errors0 errors1 cpu wall sent user0 system0 user1 system1
  errors0=$(rcvbuf_errors)
  read -r user0 system0 < <(user_system_ticks)
  read -r cpu wall < <(window "$MEASURE_SECONDS" "$SENDER" dmx "$rate" "$MEASURE_SECONDS" "$universes")
  read -r user1 system1 < <(user_system_ticks)
  errors1=$(rcvbuf_errors)
  sent=$(awk '{ print $2 }' "$WORK/sender")
  awk -v c="$cpu" -v w="$wall" -v r="$rest_rate" -v n="$sent" -v l="$((errors1 - errors0))" \
    -v u="$((user1 - user0))" -v s="$((system1 - system0))" -v t="$TICK_US" \
    'BEGIN { printf "%.2f %.2f %d %d %.2f %.2f %.2f\n", c / n / 1000, (c - r * w) / n / 1000, n, l, 100 * c / w, u * t / n, s * t / n }'
}

for rep in $(seq "$REPETITIONS"); do
  start_program "$rep"
  echo "repetition $rep (program $PROGRAM_PID)"

  read -r cpu wall < <(window "$MEASURE_SECONDS")
  rest_rate=$(awk -v c="$cpu" -v w="$wall" 'BEGIN { print c / w }')
  REST_PCT+=("$(percent "$cpu" "$wall")")
  echo "  rest: $(percent "$cpu" "$wall") % of a core"

  for load in "20000 4" "45000 1024"; do
    read -r rate universes <<<"$load"
    "$SENDER" dmx "$rate" "$WARM_SECONDS" "$universes" >/dev/null
    read -r raw net sent lost pct user system < <(measure_load "$rate" "$universes")
    label="${rate}/s x ${universes}"
    [ "$universes" = 4 ] || label="$label, logs filling"
    echo "  $label: $pct % of a core, $raw us/datagram raw (user $user, system $system), $net above rest, $sent sent, $lost lost"
    if [ "$universes" = 4 ]; then
      LOAD4_RAW+=("$raw"); LOAD4_NET+=("$net"); LOAD4_LOST+=("$lost"); LOAD4_USER+=("$user"); LOAD4_SYSTEM+=("$system")
    else
      LOAD1024_RAW+=("$raw"); LOAD1024_NET+=("$net"); LOAD1024_LOST+=("$lost")
      LOAD1024_USER+=("$user"); LOAD1024_SYSTEM+=("$system")
      "$SENDER" dmx "$rate" "$FILL_SECONDS" "$universes" >/dev/null
      read -r raw net sent lost pct user system < <(measure_load "$rate" "$universes")
      echo "  ${rate}/s x ${universes}, logs full: $pct % of a core, $raw us/datagram raw (user $user, system $system), $net above rest, $sent sent, $lost lost"
      FULL1024_RAW+=("$raw"); FULL1024_NET+=("$net"); FULL1024_LOST+=("$lost")
      FULL1024_USER+=("$user"); FULL1024_SYSTEM+=("$system")
      STEADY+=("$(rss_mb)")
    fi
  done

  # The senders of every universe time out (7 s), then the program rests
  # with them known while 100 nodes, found first, answer its polls.
  sleep 9
  "$SENDER" nodes 100 "$WARM_SECONDS" >/dev/null
  read -r cpu wall < <(window "$MEASURE_SECONDS" "$SENDER" nodes 100 "$MEASURE_SECONDS")
  SILENT_PCT+=("$(percent "$cpu" "$wall")")
  PEAK+=("$(peak_mb)")
  echo "  silent 1024 + 100 nodes: $(percent "$cpu" "$wall") % of a core; memory $(rss_mb) MB now, peak $(peak_mb) MB"
  stop_program
done

# The bare receiver under both loads, then again at 45,000/s on 1,024
# while it stores every frame in full logs, and in logs that fill; it
# rests at no cost (it sleeps in the socket until the first datagram).
start_bare() {
  "$BARE" "$@" >"$WORK/bare" 2>&1 &
  PROGRAM_PID=$!
  for _ in $(seq 100); do grep -q ready "$WORK/bare" 2>/dev/null && break; sleep 0.1; done
  if ! grep -q ready "$WORK/bare"; then
    echo "  the bare receiver did not start: $(cat "$WORK/bare")" >&2
    stop_bare
    return 1
  fi
}
stop_bare() {
  kill "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=""
}
rest_rate=0
for rep in $(seq "$REPETITIONS"); do
  for run in "plain 20000 4" "plain 45000 1024" "log 45000 1024" "fill 45000 1024"; do
    read -r mode rate universes <<<"$run"
    if [ "$mode" != plain ]; then start_bare "$mode" || break; else [ -n "$PROGRAM_PID" ] || start_bare || break; fi
    "$SENDER" dmx "$rate" "$WARM_SECONDS" "$universes" >/dev/null
    read -r raw _ sent lost _ < <(measure_load "$rate" "$universes")
    label="${rate}/s x ${universes}"
    [ "$mode" = log ] && label="$label, storing every frame in full logs"
    [ "$mode" = fill ] && label="$label, storing every frame in logs that fill"
    echo "  bare receiver, $label: $raw us/datagram, $sent sent, $lost lost"
    case "$mode $universes" in
      "plain 4") BARE4_RAW+=("$raw") ;;
      "plain 1024") BARE1024_RAW+=("$raw"); stop_bare ;;
      "log 1024") BARELOG_RAW+=("$raw"); stop_bare ;;
      *) BAREFILL_RAW+=("$raw"); stop_bare ;;
    esac
  done
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo
echo "medians of $REPETITIONS:"
echo "  rest, empty show:            $(median "${REST_PCT[@]}") % of a core"
echo "  20,000/s on 4 universes:     $(median "${LOAD4_RAW[@]}") us/datagram raw, $(median "${LOAD4_NET[@]}") above rest, lost $(median "${LOAD4_LOST[@]}")"
echo "  45,000/s on 1,024 universes, logs filling: $(median "${LOAD1024_RAW[@]}") us/datagram raw, $(median "${LOAD1024_NET[@]}") above rest, lost $(median "${LOAD1024_LOST[@]}")"
echo "  45,000/s on 1,024 universes, logs full:    $(median "${FULL1024_RAW[@]}") us/datagram raw, $(median "${FULL1024_NET[@]}") above rest, lost $(median "${FULL1024_LOST[@]}")"
echo "  of the raw figures, in the program's own code / in the kernel (µs per datagram):"
echo "    20,000/s on 4:             $(median "${LOAD4_USER[@]}") / $(median "${LOAD4_SYSTEM[@]}")"
echo "    45,000/s on 1,024 filling: $(median "${LOAD1024_USER[@]}") / $(median "${LOAD1024_SYSTEM[@]}")"
echo "    45,000/s on 1,024 full:    $(median "${FULL1024_USER[@]}") / $(median "${FULL1024_SYSTEM[@]}")"
echo "  1,024 silent + 100 nodes:    $(median "${SILENT_PCT[@]}") % of a core"
echo "  memory: $(median "${STEADY[@]}") MB while streaming to 1,024 universes, peak $(median "${PEAK[@]}") MB"
# The logs' first fill pays for every fresh page once: 384 MiB are 98,304
# pages, at 45,000 frames/s one page per ~8 frames.
page_us=$(python3 -c '
import mmap, time
size = 64 << 20
memory = mmap.mmap(-1, size)
start = time.perf_counter()
for offset in range(0, size, 4096):
    memory[offset] = 1
print("%.2f" % ((time.perf_counter() - start) / (size / 4096) * 1e6))' 2>/dev/null || echo "?")
echo "  this machine makes a fresh 4 KiB page present in $page_us us"
if [ ${#BARE1024_RAW[@]} -gt 0 ]; then
  echo "  a receiver that does nothing with the datagrams: $(median "${BARE4_RAW[@]}") us/datagram at 20,000/s on 4, $(median "${BARE1024_RAW[@]}") at 45,000/s on 1,024"
fi
if [ ${#BARELOG_RAW[@]} -gt 0 ]; then
  echo "  the same receiver storing every frame in full logs: $(median "${BARELOG_RAW[@]}") us/datagram at 45,000/s on 1,024"
fi
if [ ${#BAREFILL_RAW[@]} -gt 0 ]; then
  echo "  the same receiver storing every frame in logs that fill: $(median "${BAREFILL_RAW[@]}") us/datagram at 45,000/s on 1,024"
fi
