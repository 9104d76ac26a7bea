#!/bin/bash
# The bash completion of kestrova-batch, called as bash calls it after a Tab.
# usage: completion_test.sh COMPLETION_SCRIPT KESTROVA_BATCH
source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
command=$2
failed=0

# expects EXPECTED WORD...: completing the last WORD offers EXPECTED (space-separated, in order).
expects()
{
    local expected=$1
    shift
    COMP_WORDS=("$command" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kestrova_batch "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
        echo "completing '$*': offered '${COMPREPLY[*]}', expected '$expected'"
        failed=1
    fi
}

expects png --format p
expects "jpg jpeg jp2 jpeg2000" --quiet --format jp
expects same --format s
expects "webp" --format w
expects "avif" --format a
expects "default" --quality d
expects "" --quality 8
expects "--strip --strip-all" --stri
expects "--no-progressive" --no-pro
expects "--srgb" --sr
expects "--keep-dates --keep-metadata --keep-structure" --keep
expects --format --form
expects "--no-enlarge" --no-en
expects "--dry-run" --dry
expects "ask" --overwrite a
expects "long:" --side l
expects "" --fit 8
expects "jsonl" --progress j
expects "--files-from" --files
expects "--null" --nu
expects "--shard --sharpen" --sha
expects "north-east north-west" --fill-anchor north-
expects "" --jobs 4
expects "" --shard 1
expects "web-2048" --preset w
expects "--preset" --pres
exit $failed
