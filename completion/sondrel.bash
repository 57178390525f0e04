# bash completion for sondrel                              -*- shell-script -*-
#
# sondrel [FLAGS] <if> [of]: switches -n, -c, -h/--help, -V/--version, which
# may be combined (-nc) and stand anywhere; the values are file names.

_sondrel()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local word used="" values=0 i

    # What the words before the cursor already hold: each switch may be
    # given once, and there are at most two values.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --help | --version) return 0 ;;
            --*) ;;
            -?*) used+=${word#-} ;;
            *) ((values++)) ;;
        esac
    done
    [[ $used == *[hV]* ]] && return 0

    if [[ $cur == -* ]]; then
        local switch candidates=()
        for switch in -c -n -h --help -V --version; do
            [[ $switch == -? && $used == *${switch#-}* ]] && continue
            candidates+=("$switch")
        done
        mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$cur")
        return 0
    fi

    ((values >= 2)) && return 0
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
} &&
    complete -F _sondrel sondrel
