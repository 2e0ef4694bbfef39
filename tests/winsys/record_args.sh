#!/bin/sh
# Stands in for xdg-open in the tests: writes how many arguments it got, then each on a line.
{ echo "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$LUNAMERE_RECORD_FILE"
