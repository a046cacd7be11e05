#!/bin/sh
# Compiles through ccache: `ccache_compile.sh CCACHE COMPILER ARGUMENTS...`, with ccache's settings in the environment.
#
# A precompiled header holds the absolute paths of the checkout that built it, so no two checkouts' headers are alike,
# and ccache, which hashes the header for every object that uses it, would share no object between them. So beside
# each precompiled header this writes a checksum of all that went into it: its command, with the checkout's folder
# left out, and the content of every file that it read. ccache hashes that instead (CCACHE_PCH_EXTSUM). The header
# itself is built without ccache, so that none is ever taken from another checkout.
set -e
ccache=$1
shift
case " $* " in
*" -emit-pch "*) ;;
*) exec "$ccache" "$@" ;;
esac

output='' depfile='' previous=''
for argument; do
    case $previous in
    -o) output=$argument ;;
    -MF) depfile=$argument ;;
    esac
    previous=$argument
done
rm -f "$output.sum"
"$@"
# Without the list of what it read, ccache hashes the header itself.
[ -n "$output" ] && [ -n "$depfile" ] || exit 0

export LC_ALL=C
{
    # The command, without the checkout's folder wherever it stands in it.
    printf '%s\n' "$@" | awk -v base="$CCACHE_BASEDIR" '
        base != "" { while ((at = index($0, base)) > 0) $0 = substr($0, 1, at - 1) substr($0, at + length(base)) }
        { print }'
    # Every file that it read, by its name within the checkout and its content, in an order of their own.
    sed -e 's/^[^:]*://' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n\n' | sed '/^$/d' |
        while read -r file; do
            printf '%s %s\n' "${file#"$CCACHE_BASEDIR"}" "$(sha256sum <"$file")"
        done | sort -u
} | sha256sum >"$output.sum"
