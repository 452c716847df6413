#!/usr/bin/env bash
# Checks that the options lumeria-import --help lists are the options its
# manual page and docs/import.md document: each option of the help in the
# page's OPTIONS section and in the guide's table of options, and no option
# named in either that the tool does not have.
#     check_import_options.sh <lumeria-import> <manual page> <import.md>
set -euo pipefail
tool=$1 page=$2 guide=$3

fail=0
# One option a line, sorted: "-q", "--quiet", ...
help_options=$("$tool" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--?[a-zA-Z][a-z-]*' |
    LC_ALL=C sort -u)
[ -n "$help_options" ] || { echo "FAIL: no option found in $tool --help" >&2; exit 1; }
# The page's option entries: the line after each .TP in OPTIONS.
page_entries=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g' |
    grep -oE -- '(^|[ "])--?[a-zA-Z][a-z-]*' | grep -oE -- '--?[a-zA-Z][a-z-]*' | LC_ALL=C sort -u)
# Every long option named anywhere in the page.
page_named=$(sed 's/\\-/-/g' "$page" | grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort -u)
# The guide's table of options: its rows' first cells.
guide_entries=$(sed -n '/^## Options/,/^## /p' "$guide" | grep '^| `-' | cut -d'|' -f2 |
    grep -oE -- '`--?[a-zA-Z][a-z-]*' | tr -d '`' | LC_ALL=C sort -u)
# Every long option named anywhere in the guide.
guide_named=$(grep -oE -- '--[a-z][a-z-]*' "$guide" | LC_ALL=C sort -u)

check() { # <what> <expected list> <actual list>
    local missing
    missing=$(LC_ALL=C comm -23 <(echo "$2") <(echo "$3"))
    if [ -n "$missing" ]; then
        echo "FAIL: $1:" $missing >&2
        fail=1
    fi
}
check "options of --help missing from the OPTIONS of $page" "$help_options" "$page_entries"
check "options of --help missing from the table of options of $guide" "$help_options" "$guide_entries"
check "options in $page that --help does not list" "$page_named" "$help_options"
check "options in $guide that --help does not list" "$guide_named" "$help_options"
check "entries of the OPTIONS of $page that --help does not list" "$page_entries" "$help_options"
check "rows of the table of options of $guide that --help does not list" "$guide_entries" "$help_options"
[ $fail -eq 0 ] && echo "options documented: $(echo $help_options)"
exit $fail
