#!/usr/bin/env bash
# The install tree: every file in its place, the desktop's files valid, the
# icons the sizes their folders say, the desktop entry naming the launcher
# by the prefix it was installed to (also when staged under DESTDIR).
source "$(dirname "$0")/lib.sh" "$@"
need desktop-file-validate appstreamcli identify

prefix=$(install_tree)
expected_files >"$WORK/expected"
files_under "$prefix" >"$WORK/installed"
same_list "$WORK/expected" "$WORK/installed" "the install tree holds other files than expected"

[ -x "$prefix/bin/quilpost" ] || fail "bin/quilpost is not executable"
[ -x "$prefix/libexec/quilpost/launcher" ] || fail "the launcher is not executable"
for file in "$BIN"/templates/*.BIN "$SRC/templates/README.md"; do
    cmp -s "$file" "$prefix/share/quilpost/templates/$(basename "$file")" ||
        fail "the installed $(basename "$file") differs from $file"
done

desktop="$prefix/share/applications/quilpost.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Exec=$prefix/libexec/quilpost/launcher" "$desktop" || fail "Exec does not name the installed launcher"
grep -qx "Icon=quilpost" "$desktop" || fail "the desktop entry names another icon"
out=$(appstreamcli validate --no-net "$prefix/share/metainfo/quilpost.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"

for size in 16 22 24 32 48 64 128 256; do
    got=$(identify -format '%m %wx%h %A' "$prefix/share/icons/hicolor/${size}x${size}/apps/quilpost.png")
    case "$got" in
    "PNG ${size}x${size} "[Bb]lend | "PNG ${size}x${size} True") ;;
    *) fail "the ${size}x${size} icon is: $got" ;;
    esac
done
svg="$prefix/share/icons/hicolor/scalable/apps/quilpost.svg"
got=$(identify -format '%m %wx%h' "$svg" 2>/dev/null) || fail "the scalable icon does not load"
[ "$got" = "SVG 256x256" ] || fail "the scalable icon is: $got"

# Staged for a package: the files below DESTDIR, the entry naming the prefix alone.
DESTDIR="$WORK/stage" cmake --install "$BIN" --prefix /opt/quilpost >/dev/null
files_under "$WORK/stage/opt/quilpost" >"$WORK/staged"
same_list "$WORK/expected" "$WORK/staged" "the staged tree holds other files than expected"
grep -qx "Exec=/opt/quilpost/libexec/quilpost/launcher" "$WORK/stage/opt/quilpost/share/applications/quilpost.desktop" ||
    fail "a staged desktop entry names the staging folder: $(grep ^Exec= "$WORK/stage/opt/quilpost/share/applications/quilpost.desktop")"
echo "install tree: all checks passed"
