/* The floor for any program that stands between a child and the user's
 * terminal: runs COMMAND on a pseudo-terminal of its own, of the size of
 * its standard input's, and copies what the child writes to its standard
 * output and what the user types to the child, in reads of up to 64 KiB,
 * doing nothing else. The benchmarks' peer for the cost of the second
 * pseudo-terminal alone.
 *
 * The child's output is read on one thread and written on another, through
 * a ring of 1 MiB, so that the two pseudo-terminals' work in the kernel
 * overlaps, as it does in any program that writes the terminal on a thread
 * of its own: one thread doing both would time their sum.
 *
 *     pty_copy COMMAND [ARGUMENT...] */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static int WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return -1;
        bytes += written;
        count -= (size_t)written;
    }
    return 0;
}

#define RING (1 << 20)

static struct {
    char bytes[RING];
    size_t in, out; /* counts of bytes put in and taken out; in - out are waiting */
    int ended;
    pthread_mutex_t lock;
    pthread_cond_t changed;
} ring = {.lock = PTHREAD_MUTEX_INITIALIZER, .changed = PTHREAD_COND_INITIALIZER};

/* Writes what waits in the ring to standard output until the reader has ended and the ring is empty. */
static void* WriteOut(void* unused) {
    (void)unused;
    pthread_mutex_lock(&ring.lock);
    for (;;) {
        while (ring.in == ring.out && !ring.ended) pthread_cond_wait(&ring.changed, &ring.lock);
        if (ring.in == ring.out) break;
        size_t at = ring.out % RING, count = ring.in - ring.out;
        if (count > RING - at) count = RING - at;
        pthread_mutex_unlock(&ring.lock);
        int failed = WriteAll(1, ring.bytes + at, count) < 0;
        pthread_mutex_lock(&ring.lock);
        ring.out += count;
        pthread_cond_broadcast(&ring.changed);
        if (failed) break;
    }
    pthread_mutex_unlock(&ring.lock);
    return NULL;
}

/* One read of the child's output straight into the ring; <= 0 at its end. */
static ssize_t ReadIn(int master) {
    pthread_mutex_lock(&ring.lock);
    while (ring.in - ring.out > RING - 65536) pthread_cond_wait(&ring.changed, &ring.lock);
    size_t at = ring.in % RING, room = RING - at < 65536 ? RING - at : 65536;
    pthread_mutex_unlock(&ring.lock);
    ssize_t count = read(master, ring.bytes + at, room);
    if (count > 0) {
        pthread_mutex_lock(&ring.lock);
        ring.in += (size_t)count;
        pthread_cond_broadcast(&ring.changed);
        pthread_mutex_unlock(&ring.lock);
    }
    return count;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    struct winsize size;
    struct winsize* sized = ioctl(0, TIOCGWINSZ, &size) == 0 ? &size : NULL;
    struct termios saved, raw;
    int terminal = tcgetattr(0, &saved) == 0;
    int master;
    pid_t child = forkpty(&master, NULL, terminal ? &saved : NULL, sized);
    if (child < 0) {
        perror("forkpty");
        return 1;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    /* As any terminal multiplexer: the child's terminal does the line
     * discipline, the user's passes every byte through. */
    if (terminal) {
        raw = saved;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    pthread_t writer;
    pthread_create(&writer, NULL, WriteOut, NULL);
    static char buffer[65536];
    struct pollfd fds[2] = {{master, POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            ssize_t count = ReadIn(master);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
        }
        if (fds[1].revents) {
            ssize_t count = read(0, buffer, sizeof buffer);
            if (count <= 0) {
                fds[1].fd = -1;
                continue;
            }
            if (WriteAll(master, buffer, (size_t)count) < 0) break;
        }
    }
    pthread_mutex_lock(&ring.lock);
    ring.ended = 1;
    pthread_cond_broadcast(&ring.changed);
    pthread_mutex_unlock(&ring.lock);
    pthread_join(writer, NULL);
    if (terminal) tcsetattr(0, TCSANOW, &saved);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
