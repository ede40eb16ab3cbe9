#!/usr/bin/env bash
# Installs what OstrelSynth needs on a fresh Debian 12. Run as root; running
# it again installs only what is missing.
#
#   tools/setup-debian.sh          building and installing: compilers for
#                                  Linux and both Windows widths, CMake, Xlib
#   tools/setup-debian.sh --test   the above and everything the tests use:
#                                  the test and benchmark libraries, Wine for
#                                  the Windows builds, a virtual display for
#                                  the editor, clang's fuzzer and sanitizer
#                                  runtimes, valgrind and a real host
set -euo pipefail

usage="usage: tools/setup-debian.sh [--test]"
build_packages=(
    build-essential cmake ninja-build
    libx11-dev zlib1g-dev
    g++-mingw-w64-i686 g++-mingw-w64-x86-64
    # LV2: the specifications and headers, and the host library ostrel-render
    # plays LV2 instruments through
    lv2-dev liblilv-dev pkg-config
)
test_packages=(
    python3
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    wine wine32:i386 wine64
    xvfb xauth x11-apps x11-xserver-utils imagemagick xdotool fonts-liberation fonts-wine
    locales
    # the fuzzers and the sanitizer runtimes; the source format check
    clang libclang-rt-14-dev clang-format
    # a real third-party host for the tests
    ardour
    # the LV2 tools that read and check the bundle, run it, and an LV2
    # instrument from another maker to render through our LV2 host
    lilv-utils sordi jalv ardour-lv2-plugins
    # a JACK server with its dummy backend, for jalv without a sound card
    jackd2
    # regenerating and checking the editor's art and snapshot
    libfreetype-dev fonts-liberation2
    # the peer synthesizer the render benchmark compares against
    dpf-plugins-vst
)
# Number formatting is tested under a locale with a decimal comma.
test_locale="de_DE.UTF-8"

with_tests=0
for arg in "$@"; do
    case "$arg" in
        --test) with_tests=1 ;;
        --help | -h)
            echo "$usage"
            exit 0
            ;;
        *)
            echo "setup-debian.sh: unknown option '$arg'" >&2
            echo "$usage" >&2
            exit 2
            ;;
    esac
done

if [ "$(id -u)" != 0 ]; then
    echo "setup-debian.sh: run this as root" >&2
    exit 1
fi
if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
    echo "setup-debian.sh: this needs Debian's apt-get and dpkg" >&2
    exit 1
fi

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

packages=("${build_packages[@]}")
added_architecture=0
if [ $with_tests = 1 ]; then
    packages+=("${test_packages[@]}")
    # Wine's 32-bit half comes from the i386 architecture.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
        added_architecture=1
    fi
fi

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup-debian.sh: installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
elif [ $added_architecture = 1 ]; then
    apt-get update
else
    echo "setup-debian.sh: all packages present"
fi

if [ $with_tests = 1 ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "setup-debian.sh: generating the $test_locale locale"
    if grep -q "^# *$test_locale UTF-8" /etc/locale.gen; then
        sed -i "s/^# *\($test_locale UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
        echo "$test_locale UTF-8" >>/etc/locale.gen
    fi
    locale-gen
fi
