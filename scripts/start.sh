#!/usr/bin/env bash
# Installs what is needed, builds Lunamere and starts the saver full screen (/s).
# Any arguments replace /s, e.g. scripts/start.sh /c for the settings dialog.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
ninja -C build lunamere
if [ $# -eq 0 ]; then set -- /s; fi
exec build/lunamere "$@"
