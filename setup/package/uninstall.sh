#!/bin/sh
# Removes the Fetchmere product that the package installed into this program's folder: the host
# library's registration, the product's keys and every file the package unpacked, then the folder.
# Registrations and keys that name another folder (another install's) are left as they are.
set -u

folder=$(cd "$(dirname "$0")" && pwd -P) || exit 1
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
while IFS= read -r name; do
    case $name in
        */) ;;
        *) rm -f -- "$folder/$name" || status=1 ;;
    esac
done < "$folder/installed-files"
# Folders deepest first.
sort -r "$folder/installed-files" | while IFS= read -r name; do
    case $name in
        */) rmdir -- "$folder/$name" 2> /dev/null || true ;;
    esac
done
rm -f -- "$folder/installed-files" "$folder/machine-hives"
rmdir -- "$folder" || status=1
exit $status
