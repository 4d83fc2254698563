#!/bin/sh
# Stands in for the product package: notes that it ran, with the rights of its folder, and keeps
# a copy of the user's hive as it was while it ran. Ends with $FM_FAKE_PACKAGE_EXIT (0 when unset).
printf 'package %s %s\n' "$#" "$(stat -c %a "$(dirname "$0")")" >> "$FM_SETUP_LOG"
if [ -n "${FETCHMERE_USER_DIR:-}" ]; then
    cp -R "$FETCHMERE_USER_DIR" "$FM_SETUP_LOG.hive"
fi
exit "${FM_FAKE_PACKAGE_EXIT:-0}"
