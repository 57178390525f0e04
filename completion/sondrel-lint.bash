# bash completion for sondrel-lint                         -*- shell-script -*-
#
# sondrel-lint [FLAGS] <file>...: switches -c, --plan, --werror, -h/--help,
# -V/--version; --format takes text or json, -o/--output an output name,
# --commands an optional mnemonic (asked of the program itself); the
# values are command files.

_sondrel_lint()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local word used=" " i

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -h | --help | -V | --version) return 0 ;;
            -*) used+="${word%%=*} " ;;
        esac
    done

    case $previous in
        --format)
            mapfile -t COMPREPLY < <(compgen -W "text json" -- "$cur")
            return 0
            ;;
        -o | --output)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --commands)
            # The mnemonics, from the first column of the program's table.
            local mnemonics
            mnemonics=$("${COMP_WORDS[0]}" --commands 2>/dev/null | { read -r _; while read -r word _; do echo "$word"; done; })
            mapfile -t COMPREPLY < <(compgen -W "$mnemonics" -- "${cur^^}")
            return 0
            ;;
    esac

    if [[ $cur == -* ]]; then
        local switch candidates=()
        for switch in -c --format --plan --werror -o --output --commands -h --help -V --version; do
            [[ $used == *" $switch "* ]] && continue
            candidates+=("$switch")
        done
        mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$cur")
        return 0
    fi

    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
} &&
    complete -F _sondrel_lint sondrel-lint
