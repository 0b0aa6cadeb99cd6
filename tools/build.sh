#!/usr/bin/env bash
# One door to everything a developer or CI does with the project:
#   tools/build.sh run       install what is missing, build, start the program
#   tools/build.sh test      install what is missing, build, run the whole test suite
#   tools/build.sh sanitize  the test suite again, built with ASan + UBSan
#   tools/build.sh fuzz      build the fuzz targets with clang and run each briefly
#   tools/build.sh bench     build in release mode and run the benchmark programs
#   tools/build.sh package   build in release mode and make the Debian package (build-release/*.deb)
#   tools/build.sh deps      only install the Debian packages
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config
    libfftw3-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libbenchmark-dev
    xvfb xauth xdotool x11-utils fonts-dejavu-core
    dpkg-dev libxcb1-dev
    poppler-utils
    clang libclang-rt-14-dev
)
# Only the benchmarks need these: bench_odds times dicelab's exact calculation beside ours;
# bench_startup and bench_open_file time FeatherPad, a small Qt text editor, beside the program.
bench_packages=(dicelab featherpad)

install_deps() { # extra packages beyond the common ones
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

configure_and_build() { # build-dir, then extra cmake arguments
    local dir=$1; shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$jobs"
}

run_tests() { # build-dir
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

case "${1:-}" in
deps)
    install_deps ;;
run)
    install_deps
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDICE_BENCHMARKS=OFF
    exec ./build/app/dice-roller ;;
test)
    install_deps
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_tests build ;;
sanitize)
    install_deps
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDICE_SANITIZE=ON -DDICE_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_tests build-sanitize ;;
fuzz)
    install_deps
    CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=Debug -DDICE_FUZZ=ON -DDICE_BENCHMARKS=OFF
    for target in build-fuzz/tests/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] || continue
        echo "== $target"
        "$target" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1
    done ;;
bench)
    install_deps "${bench_packages[@]}"
    configure_and_build build-release -DCMAKE_BUILD_TYPE=Release
    for b in build-release/bench/bench_*; do
        # Skip the build's helper folders (bench_*_autogen) without failing the loop.
        if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi
    done ;;
package)
    install_deps
    configure_and_build build-release -DCMAKE_BUILD_TYPE=Release
    rm -f build-release/*.deb
    (cd build-release && cpack -G DEB) ;;
*)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2 ;;
esac
