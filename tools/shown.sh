# shellcheck shell=bash
# Sourced by the scripts a teacher runs, for their messages: a name or value as it is, or quoted
# the shell's way ($'...') where it holds characters a terminal would act on, such as an escape.
shown() { if [[ $1 == *[[:cntrl:]]* ]]; then printf '%q' "$1"; else printf '%s' "$1"; fi; }
