#!/usr/bin/env bash
# Formats each manual page given as man does on an 80-column terminal (a
# line of 78) and fails on any warning of groff's (a line it cannot break,
# an unknown request or escape) and on any line that still runs past the
# width, as a no-fill example does: man shows both as a broken page.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 PAGE..." >&2
  exit 2
fi
command -v groff >/dev/null 2>&1 || {
  echo "groff is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
}
width=78
failed=0
for page in "$@"; do
  warnings=$(groff -man -Tascii -ww -z -rLL=${width}n "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: groff warns:" >&2
    echo "$warnings" >&2
    failed=1
  fi
  # -Tascii: one byte a column, so awk's length is the width shown.
  wide=$(groff -man -Tascii -P-cbou -rLL=${width}n "$page" 2>/dev/null |
    awk -v w=$width 'length > w { printf "line %d, %d columns: %s\n", NR, length, $0 }')
  if [ -n "$wide" ]; then
    echo "$page: lines wider than $width columns:" >&2
    echo "$wide" >&2
    failed=1
  fi
done
exit $failed
