# bash completion for sondrel-mail                         -*- shell-script -*-
#
# sondrel-mail [FLAGS] <if> [of]: switches -c, --plain, -y/--yes, --resend, --resend-unknown,
# --arrived, --unchecked, -v/--verbose, -h/--help, -V/--version; -f/--float takes a
# float's name (from the floats file), -m/--modem a modem ID, --config and
# --cacert a file, --eml a directory, --smtp a URL, --to, --from, --user
# and --timeout a value; the values are the command file and the output
# name.

# The float names of the floats file: --config's when given (as
# "--config FILE", or "--config=FILE", which bash splits at the "="), else
# the default one. A table [floats.NAME] (spaces and quotes allowed) or an
# inline table NAME = { ... } under [floats] names a float.
_sondrel_mail_floats()
{
    local config="${XDG_CONFIG_HOME:-$HOME/.config}/sondrel/floats.toml" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --config)
                config=${COMP_WORDS[i + 1]}
                [[ $config == = ]] && config=${COMP_WORDS[i + 2]}
                ;;
            --config=*) config=${COMP_WORDS[i]#--config=} ;;
        esac
    done
    [[ $config == "~/"* ]] && config=$HOME/${config#"~/"}
    [[ -r $config ]] || return 0
    awk '
        /^[[:space:]]*\[/ {
            header = $0
            sub(/#.*/, "", header)
            gsub(/[[:space:]"]/, "", header)
            in_floats = header == "[floats]"
            if (header ~ /^\[floats\.[^].]+\]$/) {
                sub(/^\[floats\./, "", header)
                sub(/\]$/, "", header)
                print header
            }
            next
        }
        in_floats && /^[[:space:]]*"?[A-Za-z0-9_.-]+"?[[:space:]]*=[[:space:]]*[{]/ {
            name = $0
            sub(/=.*/, "", name)
            gsub(/[[:space:]"]/, "", name)
            print name
        }' "$config"
}

_sondrel_mail()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local word used=" " i

    # bash splits "--float=F" into "--float", "=" and "F", and "smtps:" at
    # the colon: the option before the "=" is the one the value is for.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $previous == = && $COMP_CWORD -ge 2 ]]; then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    if [[ $cur == : && ( $previous == smtps || $previous == smtp ) ]]; then
        COMPREPLY=("://")
        compopt -o nospace 2>/dev/null
        return 0
    fi

    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -h | --help | -V | --version) return 0 ;;
            -f | --float | -m | --modem) ;;  # may be given again
            -*) used+="${word%%=*} " ;;
        esac
    done

    case $previous in
        -f | --float)
            mapfile -t COMPREPLY < <(compgen -W "$(_sondrel_mail_floats)" -- "$cur")
            return 0
            ;;
        --config | --cacert)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --eml)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return 0
            ;;
        --smtp)
            mapfile -t COMPREPLY < <(compgen -W "smtps:// smtp://" -- "$cur")
            compopt -o nospace 2>/dev/null
            return 0
            ;;
        -m | --modem | --to | --from | --user | --timeout)
            return 0
            ;;
    esac

    if [[ $cur == -* ]]; then
        local switch candidates=()
        for switch in -c -f --float -m --modem --config --to --from --smtp --user --cacert --eml --timeout --plain \
            -y --yes --resend --resend-unknown --arrived --unchecked -v --verbose -h --help -V --version; do
            [[ $used == *" $switch "* ]] && continue
            candidates+=("$switch")
        done
        mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$cur")
        return 0
    fi

    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
} &&
    complete -F _sondrel_mail sondrel-mail
