#!/usr/bin/env bash
# Fresh machine: install the dependencies and build what playing needs (the game program; its
# data is loaded from assets/) into build/. scripts/test.sh builds the rest: tests, benchmarks
# and tools.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
BUILD_TARGET="${BUILD_TARGET:-tidycrown}" "$root/scripts/build.sh"
