#!/usr/bin/env bash
# The benchmark: installs what it needs (Debian packages, only when missing),
# builds the tool in build-bench with the project's default build type, and
# prints the table of ratios, then rds2cast --gif's size and time, kiromap's clip
# and pictures (against ffmpeg and vipsthumbnail). Arguments go to bench/compare.py (--frames N,
# --runs N, --keep DIR). Not a test: CI does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make python3 aa3d time libbenchmark-dev libgd-dev fonts-dejavu-core gifsicle imagemagick
  ffmpeg pkg-config libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libvips-tools python3-pil toilet
  util-linux)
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

# JOBS builds with fewer jobs than cores, on a machine shared with others.
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-bench -DKIROMAN_TESTS=OFF -DKIROMAN_BENCH=ON >/dev/null
cmake --build build-bench -j "$jobs" >/dev/null
# The same tool linked statically, for its start-up alone (kiroman only: the
# companions link libraries that have no static archive here).
cmake -S . -B build-bench-static -DKIROMAN_TESTS=OFF -DKIROMAN_STATIC=ON >/dev/null
cmake --build build-bench-static -j "$jobs" --target kiroman >/dev/null
# The minimal program that finds the floor: for this machine alone.
g++ -O2 -march=native -o build-bench/floor bench/floor.cpp
python3 bench/compare.py --static build-bench-static/kiroman --floor build-bench/floor "$@" build-bench/kiroman
echo
# Its status is 1 when a size target is missed; the rest still runs.
python3 bench/gif_size.py build-bench/kiroman build-bench/rds2cast build-bench/kiromap || echo "(a GIF size target is missed)"
if [ -x build-bench/kiromap ]; then
  echo
  python3 bench/video.py build-bench/kiromap
  echo
  python3 bench/pictures.py build-bench/kiromap
fi
if [ -x build-bench/kiroman_micro_bench ]; then
  echo
  build-bench/kiroman_micro_bench --benchmark_min_time=0.2
fi
