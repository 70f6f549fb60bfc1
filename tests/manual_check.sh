#!/bin/sh
# The manual page renders without a single warning, at the widths that
# terminals have, as groff and man show it.
#   manual_check.sh PAGE
set -u
page=$1
warnings=$(groff -t -man -Tutf8 -ww -z "$page" 2>&1)
for width in 60 80 132; do
    more=$(MANWIDTH=$width man --warnings=w -l "$page" 2>&1 >/dev/null)
    [ -z "$more" ] || warnings="$warnings${warnings:+
}at $width columns: $more"
done
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
