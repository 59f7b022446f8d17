#!/usr/bin/env bash
# The manual pages: each formats without a warning, and tdskn's describes every command that
# `tdskn --help` lists, so the two cannot drift apart.
set -u
tdskn=$1 pages=$2
failures=0

for page in "$pages"/*.1; do
    if ! out=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -ww -z 2>&1) || [ -n "$out" ]; then
        echo "FAILED: $page does not format cleanly:"
        echo "$out"
        failures=$((failures + 1))
    fi
done

commands=$("$tdskn" --help | sed -n 's/^  tdskn \([a-z][a-z0-9-]*\).*/\1/p' | grep -v '^COMMAND$' | sort -u)
[ -n "$commands" ] || { echo "FAILED: no commands in tdskn --help"; failures=$((failures + 1)); }
for command in $commands; do
    if ! grep -q "^\.B $command\( \|$\)" "$pages/tdskn.1"; then
        echo "FAILED: tdskn.1 does not describe the command $command"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "manual pages: all checks passed"
exit $((failures > 0))
