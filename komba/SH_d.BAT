# Alt+D: the current directory, long form
ls -la
