#!/bin/sh
# Builds the .deb into a scratch folder and has lintian judge it: errors fail the test, warnings
# and notes are shown.  Usage: check_package.sh CPACK CPACK_CONFIG SCRATCH_DIR
set -eu
cpack=$1 config=$2 out=$3
rm -rf "$out"
if ! "$cpack" -G DEB --config "$config" -B "$out" > "$out.log" 2>&1; then
    cat "$out.log"
    exit 1
fi
lintian --fail-on error --display-info "$out"/*.deb
echo "lintian found no errors in $(basename "$out"/*.deb)"
