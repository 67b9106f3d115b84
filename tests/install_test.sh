#!/usr/bin/env bash
# The installed program, from `cmake --install` and from the Debian package:
# every file where the desktop looks for it, a valid launcher and description,
# and a first start as an ordinary user with a fresh home makes the records in
# that user's data folder, not beside the program.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=com.vantrel.Ambrix

png_size() { # width x height from the PNG header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

check_layout() { # PREFIX
  local p=$1 f
  for f in bin/ambrix share/ambrix/help/index.html share/ambrix/translations/ambrix_de.qm \
           share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
           share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$p/$f" ] || fail "$f is not installed under $p"
  done
  [ -x "$p/bin/ambrix" ] || fail "bin/ambrix is not executable"
  for size in 16 24 32 48 64 128 256; do
    f=$p/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$f" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$f")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$f")"
  done
  desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop file does not validate"
  grep -qx 'StartupWMClass=Ambrix' "$p/share/applications/$id.desktop" || fail "no StartupWMClass"
  grep -qx "Icon=$id" "$p/share/applications/$id.desktop" || fail "launcher names another icon"
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "metainfo does not validate: $(appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml")"
}

first_start() { # PREFIX NAME: starts the installed program offscreen with a fresh home
  local p=$1 home=$work/home-$2 as=()
  mkdir -p "$home"
  # Root may write anywhere, which would hide a program that writes beside
  # itself: run as an ordinary user where one exists.
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chown "$(id -u nobody):$(id -g nobody)" "$home"
    as=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  fi
  env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0 "${as[@]}" "$p/bin/ambrix" >"$work/out-$2" 2>&1 &
  pid=$!
  local store=$home/.local/share/Ambrix/ambrix.mdb
  for _ in $(seq 1 300); do
    [ -f "$store" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended at its first start: $(cat "$work/out-$2")"
    sleep 0.1
  done
  [ -f "$store" ] || fail "no records file in the user's data folder ($store)"
  [ "$(sqlite3 "$store" 'PRAGMA application_id')" = "$((0x416D6278))" ] || fail "$store is not a records file"
  [ ! -e "$p/bin/ambrix.mdb" ] || fail "records were made beside the installed program"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the program ended after its first start: $(cat "$work/out-$2")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

# cmake --install into a prefix of our own.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_layout "$work/prefix"
first_start "$work/prefix" install

# The Debian package, unpacked as dpkg would place it.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/ambrix_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libsqlite3-0 libxlsxwriter fonts-liberation; do
  [[ $depends == *"$dep"* ]] || fail "the package does not depend on $dep: $depends"
done
dpkg-deb -x "$deb" "$work/root"
check_layout "$work/root/usr"
first_start "$work/root/usr" deb
echo "installed layouts pass"
