#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest. Under CI (CI=true) the
# sanitizer-marked tests are built with ASan/UBSan and run there instead of in the plain build;
# --sanitize does the same and also builds the threaded ones with TSan and runs those too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER=offscreen
jobs="$(nproc)"

# CI runs one sanitizer build (ASan/UBSan); --sanitize adds the TSan build of the threaded tests.
asan="${CI:-}"
tsan=""
for a in "$@"; do [ "$a" = "--sanitize" ] && asan=1 && tsan=1; done
[ "$asan" = "false" ] && asan=""

# A clean build plus the tests must fit in 20 minutes on two cores, and codegen is most of a
# compile here. So when the sanitizer build runs, the tests marked for it run only there, and
# under CI the plain build skips debug information and half the optimiser (the tests' results do
# not depend on it). Elsewhere it is the usual optimised build with debug info.
plain_flags="-O2 -g -DNDEBUG"
if [ -n "${CI:-}" ] && [ "${CI}" != "false" ]; then plain_flags="-O1 -g0 -DNDEBUG"; fi
skip_sanitized=OFF
[ -n "$asan" ] && skip_sanitized=ON
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$plain_flags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$plain_flags" "-DTC_SKIP_SANITIZED_TESTS=$skip_sanitized"
# Rendering tests want a display; give them a virtual one when none is set.
run_ctest() {
  local dir="$1"; shift
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1400x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  fi
}
run_ctest "$root/build"

# --headers: every library header must compile on its own (one small translation unit each,
# a few CPU minutes cold, so not part of every run); engine-internal headers with the engine's
# own settings.
for a in "$@"; do
  if [ "$a" = "--headers" ]; then
    echo "== Headers on their own"
    cmake --build "$root/build" -j "$jobs" --target all_verify_interface_header_sets \
      all_verify_internal_headers
  fi
done

# Line tables are enough for the sanitizers' reports and keep these builds quicker.
san_flags=(-DTC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1")
if [ -n "$asan" ]; then
  echo "== ASan/UBSan build"
  BUILD_DIR="$root/build-asan" BUILD_TARGET=tc_sanitize_tests "$root/scripts/build.sh" \
    -DTC_SANITIZE=address,undefined "${san_flags[@]}"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
  run_ctest "$root/build-asan" -L sanitize
fi
if [ -n "$tsan" ]; then
  echo "== TSan build"
  BUILD_DIR="$root/build-tsan" BUILD_TARGET=tc_thread_tests "$root/scripts/build.sh" \
    -DTC_SANITIZE=thread "${san_flags[@]}"
  export TSAN_OPTIONS="halt_on_error=1"
  run_ctest "$root/build-tsan" -L threads
fi
