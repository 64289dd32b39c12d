#!/usr/bin/env bash
# The Debian package: the install tree under /usr, its dependencies
# computed from the program's libraries, cups-client recommended, and no
# error from lintian.
source "$(dirname "$0")/lib.sh" "$@"
need cpack dpkg-deb dpkg-shlibdeps lintian

(cd "$BIN" && cpack -B "$WORK/package" >"$WORK/cpack.log" 2>&1) || {
    cat "$WORK/cpack.log" >&2
    fail "cpack failed"
}
deb=$(ls "$WORK"/package/quilpost_*.deb)

expected_files | sed 's|^|usr/|' >"$WORK/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort >"$WORK/packaged"
same_list "$WORK/expected" "$WORK/packaged" "the package holds other files than expected"

[ "$(dpkg-deb -f "$deb" Package)" = quilpost ] || fail "the package is not named quilpost"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libcairo2 libpango-1.0-0 libcups2 libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -qw cups-client <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "cups-client is not recommended"

dpkg-deb -x "$deb" "$WORK/root"
grep -qx "Exec=/usr/libexec/quilpost/launcher" "$WORK/root/usr/share/applications/quilpost.desktop" ||
    fail "the packaged desktop entry names another launcher"
file -b "$WORK/root/usr/bin/quilpost" | grep -q ', stripped' || fail "the packaged program is not stripped"

# One version everywhere: the package's, Product Information's, the man
# pages' and the AppStream release's.
version=$(dpkg-deb -f "$deb" Version)
grep -aq "Version $version" "$WORK/root/usr/bin/quilpost" || fail "Product Information does not say Version $version"
for page in "$WORK"/root/usr/share/man/man1/*.1.gz; do
    gzip -dc "$page" | head -n 1 | grep -qF "\"QUILPOST $version\"" || fail "$(basename "$page") is not of version $version"
done
grep -qF "<release version=\"$version\"" "$WORK/root/usr/share/metainfo/quilpost.metainfo.xml" ||
    fail "the AppStream data has no release $version"

code=0
lintian --no-cfg "$deb" >"$WORK/lintian.log" 2>"$WORK/lintian.err" || code=$?
[ "$code" -le 1 ] || fail "lintian did not run: $(cat "$WORK/lintian.err")"
if grep -q '^E:' "$WORK/lintian.log"; then
    cat "$WORK/lintian.log" >&2
    fail "lintian reports errors"
fi
grep -q 'no-manual-page' "$WORK/lintian.log" && fail "lintian misses a man page: $(grep no-manual-page "$WORK/lintian.log")"
sed 's/^/lintian: /' "$WORK/lintian.log"
echo "package: all checks passed"
