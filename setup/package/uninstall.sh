#!/bin/sh
# Removes the Fetchmere product that the package installed into this program's folder: the host
# library's registration, the product's keys and every file the package unpacked, then the folder.
# Registrations and keys that name another folder (another install's) are left as they are.
# Files that are the user's stay, and the folder with them: the ones the package did not unpack
# (presets the user saved) and the ones changed since it did (shipped presets saved over); a
# later install into the folder keeps them.
set -u

folder=$(cd "$(dirname "$0")" && pwd -P) || exit 1
# The folder is its installer's (root's for a machine install): another user could change none of
# it, nor the machine hives, and is told so before anything is touched.
me=$(id -u)
owner=$(stat -c %u -- "$folder") || exit 1
if [ "$me" != 0 ] && { [ "$owner" != "$me" ] || [ ! -w "$folder" ]; }; then
    installer=$(id -nu "$owner" 2> /dev/null) || installer="the user with id $owner"
    echo "uninstall: only the user who installed Fetchmere in $folder ($installer) may remove it;" \
        "nothing was changed" >&2
    exit 1
fi
# The machine hives that the install wrote its keys into, whatever the caller's environment says.
if [ -s "$folder/machine-hives" ]; then
    FETCHMERE_MACHINE_DIR=$(cat "$folder/machine-hives")
    export FETCHMERE_MACHINE_DIR
fi
status=0
if "$folder/fetchmere-keys" registered "$folder"; then
    "$folder/regsvr" -u "$folder/libhostrel.so" > /dev/null || status=1
fi
"$folder/fetchmere-keys" remove "$folder" || status=1

# The contents the package unpacked for a file; empty when it noted none (an install older than
# the notes).
unpacked_sum() {
    [ -f "$folder/installed-sums" ] || return 0
    while IFS= read -r line; do
        if [ "${line#*  }" = "$1" ]; then
            printf '%s\n' "${line%%  *}"
            return 0
        fi
    done < "$folder/installed-sums"
}

if [ ! -r "$folder/installed-files" ]; then
    echo "uninstall: the list of the product's files, $folder/installed-files, cannot be read;" \
        "the files stay" >&2
    exit 1
fi
while IFS= read -r name; do
    case $name in
        */) ;;
        *)
            path=$folder/$name
            sum=$(unpacked_sum "$name")
            if [ -n "$sum" ] && [ -f "$path" ] && [ ! -L "$path" ] &&
                [ "$(sha256sum < "$path" | cut -d ' ' -f 1)" != "$sum" ]; then
                continue  # changed by the user since the install
            fi
            rm -f -- "$path" || status=1
            ;;
    esac
done < "$folder/installed-files"
# Folders deepest first.
sort -r "$folder/installed-files" | while IFS= read -r name; do
    case $name in
        */) rmdir -- "$folder/$name" 2> /dev/null || true ;;
    esac
done
rm -f -- "$folder/installed-files" "$folder/installed-sums" "$folder/machine-hives" || status=1
if [ -n "$(ls -A -- "$folder")" ]; then
    {
        echo "uninstall: these files are not the product's as it was installed and stay in $folder:"
        ls -A -- "$folder"
    } >&2
elif ! rmdir -- "$folder"; then
    status=1
fi
exit $status
