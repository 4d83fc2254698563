#!/bin/sh
# The Fetchmere product package: unpacks the product into its folder, registers the host library
# and writes the product's Uninstall key. The folder is $FETCHMERE_INSTALL_DIR when that is set,
# else /opt/fetchmere for root and ${XDG_DATA_HOME:-$HOME/.local/share}/fetchmere for others;
# the keys go to the machine hives ($FETCHMERE_MACHINE_DIR, else /var/lib/fetchmere).
#
# The folder must be missing, empty or hold only option presets that the uninstaller of an
# earlier install kept (the user's own, or shipped ones the user changed: they are never
# replaced), and neither it nor a folder above it may be writable by another user (a folder with
# the sticky bit, such as /tmp, may be above it). A second install while a product is installed
# is refused; the keys of an install whose folder is gone are removed. When a step fails,
# everything the package did is undone and it ends with exit code 1 and the reason on the
# standard error.
set -eu
umask 022

fail() {
    echo "fetchmere-package: $*" >&2
    exit 1
}

if [ -n "${FETCHMERE_INSTALL_DIR:-}" ]; then
    folder=$FETCHMERE_INSTALL_DIR
elif [ "$(id -u)" -eq 0 ]; then
    folder=/opt/fetchmere
else
    folder=${XDG_DATA_HOME:-$HOME/.local/share}/fetchmere
fi
case $folder in
    /*) ;;
    *) fail "the product folder must be an absolute path: $folder" ;;
esac
case $folder in
    *'"'* | *'
'*) fail "the product folder's path may hold no double quote and no line break: $folder" ;;
esac

# A folder that only this user (or root) can change; $2 tells whether the sticky bit counts.
me=$(id -u)
check_owner() {
    owner=$(stat -c %u -- "$1") && mode=$(stat -c %a -- "$1") || fail "$1 cannot be examined"
    if [ "$owner" != 0 ] && [ "$owner" != "$me" ]; then
        fail "$1 belongs to another user; choose a product folder that only you can change"
    fi
    if [ $((0$mode & 022)) -ne 0 ] && { [ "$2" != sticky ] || [ $((0$mode & 01000)) -eq 0 ]; }; then
        fail "$1 can be changed by other users; choose a product folder that only you can change"
    fi
}
# The folders the install makes, one a line, the topmost first.
missing=
above=$folder
while [ ! -e "$above" ]; do
    missing=$above${missing:+
$missing}
    above=$(dirname -- "$above")
done
above=$(cd -- "$above" && pwd -P) || fail "$above cannot be entered"
if [ -e "$folder" ]; then
    [ -d "$folder" ] || fail "$folder is not a folder"
    # The folder is the product's alone: the uninstaller removes it, all but the presets it
    # keeps for the user.
    [ -z "$(find "$folder" -mindepth 1 -maxdepth 1 ! \( -type f -iname '*.xml' \) -print)" ] ||
        fail "$folder exists and is not empty"
    check_owner "$above" own
    above=$(dirname -- "$above")
fi
while :; do
    check_owner "$above" sticky
    [ "$above" != / ] || break
    above=$(dirname -- "$above")
done

keys() {
    "$folder/fetchmere-keys" "$@"
}

made=
[ -e "$folder" ] || made=1
mkdir -p -m 0755 -- "$folder" || fail "$folder could not be made"
# Below a folder that everyone may write (the sticky /tmp), another user could have made a folder
# or a link by one of those names before this install did: each must be a folder of this user's.
while IFS= read -r made_folder; do
    while [ "${made_folder%/}" != "$made_folder" ]; do
        made_folder=${made_folder%/}  # a link's own name, not where it leads
    done
    case $made_folder in
        '' | */. | */..) continue ;;
    esac
    if [ -L "$made_folder" ] || [ ! -d "$made_folder" ] ||
        [ "$(stat -c %u -- "$made_folder")" != "$me" ]; then
        fail "$made_folder is not a folder of your own: another user made it, or a link by its" \
            "name, as the install made it; choose a product folder that only you can change"
    fi
done << EOF
$missing
EOF
folder=$(cd -- "$folder" && pwd -P) || fail "$folder cannot be entered"
# The user's presets already in the folder, one a line: they stay as they are, and are not the
# product's.
kept=$(cd -- "$folder" && find . -mindepth 1 -maxdepth 1 -printf '%P\n') ||
    fail "$folder cannot be read"
