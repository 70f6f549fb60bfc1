#!/bin/sh
# The command interpreter of SHELL on a POSIX host.
#   COMMAND.COM "/C <command>"   runs the command in one process of the
#                                interpreter, so that cd sticks, then tells
#                                the shell where it ended up
#   COMMAND.COM                  the interpreter, interactive
# The interpreter is bash where it is installed, else sh; KOMBA_INTERPRETER
# names another (a POSIX shell). A command whose first word names a .BAT file
# (any letter case) runs that file in the interpreter's own process, as DOS
# runs a batch file.
#
# The shell names the descriptor for the report (SHELL_CWD_FD) and gives the
# last status (SHELL_STATUS); the command itself sees neither variable.
#
# Two scripts: this sh one, and after the line "#:bash -c" a bash -c one.
# Where bash is the interpreter, the shell starts
#   bash --norc --noprofile -i -c "<the bash script>" bash "/C <command>"
# itself, so that no sh starts first only to start bash; this part runs
# when the file is started as a program.

interpreter=${KOMBA_INTERPRETER:-}
if [ -z "$interpreter" ]; then
    if command -v bash >/dev/null 2>&1; then interpreter=bash; else interpreter=sh; fi
elif ! command -v "$interpreter" >/dev/null 2>&1; then
    echo "KOMBA_INTERPRETER names no program: $interpreter" >&2
    exit 127
fi
if [ -z "${1:-}" ]; then
    exec "$interpreter" -i
fi
case ${interpreter##*/} in
    bash*)
        # Interactive needs a terminal; without one, bash's messages carry
        # line numbers, and that is all.
        interactive=-i
        [ -t 0 ] || interactive=
        exec "$interpreter" --norc --noprofile $interactive -c "$(sed '1,/^#:bash -c$/d' "$0")" bash "$1" ;;
esac

report=${SHELL_CWD_FD:-}
previous=${SHELL_STATUS:-0}
unset SHELL_CWD_FD SHELL_STATUS
case "$report" in "" | *[!0-9]*) report= ;; esac
case "$previous" in "" | *[!0-9]*) previous=0 ;; esac
case "$1" in
    /[Cc]) command= ;;
    /[Cc]\ *) command=${1#???} ;;
    *) command=$1 ;;
esac

# $1 as one single-quoted word, in $quoted.
quote() {
    unquoted=$1
    quoted=
    while :; do
        case "$unquoted" in
            *\'*)
                quoted="$quoted${unquoted%%\'*}'\\''"
                unquoted=${unquoted#*\'} ;;
            *) break ;;
        esac
    done
    quoted="'$quoted$unquoted'"
}

first=${command%% *}
case "$command" in
    *" "*) rest=${command#* } ;;
    *) rest= ;;
esac
case "$first" in
    *.[Bb][Aa][Tt])
        case "$first" in */*) batch=$first ;; *) batch=./$first ;; esac
        if [ ! -f "$batch" ]; then
            echo "Bad command or file name" >&2
            exit 1
        fi
        quote "$batch"
        command="set -- $rest; . $quoted" ;;
esac

# The command is the first line of the script, so that messages name the
# interpreter as at its own prompt; $? is set by a function's return. The
# report goes to the descriptor while it is still the shell's pipe (sh may
# not name a descriptor above 9, so it is opened by name).
tell=
if [ -n "$report" ]; then
    tell="if [ -p /dev/fd/$report ]; then { pwd; printf \"OLDPWD=%s\\\\n\" \"\${OLDPWD-}\"; } >/dev/fd/$report; fi"
fi
exec "$interpreter" -c "__shell_status() { unset -f __shell_status; return \$1; }; __shell_status $previous; $command
{ __shell_status=\$?; set +xv; $tell; } 2>/dev/null
exit \$__shell_status" "${interpreter##*/}"

