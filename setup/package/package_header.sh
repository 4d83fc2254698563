#!/bin/sh
# The Fetchmere product package: unpacks the product into its folder, registers the host library
# and writes the product's Uninstall key. The folder is $FETCHMERE_INSTALL_DIR when that is set,
# else /opt/fetchmere for root and ${XDG_DATA_HOME:-$HOME/.local/share}/fetchmere for others;
# the keys go to the machine hives ($FETCHMERE_MACHINE_DIR, else /var/lib/fetchmere).
set -eu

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
# The folder is the product's alone: the uninstaller removes it.
if [ -e "$folder" ] && [ -n "$(ls -A "$folder")" ]; then
    fail "$folder exists and is not empty"
fi
mkdir -p "$folder"

tail -n +###CPACK_HEADER_LENGTH### "$0" | gunzip | (cd "$folder" && tar xvf - > installed-files) ||
    fail "the product could not be unpacked into $folder"
"$folder/regsvr" "$folder/libhostrel.so" > /dev/null || fail "the host library was not registered"
"$folder/fetchmere-keys" install "$folder" || fail "the Uninstall key was not written"
exit 0
