#!/usr/bin/env bash
# Checks what an installation places, and what the Debian package holds and needs.
#   install_test.sh staging BUILD_DIR   cmake --install into a staging folder
#   install_test.sh package BUILD_DIR   cpack -G DEB
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Every file an installation must hold, under its prefix, and nothing else.
expected="bin/boxwright
bin/boxwright-cutlist
bin/boxwright-packet
share/applications/boxwright.desktop
share/boxwright/UserGuide.pdf
share/doc/boxwright/copyright
share/icons/hicolor/scalable/apps/boxwright.svg"

check_tree() {  # $1: the prefix folder
  local prefix=$1 actual
  actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  if [ "$actual" != "$expected" ]; then
    fail "installed files differ"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi
  [ -x "$prefix/bin/boxwright" ] || fail "bin/boxwright is not executable"
  [ -x "$prefix/bin/boxwright-cutlist" ] || fail "bin/boxwright-cutlist is not executable"
  [ -x "$prefix/bin/boxwright-packet" ] || fail "bin/boxwright-packet is not executable"
  head -c 5 "$prefix/share/boxwright/UserGuide.pdf" | grep -q '%PDF-' || fail "the guide is no PDF"
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/boxwright.svg" || fail "the icon is no SVG"
  local entry="$prefix/share/applications/boxwright.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
  # The menu entry starts the installed program and shows the installed icon.
  grep -qx 'Exec=boxwright' "$entry" || fail "Exec is not the installed program"
  grep -qx 'Icon=boxwright' "$entry" || fail "Icon does not name the installed icon"
}

case $mode in
  staging)
    cmake --install "$build" --prefix "$work/usr" >/dev/null
    check_tree "$work/usr"
    # The command-line companion runs from its installed place.
    out=$("$work/usr/bin/boxwright-cutlist" --help 2>&1) || fail "cutlist --help failed"
    echo "$out" | grep -q '^Usage: boxwright-cutlist' || fail "cutlist printed no usage: $out"
    # It loads no Qt; for a PDF it starts the packet program installed beside it.
    if ldd "$work/usr/bin/boxwright-cutlist" | grep -qi qt; then fail "boxwright-cutlist links Qt"; fi
    mkdir "$work/data"
    : > "$work/data/Empty.738"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH=/usr/bin:/bin \
      "$work/usr/bin/boxwright-cutlist" "$work/data" Empty --pdf >/dev/null 2>"$work/err.txt" ||
      fail "cutlist --pdf failed: $(cat "$work/err.txt")"
    head -c 5 "$work/data/ShopPacket.pdf" | grep -q '%PDF-' || fail "the installed command wrote no shop packet"
    ;;
  package)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
    deb=$(ls "$work"/out/boxwright_*.deb)
    control=$(dpkg-deb -f "$deb")
    echo "$control"
    depends=$(dpkg-deb -f "$deb" Depends)
    for need in libqt6widgets6 libqt6network6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins; do
      echo "$depends" | grep -q "\b$need\b" || fail "Depends lacks $need: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = boxwright ] || fail "package name"
    version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
    dpkg-deb -x "$deb" "$work/root"
    check_tree "$work/root/usr"
    ;;
  *)
    echo "usage: install_test.sh staging|package BUILD_DIR" >&2
    exit 2
    ;;
esac
[ $failed -eq 0 ] && echo "PASS: $mode"
exit $failed
