#!/usr/bin/env bash
# The benchmark: installs what it needs (Debian packages, only when missing),
# builds the tool in build-bench with the project's default build type, and
# prints the table of ratios, then rds2cast --gif's size and time. Arguments go to bench/compare.py (--frames N,
# --runs N, --keep DIR). Not a test: CI does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make python3 aa3d time libbenchmark-dev libgd-dev fonts-dejavu-core gifsicle imagemagick
  ffmpeg pkg-config libavformat-dev libavcodec-dev libswscale-dev libavutil-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]} (install them as root)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-bench -DKIROMAN_TESTS=OFF -DKIROMAN_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
# The same tool linked statically, for its start-up alone.
cmake -S . -B build-bench-static -DKIROMAN_TESTS=OFF -DKIROMAN_STATIC=ON >/dev/null
cmake --build build-bench-static -j "$(nproc)" >/dev/null
# The minimal program that finds the floor: for this machine alone.
g++ -O2 -march=native -o build-bench/floor bench/floor.cpp
python3 bench/compare.py --static build-bench-static/kiroman --floor build-bench/floor "$@" build-bench/kiroman
echo
python3 bench/gif_size.py build-bench/kiroman build-bench/rds2cast build-bench/kiromap
if [ -x build-bench/kiromap ]; then
  echo
  python3 bench/video.py build-bench/kiromap
fi
if [ -x build-bench/kiroman_micro_bench ]; then
  echo
  build-bench/kiroman_micro_bench --benchmark_min_time=0.2
fi
