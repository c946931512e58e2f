/* Start-up benchmark driver: starts two programs in turn, many times, and for
 * each run measures the time from fork until the program's first top-level
 * window is mapped on the X server, and the program's peak resident memory.
 * Prints medians and the ratios first / second.
 *
 *   bench_startup RUNS PROGRAM_A PROGRAM_B
 *
 * Needs an X server without a window manager (the script starts Xvfb), so a
 * map request becomes a MapNotify on the root window at once. */
#define _GNU_SOURCE
#include <errno.h>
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

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s RUNS PROGRAM_A PROGRAM_B\n", argv[0]);
        return 2;
    }
    const int runs = atoi(argv[1]);
    if (runs < 1)
        return 2;
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "cannot reach the X server\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    double *time[2], *memory[2];
    for (int p = 0; p < 2; ++p) {
        time[p] = calloc(runs, sizeof(double));
        memory[p] = calloc(runs, sizeof(double));
    }
    /* One warm-up each fills the page cache for both alike. */
    double ignored_t, ignored_m;
    for (int p = 0; p < 2; ++p)
        if (!run_once(c, argv[2 + p], &ignored_t, &ignored_m))
            return 1;
    for (int i = 0; i < runs; ++i) {
        /* Alternate which program goes first, so drift hits both alike. */
        for (int k = 0; k < 2; ++k) {
            const int p = (i + k) % 2;
            if (!run_once(c, argv[2 + p], &time[p][i], &memory[p][i]))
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
    xcb_disconnect(c);
    return 0;
}
