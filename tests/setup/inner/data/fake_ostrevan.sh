#!/bin/sh
# Stands in for the access-rights tool: notes the path it was given.
printf 'ostrevan %s\n' "$*" >> "$FM_SETUP_LOG"
