#!/bin/sh
# The manual page renders, and man finds nothing to warn about in it.
# usage: man_page_test.sh PAGE
warnings=$(MANWIDTH=80 man -l --warnings "$1" 2>&1 >/dev/null) || { echo "man failed: $warnings"; exit 1; }
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "kestrova-batch - convert and resize image files" || { echo "no NAME section"; exit 1; }
