#!/bin/sh
# Stands in for the product package: notes that it ran, with the rights of its folder.
printf 'package %s %s\n' "$#" "$(stat -c %a "$(dirname "$0")")" >> "$FM_SETUP_LOG"
