#!/bin/sh
# Stands in for the inner setup program: notes that it ran.
echo inner >> "$FM_SETUP_LOG"
