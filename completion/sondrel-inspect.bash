# bash completion for sondrel-inspect                      -*- shell-script -*-
#
# sondrel-inspect [FLAGS] <file>...: switches -c, -h/--help, -V/--version,
# anywhere among the files; the values are SBD files and the .eml mails
# that carry them.

_sondrel_inspect()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local word used="" i

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --help | --version) return 0 ;;
            --*) ;;
            -?*) used+=${word#-} ;;
        esac
    done
    [[ $used == *[hV]* ]] && return 0

    if [[ $cur == -* ]]; then
        local switch candidates=()
        for switch in -c -h --help -V --version; do
            [[ $switch == -? && $used == *${switch#-}* ]] && continue
            candidates+=("$switch")
        done
        mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$cur")
        return 0
    fi

    # SBD files, mails, and directories to reach them.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -X '!*.sbd' -- "$cur"; compgen -f -X '!*.eml' -- "$cur"; compgen -d -- "$cur")
} &&
    complete -F _sondrel_inspect sondrel-inspect
