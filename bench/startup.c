/* Start-up benchmark driver: starts two programs in turn, many times, and for
 * each run measures the time from fork until the program's first top-level
 * window is shown, and the program's peak resident memory. Prints medians
 * and the ratios first / second.
 *
 *   bench_startup [--wayland] RUNS PROGRAM_A PROGRAM_B
 *
 * On X: needs a server without a window manager (the script starts Xvfb), so
 * a map request becomes a MapNotify on the root window at once. With
 * --wayland: shown is the first buffer the program attaches to a surface,
 * read from its WAYLAND_DEBUG=client log (the same cost for both). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *values, int n)
{
    qsort(values, n, sizeof *values, compare);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* Waits until a window that is not override-redirect is mapped; gives up
 * when the program ends first. */
static int wait_for_map(xcb_connection_t *c, pid_t pid, double deadline)
{
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        xcb_generic_event_t *event;
        while ((event = xcb_poll_for_event(c))) {
            const int type = event->response_type & 0x7f;
            int mapped = 0;
            if (type == XCB_MAP_NOTIFY)
                mapped = !((xcb_map_notify_event_t *)event)->override_redirect;
            free(event);
            if (mapped)
                return 1;
        }
        if (xcb_connection_has_error(c))
            return 0;
        siginfo_t ended;
        memset(&ended, 0, sizeof ended);
        if (waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            return 0;
        const double left = deadline - now();
        if (left <= 0)
            return 0;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, left < 0.05 ? (int)(left * 1000) + 1 : 50);
    }
}

static void drain(xcb_connection_t *c)
{
    xcb_generic_event_t *event;
    while ((event = xcb_poll_for_event(c)))
        free(event);
}

/* Ends the run's program; its peak memory in KiB. */
static int finish(const char *program, pid_t pid, int shown, double *peak_kib)
{
    kill(pid, SIGTERM);
    int status;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    *peak_kib = usage.ru_maxrss;
    if (!shown)
        fprintf(stderr, "%s: showed no window (ended, or not within 30 s)\n", program);
    return shown;
}

/* One run: seconds until mapped, peak memory in KiB. */
static int run_once(xcb_connection_t *c, const char *program, double *seconds, double *peak_kib)
{
    drain(c);
    const double start = now();
    const pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        execl(program, program, (char *)NULL);
        _exit(127);
    }
    const int shown = wait_for_map(c, pid, start + 30);
    *seconds = now() - start;
    return finish(program, pid, shown, peak_kib);
}

/* Waits until the program's protocol log (FD) shows a buffer attached to a
 * surface, in libwayland's spelling of any version (wl_surface@5 or #5). */
static int wait_for_buffer(int fd, double deadline)
{
    char line[4096];
    size_t used = 0;
    for (;;) {
        const double left = deadline - now();
        if (left <= 0)
            return 0;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, (int)(left * 1000) + 1) <= 0)
            continue;
        const ssize_t got = read(fd, line + used, sizeof line - 1 - used);
        if (got <= 0)
            return 0;
        used += (size_t)got;
        line[used] = 0;
        if (strstr(line, ".attach(wl_buffer"))
            return 1;
        /* Keep the unfinished last line only. */
        char *end = strrchr(line, '\n');
        if (end) {
            used = strlen(end + 1);
            memmove(line, end + 1, used + 1);
        } else if (used == sizeof line - 1) {
            used = 0;
        }
    }
}

static int run_once_wayland(const char *program, double *seconds, double *peak_kib)
{
    int log[2];
    if (pipe2(log, O_CLOEXEC) != 0)
        return 0;
    const double start = now();
    const pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        dup2(log[1], STDERR_FILENO);
        setenv("WAYLAND_DEBUG", "client", 1);
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        execl(program, program, (char *)NULL);
        _exit(127);
    }
    close(log[1]);
    const int shown = wait_for_buffer(log[0], start + 30);
    *seconds = now() - start;
    close(log[0]);
    return finish(program, pid, shown, peak_kib);
}

static xcb_connection_t *x_connection;

static int run(const char *program, double *seconds, double *peak_kib)
{
    return x_connection ? run_once(x_connection, program, seconds, peak_kib)
                        : run_once_wayland(program, seconds, peak_kib);
}

int main(int argc, char **argv)
{
    const int wayland = argc > 1 && strcmp(argv[1], "--wayland") == 0;
    argv += wayland;
    argc -= wayland;
    if (argc != 4) {
        fprintf(stderr, "usage: bench_startup [--wayland] RUNS PROGRAM_A PROGRAM_B\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    if (runs < 1)
        return 2;
    if (!wayland) {
        x_connection = xcb_connect(NULL, NULL);
        if (xcb_connection_has_error(x_connection)) {
            fprintf(stderr, "cannot reach the X server\n");
            return 1;
        }
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_connection);
    }

    double *time[2], *memory[2];
    for (int p = 0; p < 2; ++p) {
        time[p] = calloc(runs, sizeof(double));
        memory[p] = calloc(runs, sizeof(double));
    }
    /* One warm-up each fills the page cache for both alike. */
    double ignored_t, ignored_m;
    for (int p = 0; p < 2; ++p)
        if (!run(argv[2 + p], &ignored_t, &ignored_m))
            return 1;
    for (int i = 0; i < runs; ++i) {
        /* Alternate which program goes first, so drift hits both alike. */
        for (int k = 0; k < 2; ++k) {
            const int p = (i + k) % 2;
            if (!run(argv[2 + p], &time[p][i], &memory[p][i]))
                return 1;
        }
    }
    double t[2], m[2];
    for (int p = 0; p < 2; ++p) {
        t[p] = median(time[p], runs);
        m[p] = median(memory[p], runs);
        printf("%-48s start to window %7.1f ms   peak memory %8.0f KiB   (median of %d)\n",
               argv[2 + p], t[p] * 1000, m[p], runs);
    }
    printf("ratio time   %.2f\n", t[0] / t[1]);
    printf("ratio memory %.2f\n", m[0] / m[1]);
    if (x_connection)
        xcb_disconnect(x_connection);
    return 0;
}
