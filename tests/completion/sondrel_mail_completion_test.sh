#!/usr/bin/env bash
# Drives the bash completion of sondrel-mail as bash would and checks what
# it offers. Usage: sondrel_mail_completion_test.sh COMPLETION_FILE
source "$(dirname "$0")/completion_harness.sh" "$1" _sondrel_mail
touch mission.txt ca.pem
mkdir outbox
mkdir -p config/sondrel
cat >config/sondrel/floats.toml <<'TOML'
[gateway]
to = "gateway@example.org"

[floats.F0123]
modem = "490154203237518"
[floats.F0124]  # the second one
modem = "300234010000000"
TOML
export XDG_CONFIG_HOME=$PWD/config
mkdir home
cat >home/other.toml <<'TOML'
[ floats."F0200" ]   # spaces and quotes
modem = "490154203237518"
[floats.F0200.extra]
[floats]
F0201 = { modem = "300234010000000" }
"F0202" = {modem="300234010000000"}
not-a-float = 3
[gateway]
F0203 = { x = 1 }
TOML

expect "sondrel-mail --r" $'--resend\n--resend-unknown'
expect "sondrel-mail --float " $'F0123\nF0124'
expect "sondrel-mail --float F0123 --float F012" $'F0123\nF0124'
expect "sondrel-mail --config other.toml --float " ""
# bash hands the words over split at "=" and ":", as below.
expect "sondrel-mail --float = F" $'F0123\nF0124'
expect "sondrel-mail --float =" $'F0123\nF0124'
HOME=$PWD/home expect "sondrel-mail --config ~/other.toml --float " $'F0200\nF0201\nF0202'
expect "sondrel-mail --config = home/other.toml --float " $'F0200\nF0201\nF0202'
expect "sondrel-mail --config=home/other.toml --float " $'F0200\nF0201\nF0202'
expect "sondrel-mail --smtp smtps :" $'://'
expect "sondrel-mail --eml " $'config\nhome\noutbox'
expect "sondrel-mail --cacert c" $'ca.pem\nconfig'
expect "sondrel-mail --smtp smtps" $'smtps://'
expect "sondrel-mail --modem " ""
expect "sondrel-mail mis" $'mission.txt'
expect "sondrel-mail --yes --resend --unchecked --plain --verbose -c --t" $'--timeout\n--to'
expect "sondrel-mail --resend-" "--resend-unknown"
expect "sondrel-mail --float F0123 --a" "--arrived"
expect "sondrel-mail --arrived --ar" ""
expect "sondrel-mail --float F0123 --fl" $'--float'
expect "sondrel-mail --help " ""

finish
