#!/bin/sh
# The manual page renders, man finds nothing to warn about in it, and it has every flag --help
# names.
# usage: man_page_test.sh PAGE KESTROVA_BATCH
warnings=$(MANWIDTH=80 man -l --warnings "$1" 2>&1 >/dev/null) || { echo "man failed: $warnings"; exit 1; }
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "kestrova-batch - convert and resize image files" || { echo "no NAME section"; exit 1; }

# The page's source with its escaped hyphens plain: a flag stands there whole, not as the start of
# a longer one.
source=$(sed 's/\\-/-/g' "$1")
flags=$("$2" --help | grep -oE -- '(^|[[:space:],(|[])--?[a-z][a-z0-9-]*' | sed 's/^[^-]*//' | sort -u)
[ -n "$flags" ] || { echo "--help names no flag"; exit 1; }
missing=0
for flag in $flags; do
    printf '%s\n' "$source" | grep -qE -- "(^|[^a-z-])$flag([^a-z-]|\$)" || { echo "$flag is not in the page"; missing=1; }
done
exit $missing
