/* What starting a program from a terminal costs: runs COMMAND COUNT times,
 * one after another, each a session of its own with a pseudo-terminal as
 * its controlling terminal and standard files, as a shell at a prompt
 * starts a command; prints the mean seconds a run took, from the fork to
 * the end of the wait.
 *
 *     pty_spawn COUNT COMMAND [ARGUMENT...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Clock(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s COUNT COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    int count = atoi(argv[1]), master, slave;
    struct winsize size = {25, 80, 0, 0};
    if (openpty(&master, &slave, NULL, NULL, &size) < 0) {
        perror("openpty");
        return 1;
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
    double start = Clock();
    for (int run = 0; run < count; ++run) {
        pid_t child = fork();
        if (child == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(master);
            if (slave > 2) close(slave);
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        int status;
        waitpid(child, &status, 0);
        static char drained[4096];
        while (read(master, drained, sizeof drained) > 0) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "%s: run %d failed\n", argv[2], run);
            return 1;
        }
    }
    printf("%.6f\n", (Clock() - start) / count);
    return 0;
}
