#!/usr/bin/env bash
# The desktop entry's launcher runs QUILPOST in the XDG configuration folder
# (made when missing), hands on its arguments, and says when it cannot.
source "$(dirname "$0")/lib.sh" "$@"

prefix=$(install_tree)
launcher="$prefix/libexec/quilpost/launcher"
export PM_DRIVER=headless

# Starts the launcher with the environment given as arguments, waits until
# it has become the program, and prints the program's folder and arguments.
folder_of_run() {
    env -u XDG_CONFIG_HOME "$@" "$launcher" /C >"$WORK/run.log" 2>&1 &
    local pid=$! tries=100
    until [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$prefix/bin/quilpost" ]; do
        kill -0 "$pid" 2>/dev/null || { cat "$WORK/run.log" >&2; fail "the launcher ended: $*"; }
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the launcher did not start the program: $*"
        sleep 0.05
    done
    local folder args
    folder=$(readlink "/proc/$pid/cwd")
    args=$(tr '\0' ' ' <"/proc/$pid/cmdline")
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$folder|${args#* }"
}

home="$WORK/home"
mkdir -p "$home" "$WORK/config/quilpost"
# environment | folder the program runs in
cases=(
    "HOME=$home|$home/.config/quilpost"
    "HOME=$home XDG_CONFIG_HOME=$WORK/config|$WORK/config/quilpost"
    "HOME=$home XDG_CONFIG_HOME=$WORK/new/config|$WORK/new/config/quilpost"
    "HOME=$home XDG_CONFIG_HOME=relative/config|$home/.config/quilpost"
    "HOME=$home XDG_CONFIG_HOME=|$home/.config/quilpost"
)
for case in "${cases[@]}"; do
    environment=${case%%|*}
    want=${case#*|}
    # shellcheck disable=SC2086
    got=$(cd "$WORK" && folder_of_run $environment)
    [ "$got" = "$want|/C " ] || fail "with $environment: ran in ${got%%|*} with arguments ${got#*|}, not in $want"
done
[ ! -e "$WORK/relative" ] || fail "a relative XDG_CONFIG_HOME was used"

# A folder that cannot be made: the launcher says which and why, and fails.
touch "$WORK/afile"
code=0
out=$(env HOME="$home" XDG_CONFIG_HOME="$WORK/afile" "$launcher" 2>&1) || code=$?
[ "$code" -eq 1 ] || fail "an unusable settings folder gave exit code $code"
case "$out" in
"quilpost: cannot keep the settings in $WORK/afile/quilpost: "*"Not a directory"*) ;;
*) fail "an unusable settings folder said: $out" ;;
esac
echo "launcher: all checks passed"
