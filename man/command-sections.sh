#!/usr/bin/env bash
# command-sections.sh CLI OUTPUT: writes a help2man include with one COMMANDS
# subsection per command of sectorview-cli, made from 'COMMAND --help', so
# the manual page carries each command's options without a second copy.
set -euo pipefail
cli=$1
output=$2
export LC_ALL=C

# The command names: the indented words under "Commands:" in the program help.
commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }')
[ -n "$commands" ] || { echo "command-sections.sh: no commands in '$cli --help'" >&2; exit 1; }

{
    echo "[COMMANDS]"
    for command in $commands; do
        "$cli" "$command" --help | awk '
            function text(s) {
                gsub(/\\/, "\\e", s)
                if (s ~ /^[.\047]/) s = "\\&" s
                return s
            }
            function literal(s) {
                s = text(s)
                gsub(/-/, "\\-", s)
                return s
            }
            # The usage line and its continuation make the subsection title.
            NR == 1 { sub(/^Usage: /, ""); title = $0; inUsage = 1; next }
            inUsage && /^ +[^ ]/ { sub(/^ +/, ""); title = title " " $0; next }
            inUsage { print ".SS \"" literal(title) "\""; inUsage = 0; gap = 0; next }
            /^$/ { gap = 1; next }
            # "  --name VALUE   what it does"
            /^  -/ {
                line = substr($0, 3)
                split_at = index(line, "  ")
                description = substr(line, split_at)
                sub(/^ +/, "", description)
                print ".TP"
                print ".B " literal(substr(line, 1, split_at - 1))
                print text(description)
                gap = 0
                next
            }
            /^   / { sub(/^ +/, ""); print text($0); next }
            {
                if (gap) print ".PP"
                gap = 0
                print text($0)
            }'
    done
} >"$output"
