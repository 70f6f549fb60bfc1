#!/bin/sh
# The command interpreter of SHELL on a POSIX host.
#   COMMAND.COM "/C <command>"   runs the command in this process, so that cd
#                                sticks, then tells the shell where it ended up
#   COMMAND.COM                  an interactive sh
# A command whose first word names a .BAT file (any letter case) runs that
# file in this process, as DOS runs a batch file.

report_directory() {
    # The shell names the descriptor; a single digit is all sh can redirect.
    case "${SHELL_CWD_FD:-}" in
        [0-9]) eval "pwd >&$SHELL_CWD_FD" 2>/dev/null ;;
    esac
}

case "${1:-}" in
    /[Cc]) command= ;;
    /[Cc]\ *) command=${1#???} ;;
    "")
        case "${SHELL_CWD_FD:-}" in [0-9]) eval "exec $SHELL_CWD_FD>&-" ;; esac
        exec sh -i ;;
    *) command=$1 ;;
esac

first=${command%% *}
case "$command" in
    *" "*) rest=${command#* } ;;
    *) rest= ;;
esac

case "$first" in
    *.[Bb][Aa][Tt])
        case "$first" in */*) batch=$first ;; *) batch=./$first ;; esac
        if [ -f "$batch" ]; then
            eval "set -- $rest"
            . "$batch" 9>&-
            status=$?
        else
            echo "Bad command or file name" >&2
            status=1
        fi ;;
    *)
        eval "$command" 9>&-
        status=$? ;;
esac

report_directory
exit $status