#:bash -c
# bash, interactive, with the script below as its -c script.
#
# Messages read as at bash's own prompt ("bash: xyz: command not found") and
# set -x shows "+ xyz": the command is parsed at the top level, as an alias
# that the last line expands. While it runs, nothing of the adapter is left
# but the exit trap, which reports when the command ends by exit or Ctrl+C:
# no variable, function, alias or option of its own. What runs after the
# command is parsed with it, before it ran, so that set -v does not show it,
# and it starts with xtrace off where that does not show either; it holds
# no quote and no parenthesis, so that a command left open (a quote, a
# brace, a here-document) takes it in and fails to parse whole.
# It clears the exit trap, so that a trap on EXIT that the command set does
# not run either, as at bash's own prompt, where the shell goes on.
set +m +H +o history
shopt -s expand_aliases
__shell_report=${SHELL_CWD_FD-} __shell_previous=${SHELL_STATUS:-0} __shell_command=${1#/[Cc]}
__shell_command=${__shell_command# }
unset SHELL_CWD_FD SHELL_STATUS BASH_EXECUTION_STRING
case $__shell_report in *[!0-9]*) __shell_report= ;; esac
case $__shell_previous in *[!0-9]*) __shell_previous=0 ;; esac

# A .BAT file runs in this process, the rest of the line its $1...
case ${__shell_command%% *} in
    *.[Bb][Aa][Tt])
        __shell_batch=${__shell_command%% *} __shell_rest=
        case $__shell_batch in */*) ;; *) __shell_batch=./$__shell_batch ;; esac
        case $__shell_command in *' '*) __shell_rest=${__shell_command#* } ;; esac
        if [ -f "$__shell_batch" ]; then
            __shell_command="set -- $__shell_rest; . ${__shell_batch@Q}"
        else
            __shell_command='echo "Bad command or file name" >&2; false'
        fi ;;
esac

# The report: the directory, then "OLDPWD=..." for cd -, while the report
# descriptor is still the shell's pipe (the command may have closed it or
# opened something else there). Written once with quotes, for the exit
# trap, and once without, word splitting and globbing off instead.
__shell_tell=: __shell_tell_bare=:
if [ -n "$__shell_report" ]; then
    __shell_tell="[ -p /dev/fd/$__shell_report ] && { builtin pwd; builtin printf 'OLDPWD=%s\n' \"\${OLDPWD-}\"; } >&$__shell_report"
    __shell_tell_bare="builtin test -p /dev/fd/$__shell_report && { builtin pwd; builtin echo OLDPWD=\${OLDPWD-}; } >&$__shell_report"
fi

# Ctrl+C ends interactive bash with status 1; the status of what the key
# stopped is given instead. Exit in a trap prints nothing, where exit at
# the top level of interactive bash prints "exit".
trap "{ __shell_status=\$? __shell_last=\${PIPESTATUS[\${#PIPESTATUS[@]}-1]}; set +xv; $__shell_tell; } 2>/dev/null
[ \"\$__shell_status\" = 1 ] && [ \"\$__shell_last\" -gt 128 ] && exit \"\$__shell_last\"" EXIT

# $? is the last command's: a function's return sets it, with no subshell;
# $_ is "bash", as at a fresh prompt of bash.
__shell_set_status=": bash;"
[ "$__shell_previous" = 0 ] ||
    __shell_set_status="__shell_status() { unset -f __shell_status; return \$1; }; __shell_status $__shell_previous bash;"

# set -o vi and set -o emacs make interactive bash read on from the
# terminal, where it has no line editor to read with, and it crashes; a
# command that may hold them exits at its end instead (stderr is /dev/null
# there, for the "exit" that exit writes).
__shell_leave=
case $__shell_command in *vi* | *emacs*) __shell_leave='exit $__shell_status;' ;; esac

alias __shell_command="unalias __shell_command; $__shell_set_status {
$__shell_command
}; { __shell_status=\$?; trap - EXIT; function __shell_end { local - IFS=; set -f; $__shell_tell_bare; $__shell_leave return \$__shell_status; }; __shell_end; } 2>/dev/null"
unset __shell_report __shell_previous __shell_command __shell_batch __shell_rest __shell_tell __shell_tell_bare __shell_set_status __shell_leave
__shell_command
