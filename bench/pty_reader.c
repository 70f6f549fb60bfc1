/* The user's terminal in the benchmarks: reads the master side of a
 * program's pseudo-terminal as a terminal emulator does, in reads of up to
 * 64 KiB as they come, and keeps what it read in memory until the end, so
 * that the reader costs what a terminal's read costs and no more.
 *
 *     pty_reader FD [-g] [-m MARK] [-r RATE] [-c FILE] [-k COUNT] [-i MS] [-w SECONDS] [-t SECONDS] [-s ROWS]
 *
 * FD is the master, inherited. -g types a carriage return first (the go);
 * -m stops once MARK has been read; -r reads at most RATE bytes a second,
 * in reads of a hundredth of it; -c appends what was read to FILE at the
 * end; -k types COUNT keys ('Q', which no stream here holds), one at a time
 * -i milliseconds after the last one's echo or -w seconds without it (5
 * unless told), and stops after the last; -t
 * gives up after SECONDS (60 unless told). A request for the cursor's place
 * is answered as a terminal of ROWS rows (-s, 25 unless told) would, at its
 * bottom row.
 *
 * Prints "go T" (the clock time it typed the go), "mark T" when the mark was
 * read, "bytes N", and for each key "key S" (seconds to its echo, or "key -"
 * when none came in time). */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define LARGEST_READ 65536
#define KEY 'Q'

static double Clock(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

struct Capture {
    char* bytes;
    size_t count, room;
};

static void Keep(struct Capture* capture, const char* bytes, size_t count) {
    if (capture->count + count > capture->room) {
        size_t room = capture->room ? capture->room : 1 << 20;
        while (room < capture->count + count) room *= 2;
        capture->bytes = realloc(capture->bytes, room);
        if (!capture->bytes) {
            perror("pty_reader");
            exit(1);
        }
        capture->room = room;
    }
    memcpy(capture->bytes + capture->count, bytes, count);
    capture->count += count;
}

/* `needle` ends in `bytes`, which follow the capture's earlier bytes:
 * found across a read's edge too. */
static int EndsIn(const struct Capture* capture, size_t from, const char* needle) {
    size_t length = strlen(needle);
    size_t start = from >= length ? from - length + 1 : 0;
    return memmem(capture->bytes + start, capture->count - start, needle, length) != NULL;
}

static void WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= (size_t)written;
    }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr,
                "usage: %s FD [-g] [-m MARK] [-r RATE] [-c FILE] [-k COUNT] [-i MS] [-w SECONDS] [-t SECONDS] [-s ROWS]\n",
                argv[0]);
        return 2;
    }
    int fd = atoi(argv[1]);
    int go = 0, keys = 0, interval = 50, rows = 25;
    const char *mark = NULL, *file = NULL;
    long rate = 0;
    double limit = 60, keyLimit = 5;
    optind = 2;
    for (int option; (option = getopt(argc, argv, "gm:r:c:k:i:w:t:s:")) != -1;) {
        switch (option) {
        case 'g': go = 1; break;
        case 'm': mark = optarg; break;
        case 'r': rate = atol(optarg); break;
        case 'c': file = optarg; break;
        case 'k': keys = atoi(optarg); break;
        case 'i': interval = atoi(optarg); break;
        case 'w': keyLimit = atof(optarg); break;
        case 't': limit = atof(optarg); break;
        case 's': rows = atoi(optarg); break;
        default: return 2;
        }
    }
    size_t largest = LARGEST_READ;
    if (rate > 0) largest = rate / 100 < 64 ? 64 : rate / 100 > LARGEST_READ ? LARGEST_READ : (size_t)(rate / 100);
    char cursorReport[32];
    int cursorReportLength = snprintf(cursorReport, sizeof cursorReport, "\x1b[%d;1R", rows);
    static char buffer[LARGEST_READ];
    struct Capture capture = {NULL, 0, 0};
    double start = Clock(), deadline = start + limit;
    if (go) {
        WriteAll(fd, "\r", 1);
        printf("go %.6f\n", start);
    }
    int keysTyped = 0, keyPending = 0, markSeen = 0;
    double keyTime = 0, nextKey = keys ? Clock() + interval / 1000.0 : 0;
    for (;;) {
        double now = Clock();
        if (now > deadline) break;
        if (keys && !keyPending && keysTyped < keys && now >= nextKey) {
            WriteAll(fd, (char[]){KEY}, 1);
            keyTime = Clock();
            keyPending = 1;
            ++keysTyped;
        }
        if (keyPending && now - keyTime > keyLimit) {
            printf("key -\n");
            keyPending = 0;
            nextKey = now + interval / 1000.0;
        }
        if (keys && !keyPending && keysTyped == keys) break;
        if (rate > 0) {
            double ahead = (double)capture.count / (double)rate - (now - start);
            if (ahead > 0) {
                struct timespec pause = {(time_t)ahead, (long)((ahead - (double)(time_t)ahead) * 1e9)};
                nanosleep(&pause, NULL);
            }
        }
        double wait = keys ? 0.002 : deadline - now;
        struct pollfd ready = {fd, POLLIN, 0};
        int polled = poll(&ready, 1, (int)(wait * 1000) + 1);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) continue;
        ssize_t count = read(fd, buffer, largest);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        size_t from = capture.count;
        Keep(&capture, buffer, (size_t)count);
        if (EndsIn(&capture, from, "\x1b[6n")) WriteAll(fd, cursorReport, (size_t)cursorReportLength);
        if (keyPending && memchr(buffer, KEY, (size_t)count)) {
            double seen = Clock();
            printf("key %.6f\n", seen - keyTime);
            keyPending = 0;
            nextKey = seen + interval / 1000.0;
        }
        if (mark && !markSeen && EndsIn(&capture, from, mark)) {
            printf("mark %.6f\n", Clock());
            markSeen = 1;
            if (!keys) break;
        }
    }
    printf("bytes %zu\n", capture.count);
    if (file) {
        FILE* out = fopen(file, "ab");
        if (!out || fwrite(capture.bytes, 1, capture.count, out) != capture.count || fclose(out) != 0) {
            perror(file);
            return 1;
        }
    }
    return 0;
}
