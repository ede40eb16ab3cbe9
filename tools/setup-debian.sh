#!/usr/bin/env bash
# Installs everything building and testing OstrelSynth needs on a fresh
# Debian 12: compilers for Linux and both Windows widths, Wine to run the
# Windows builds, a virtual display for editor screenshots, the test and
# benchmark libraries. Run as root. Running it again installs only what is
# missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build python3
    libgtest-dev libgmock-dev libbenchmark-dev libx11-dev valgrind
    g++-mingw-w64-i686 g++-mingw-w64-x86-64
    wine wine32:i386 wine64
    xvfb xauth x11-apps imagemagick xdotool fonts-liberation fonts-wine
    locales
    # the fuzzers and the sanitizer runtimes
    clang libclang-rt-14-dev
    # a real third-party host for the tests
    ardour
    # regenerating and checking the editor's art and snapshot
    libfreetype-dev fonts-liberation2 zlib1g-dev
)
# Number formatting is tested under a locale with a decimal comma.
test_locale="de_DE.UTF-8"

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

# Wine's 32-bit half comes from the i386 architecture.
added_architecture=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    added_architecture=1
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

if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "setup-debian.sh: generating the $test_locale locale"
    if grep -q "^# *$test_locale UTF-8" /etc/locale.gen; then
        sed -i "s/^# *\($test_locale UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
        echo "$test_locale UTF-8" >>/etc/locale.gen
    fi
    locale-gen
fi
