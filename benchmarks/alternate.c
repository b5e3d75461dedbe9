/* Times two programs in turn, A B A B ..., each started directly (no shell) in the current folder
 * with its standard input read from a file and its standard output thrown away, and prints the
 * median wall time of each and the median of the pairs' ratios A / B, which holds when the
 * machine's speed drifts between the two. Usage: alternate PAIRS INPUT A B */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Wall seconds of one run of program, or -1 when it cannot be run or fails. */
static double run(char* program, const char* input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {program, NULL};
    const double started = now();
    pid_t pid;
    int status = 0;
    const int spawned = posix_spawn(&pid, program, &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return now() - started;
}

static int by_value(const void* a, const void* b) {
    const double* x = a;
    const double* y = b;
    return (*x > *y) - (*x < *y);
}

static double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, by_value);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
    const int pairs = argc == 5 ? atoi(argv[1]) : 0;
    if (pairs < 1) {
        fprintf(stderr, "usage: alternate PAIRS INPUT A B\n");
        return 2;
    }
    double* a = malloc(sizeof(double) * (size_t)pairs);
    double* b = malloc(sizeof(double) * (size_t)pairs);
    double* ratio = malloc(sizeof(double) * (size_t)pairs);
    if (a == NULL || b == NULL || ratio == NULL) {
        return 1;
    }
    /* A tenth of the pairs first, not counted, so that both programs are in memory. */
    for (int pair = -pairs / 10; pair < pairs; ++pair) {
        const double time_a = run(argv[3], argv[2]);
        const double time_b = run(argv[4], argv[2]);
        if (time_a < 0 || time_b < 0) {
            fprintf(stderr, "alternate: a run failed\n");
            return 1;
        }
        if (pair >= 0) {
            a[pair] = time_a;
            b[pair] = time_b;
            ratio[pair] = time_a / time_b;
        }
    }
    printf("%.6f %.6f %.4f\n", median(a, pairs), median(b, pairs), median(ratio, pairs));
    return 0;
}
