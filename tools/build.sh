#!/usr/bin/env bash
# One door to everything a developer or CI does with the project:
#   tools/build.sh run        install what building needs, build the program only, start it
#   tools/build.sh test       the same plus the test tools; build and run the whole test suite
#   tools/build.sh sanitize   the test suite again, built with ASan + UBSan
#   tools/build.sh fuzz       build the fuzz targets with clang and run each briefly
#   tools/build.sh bench      build in release mode and run the benchmark programs, those
#                             timing FeatherPad and dicelab too, in build-bench/
#                             ("bench build": build them only)
#   tools/build.sh package    build the program in release mode, make the Debian package
#                             (build-release/*.deb) and check it with lintian
#   tools/build.sh accessibility  build, then read the program over the AT-SPI bus as a
#                             screen reader does
#   tools/build.sh deps SET.. only install the Debian packages of the named sets: run (the
#                             default), test, print, fuzz, bench, package, accessibility
set -euo pipefail
cd "$(dirname "$0")/.."

# The Debian packages, one set per purpose; a command installs the sets it needs. A package
# belongs in the first set that needs it.
# Building and running the program.
run_packages=(
    cmake g++ make pkg-config
    libfftw3-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    fonts-dejavu-core
)
# The test suite: a virtual display, windows found and keys typed on it, a Wayland compositor
# and Qt's Wayland platform (weston runs in a window of the virtual display and takes its
# keyboard from there, so xdotool types into the Wayland windows too), PDF files read back, the
# desktop entry and the AppStream metadata checked; glibc's locale sources, from which a test makes
# the German locale it shows the odds window in.
test_packages=(
    xvfb xauth xdotool x11-utils
    weston qt6-wayland
    poppler-utils
    desktop-file-utils appstream
    locales
)
# A print server with a queue that prints into PDF files, for the printing checks in CI
# (.ci/run starts it); without it those checks skip.
print_packages=(cups cups-pdf)
# The libFuzzer targets.
fuzz_packages=(clang libclang-rt-14-dev)
# The benchmarks: Google Benchmark; dicelab, whose exact odds bench_odds times beside ours; and
# FeatherPad, a small Qt text editor that bench_startup and bench_open_file time beside the program.
bench_packages=(libbenchmark-dev dicelab featherpad)
# The Debian package and its check.
package_packages=(dpkg-dev lintian)
# The accessibility check: the AT-SPI bus and registry, and its python client; the Orca screen
# reader, whose speech and braille the check follows in Orca's debug log, and speech-dispatcher,
# the speech server Orca talks to, here with an output module that writes into a file instead of
# sounding (its audio goes to ALSA's null device, from the audio plugins it depends on).
accessibility_packages=(at-spi2-core python3-pyatspi dbus orca speech-dispatcher)

install_packages() { # package names
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

install_sets() { # set names: run test print fuzz bench package accessibility
    local all=() set
    for set in "$@"; do
        case "$set" in
        run) all+=("${run_packages[@]}") ;;
        test) all+=("${test_packages[@]}") ;;
        print) all+=("${print_packages[@]}") ;;
        fuzz) all+=("${fuzz_packages[@]}") ;;
        bench) all+=("${bench_packages[@]}") ;;
        package) all+=("${package_packages[@]}") ;;
        accessibility) all+=("${accessibility_packages[@]}") ;;
        *) echo "no package set named '$set' (run, test, print, fuzz, bench, package, accessibility)" >&2; exit 2 ;;
        esac
    done
    install_packages "${all[@]}"
}

jobs=$(nproc)

# Each command is a preset of CMakePresets.json: configured, built and tested by name.
configure_and_build() { # preset
    cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
}

run_tests() { # preset
    ctest --preset "$1" -j "$jobs"
}

case "${1:-}" in
deps)
    shift
    install_sets "${@:-run}" ;;
run)
    install_sets run
    cmake --preset tests
    cmake --build --preset run -j "$jobs"
    # Qt would abort with a long message about platform plugins: say plainly what is missing.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Built build/app/dice-roller, but found no graphical session to show it in (neither" >&2
        echo "DISPLAY nor WAYLAND_DISPLAY is set). Run this again from a terminal on the desktop." >&2
        exit 1
    fi
    exec ./build/app/dice-roller ;;
test)
    install_sets run test
    configure_and_build tests
    run_tests tests ;;
sanitize)
    install_sets run test
    configure_and_build sanitize
    run_tests sanitize ;;
fuzz)
    install_sets run fuzz
    configure_and_build fuzz
    for target in build-fuzz/tests/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] || continue
        echo "== $target"
        "$target" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1
    done ;;
bench)
    install_sets run test bench
    configure_and_build bench
    [ "${2:-}" = build ] && exit 0
    for b in build-bench/bench/bench_* build-bench/bench/compare/bench_*; do
        # Skip the build's helper folders (bench_*_autogen) without failing the loop.
        if [ -f "$b" ] && [ -x "$b" ]; then "$b"; fi
    done ;;
package)
    install_sets run package
    configure_and_build release
    rm -f build-release/*.deb
    (cd build-release && cpack -G DEB)
    lintian --fail-on error build-release/*.deb ;;
accessibility)
    install_sets run test accessibility
    cmake --preset tests
    cmake --build --preset run -j "$jobs"
    bash tools/check-accessibility.sh build/app/dice-roller ;;
*)
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
    exit 2 ;;
esac