is_kept() {
    printf '%s\n' "$kept" | grep -Fxq -e "$1"
}
unpacked=
registered=

# Puts back what was there before: nothing in the folder but the user's presets, and no keys
# naming it.
undo() {
    # No other install was registered (that was refused before): what is there is this one's.
    if [ -n "$registered" ]; then
        "$folder/regsvr" -u "$folder/libhostrel.so" > /dev/null 2>&1 || true
    fi
    if [ -n "$unpacked" ]; then
        keys remove "$folder" || true
    fi
    find "$folder" -mindepth 1 -maxdepth 1 -printf '%P\n' | while IFS= read -r name; do
        is_kept "$name" || rm -rf -- "${folder:?}/$name" 2> /dev/null || true
    done
    if [ -n "$made" ]; then
        rmdir -- "$folder" 2> /dev/null || true
    fi
}
trap 'status=$?; if [ $status -ne 0 ]; then undo; fi' EXIT
trap 'exit 1' HUP INT TERM

archive() {
    tail -n +###CPACK_HEADER_LENGTH### "$0" | gunzip
}
archive | (cd "$folder" && tar --no-same-owner --skip-old-files -x -f -) ||
    fail "the product could not be unpacked into $folder"
unpacked=1
# What the uninstaller removes: what was unpacked and, of each file, its contents, so that a file
# the user changes afterwards (a shipped preset saved over) is kept as the user's.
listing=$(archive | tar -t -f -) || fail "the product's files could not be listed in $folder"
(
    cd "$folder" &&
        printf '%s\n' "$listing" | while IFS= read -r name; do
            name=${name#./}
            case $name in
                '') ;;
                */) printf '%s\n' "$name" ;;
                *) is_kept "$name" || printf '%s\n' "$name" ;;
            esac
        done > installed-files &&
        while IFS= read -r name; do
            case $name in
                */) ;;
                *) sha256sum -- "$name" || exit 1 ;;
            esac
        done < installed-files > installed-sums
) || fail "the product's files could not be listed in $folder"
# The uninstaller removes the keys from the machine hives that the install wrote them into.
machine=${FETCHMERE_MACHINE_DIR:-/var/lib/fetchmere}
case $machine in
    /*) ;;
    *) machine=$(pwd -P)/$machine ;;
esac
printf '%s\n' "$machine" > "$folder/machine-hives" ||
    fail "the machine hives' folder could not be noted in $folder"
# The product's modes whatever the archive or the umask held: folders and programs 0755, the
# other files 0644. The user's presets keep theirs.
chmod 0755 -- "$folder" &&
    (
        cd "$folder" &&
            find . -mindepth 1 \( -type d -o -type f -perm /111 \) -printf '0755 %P\n' -o \
                -type f -printf '0644 %P\n' | while IFS= read -r line; do
                name=${line#* }
                is_kept "$name" || chmod "${line%% *}" -- "$name" || exit 1
            done
    ) ||
    fail "the modes of the product's files could not be set"

# The keys of an install whose folder is gone (removed by hand, or left with only the user's
# presets by an uninstaller that could not remove its keys) are stale: they go.
installed=$(keys installed) || true
while [ -n "$installed" ] && [ "$installed" != "$folder" ] && keys gone "$installed"; do
    echo "fetchmere-package: the install in $installed is gone; its keys are stale and are removed"
    if keys registered "$installed"; then
        "$folder/regsvr" -u "$folder/libhostrel.so" > /dev/null ||
            fail "the registration of the host library in $installed could not be removed"
    fi
    keys remove "$installed" || fail "the keys of the install in $installed could not be removed"
    stale=$installed
    installed=$(keys installed) || true
    [ "$installed" != "$stale" ] || fail "the keys of the install in $installed could not be removed"
done
if [ -n "$installed" ] && [ "$installed" != "$folder" ]; then
    fail "Fetchmere is already installed in $installed;" \
        "uninstall it first with \"$installed/uninstall\""
fi
registered=1
"$folder/regsvr" "$folder/libhostrel.so" > /dev/null || fail "the host library was not registered"
keys install "$folder" || fail "the Uninstall key was not written"
exit 0
