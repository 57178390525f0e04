# bash completion for sondrel-lint                         -*- shell-script -*-
#
# sondrel-lint [FLAGS] <file>...: switches -c, --plan, --werror, -h/--help,
# -V/--version; --format takes text or json, -o/--output an output name,
# --commands an optional mnemonic (asked of the program itself); the
# values are command files. A value may follow its option after "=", which
# bash makes a word of its own (while COMP_WORDBREAKS holds "="), or keeps
# in the option's word.

_sondrel_lint()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local word used=" " i prefix=""

    # "--format=j": the words "--format", "=" and "j", or, when "=" is
    # right after the option, "--format" and "=" with the value still empty.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $previous == "=" && COMP_CWORD -ge 2 ]]; then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        # One word: the candidates keep the option and its "=".
        prefix="${cur%%=*}="
        previous=${cur%%=*}
        cur=${cur#*=}
    fi

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -h | --help | -V | --version) return 0 ;;
            -*) used+="${word%%=*} " ;;
        esac
    done

    case $previous in
        --format)
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "text json" -- "$cur")
            return 0
            ;;
        -o | --output)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -f -- "$cur")
            return 0
            ;;
        --commands)
            # The mnemonics, from the first column of the program's table.
            local mnemonics
            mnemonics=$("${COMP_WORDS[0]}" --commands 2>/dev/null | { read -r _; while read -r word _; do echo "$word"; done; })
            mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "$mnemonics" -- "${cur^^}")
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
