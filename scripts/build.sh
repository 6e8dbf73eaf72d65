#!/usr/bin/env bash
# Configures and builds the programs (cardmint, cardmint-cli) into build/
# (Ninja, all cores). The tests are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDMINT_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
