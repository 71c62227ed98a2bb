#!/usr/bin/env bash
# Makes the .deb with CPack from a build folder, unpacks it into a scratch
# root with dpkg -x and checks the layout, that every program and module is
# a file of ours in its place, and that each library they link comes from a
# declared dependency. Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
deb=$(ls "$scratch"/out/*.deb)
dpkg -x "$deb" "$scratch/root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

vst3=usr/lib/vst3/orvoKavel.vst3/Contents/x86_64-linux
lv2=usr/lib/lv2/orvoKavel.lv2
for program in usr/bin/orvoKavel usr/bin/kavel-webview "$vst3/kavel-webview" "$lv2/kavel-webview"; do
    [[ -x "$scratch/root/$program" ]] || fail "no program $program"
done
lv2_module=$lv2/$(sed -n 's/.*lv2:binary <\([^>]*\)>.*/\1/p' "$scratch/root/$lv2/manifest.ttl" | sed -n 1p)
for module in "$vst3/orvoKavel.so" "$lv2_module"; do
    readelf -h "$scratch/root/$module" 2>/dev/null | grep -q "DYN (Shared object file)" ||
        fail "no shared object $module"
done
for ttl in manifest.ttl dsp.ttl; do
    [[ -f "$scratch/root/$lv2/$ttl" ]] || fail "no $lv2/$ttl"
done
outside=$(cd "$scratch/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z "$outside" ]] || fail "files outside /usr: $outside"

# Each library a program or module links is in a package the .deb depends on
# (the sanitizer runtimes of a test build aside).
depends=$(dpkg-deb -f "$deb" Depends)
libraries=$(ldconfig -p)
for binary in usr/bin/orvoKavel usr/bin/kavel-webview "$vst3/orvoKavel.so" "$lv2_module"; do
    for library in $(readelf -d "$scratch/root/$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        case "$library" in libasan.so.* | libubsan.so.*) continue ;; esac
        path=$(awk -v l="$library" '$1 == l && /x86-64/ { print $NF }' <<<"$libraries" | sed -n 1p)
        # dpkg knows a library under /lib or /usr/lib, as it was unpacked.
        real=$(readlink -f "$path")
        owner=""
        for candidate in "$path" "$real" "${real#/usr}"; do
            owner=$( (dpkg -S "$candidate" 2>/dev/null || true) | sed -n '1s/:.*//p')
            [[ -n "$owner" ]] && break
        done
        [[ -n "$owner" ]] || { fail "$binary links $library, which no package provides"; continue; }
        declared=no
        IFS=',' read -ra entries <<<"$depends"
        for entry in "${entries[@]}"; do
            entry=${entry# }
            [[ "${entry%% *}" == "$owner" ]] && declared=yes
        done
        [[ $declared == yes ]] ||
            fail "$binary links $library from $owner, which the package does not declare"
    done
done

echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
dpkg-deb -c "$deb" | awk '{ print $6 }'
echo "Depends: $depends"
((failures == 0))
