#!/usr/bin/env bash
# Builds the fuzz targets (clang++, libFuzzer, ASan + UBSan) in their own build folder and runs each for a
# bounded time on a working copy of its seed corpus. Usage: tools/fuzz.sh [seconds per target] [target...]
# Fails on any crash, hang, leak or sanitizer report; the input that caused it is kept under
# <build>/artifacts/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds="${1:-60}"
shift || true
build="${KELBO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${KELBO_FUZZ_BUILD_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -G Ninja -DKELBO_BUILD_FUZZ=ON -DKELBO_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --parallel "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$root"/fuzz/corpus/*/; do
        name=$(basename "$dir")
        [ -x "$build/fuzz/$name" ] && targets+=("$name")
    done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
status=0
# With KELBO_FUZZ_SEED set (the test command sets it) each run starts alike: a fixed seed, a fresh corpus of
# the seeds alone and at most a bounded number of inputs. How many of those run within the time limit
# follows the machine's speed and load, so two runs can still try different inputs.
extra=()
fresh=""
if [ -n "${KELBO_FUZZ_SEED:-}" ]; then
    extra=(-seed="$KELBO_FUZZ_SEED" -runs="${KELBO_FUZZ_RUNS:-20000}")
    fresh=$(mktemp -d)
    trap 'rm -rf "$fresh"' EXIT
fi
# Targets that read files up to a cap of their own spend the last third of their time on inputs up to that
# cap, lengths free from the start: what costs in proportion to a file's size never shows in short inputs.
declare -A file_cap=([fuzz_icns]=$((16 * 1024 * 1024)))
for name in "${targets[@]}"; do
    # New inputs go to the working corpus; the seeds in the source tree stay as they are.
    corpus="$build/corpus/$name"
    [ -n "$fresh" ] && corpus="$fresh/$name"
    artifacts="$build/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    phases=("65536:$seconds:")
    if [ -n "${file_cap[$name]:-}" ]; then
        large=$((seconds / 3))
        phases=("65536:$((seconds - large)):" "${file_cap[$name]}:$large:-len_control=0")
    fi
    for phase in "${phases[@]}"; do
        IFS=: read -r max_len phase_seconds phase_option <<<"$phase"
        [ "$phase_seconds" -gt 0 ] || continue
        log="$build/$name.$max_len.log"
        echo "== $name: ${phase_seconds}s, inputs up to $max_len bytes"
        if "$build/fuzz/$name" "$corpus" "$root/fuzz/corpus/$name" -max_total_time="$phase_seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len="$max_len" ${phase_option:+"$phase_option"} -print_final_stats=1 \
            -artifact_prefix="$artifacts/" "${extra[@]}" >"$log" 2>&1; then
            grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log" || true
            grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
        else
            echo "!! $name failed; its log: $log"
            tail -n 60 "$log"
            status=1
        fi
    done
done
exit $status
