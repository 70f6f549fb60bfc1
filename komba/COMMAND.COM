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

interpreter=${KOMBA_INTERPRETER:-}
if [ -z "$interpreter" ]; then
    if command -v bash >/dev/null 2>&1; then interpreter=bash; else interpreter=sh; fi
elif ! command -v "$interpreter" >/dev/null 2>&1; then
    echo "KOMBA_INTERPRETER names no program: $interpreter" >&2
    exit 127
fi
# The shell names the descriptor for the report and gives the last status;
# the command itself sees neither variable.
report=${SHELL_CWD_FD:-}
previous=${SHELL_STATUS:-0}
unset SHELL_CWD_FD SHELL_STATUS
case "$report" in [0-9]) ;; *) report= ;; esac
case "$previous" in "" | *[!0-9]*) previous=0 ;; esac

case "${1:-}" in
    /[Cc]) command= ;;
    /[Cc]\ *) command=${1#???} ;;
    "")
        if [ -n "$report" ]; then eval "exec $report>&-"; fi
        exec "$interpreter" -i ;;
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
        body=". $quoted"
        arguments="set -- $rest; " ;;
    *)
        body=$command
        arguments= ;;
esac

# Messages should read as they do at the interpreter's own prompt ("bash:
# XYZ: command not found"), so bash runs as an interactive shell without its
# start-up files, job control, history or ! expansion, and gets the command
# through eval, which it does not name; others get the command as the first
# line of the script. The report descriptor is closed for the command, so
# that jobs it leaves running do not hold it.
name=${interpreter##*/}
case "$report" in
    "") tell= ;;
    *) tell="{ pwd; printf \"OLDPWD=%s\\\\n\" \"\${OLDPWD-}\"; } >&$report 2>/dev/null" ;;
esac
case "$name" in
    bash*)
        # Interactive needs a terminal; without one, bash's own messages
        # carry line numbers, and that is all.
        interactive=-i
        [ -t 0 ] || interactive=
        # The report comes from the exit trap, so that it is also written when
        # Ctrl+C ends the command; interactive bash then ends with status 1,
        # and the status of what the key stopped is given instead.
        quote "$body"
        set -- --norc --noprofile $interactive -c
        run="set +m +H +o history
trap '__shell_status=\$? __shell_last=\${PIPESTATUS[\${#PIPESTATUS[@]}-1]}
$tell
if [ -z \"\${__shell_done-}\" ] && [ \"\$__shell_status\" = 1 ] && [ \"\$__shell_last\" -gt 128 ]; then
    exec sh -c \"exit \$__shell_last\"
fi' EXIT
$arguments(exit $previous); eval $quoted${report:+ $report>&-}
__shell_done=\$?
(exit \$__shell_done)" ;;
    *)
        set -- -c
        run="{ $arguments(exit $previous); $body
}${report:+ $report>&-}
__shell_status=\$?
$tell
exit \$__shell_status" ;;
esac
exec "$interpreter" "$@" "$run" "$name"
