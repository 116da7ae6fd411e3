/* Starts a command and prints the milliseconds from its exec to the moment
 * that the X server maps a top-level window of the given size, then the
 * milliseconds of processor time that the command had used by then (all its
 * threads, from Linux's /proc/PID/task/TID/schedstat; -1 where that is not
 * available). On a machine shared with other work the wall time varies with
 * the load, the processor time far less. Used by startup_bench.sh; compiled
 * by it with the system's C compiler. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Processor time of every thread of `pid`, in milliseconds; -1 if unknown. */
static double cpu_ms(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* tasks = opendir(path);
  if (tasks == NULL) return -1;
  double total = 0;
  struct dirent* task;
  while ((task = readdir(tasks)) != NULL) {
    if (task->d_name[0] == '.') continue;
    char stat_path[320];
    snprintf(stat_path, sizeof stat_path, "/proc/%d/task/%s/schedstat", (int)pid, task->d_name);
    FILE* f = fopen(stat_path, "r");
    unsigned long long ns = 0;
    if (f != NULL && fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
    if (f != NULL) fclose(f);
  }
  closedir(tasks);
  return total;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: map_watch WIDTH HEIGHT command [args...]\n");
    return 2;
  }
  const int width = atoi(argv[1]), height = atoi(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "map_watch: no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  /* Without a window manager every top-level window is a child of the root,
   * so its MapNotify reaches a client that watches the root's children. */
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  double mapped = -1;
  while (mapped < 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
        attributes.width == width && attributes.height == height) {
      mapped = now_ms() - start;
    }
  }
  /* Stopped at once, so that work it does after the map is not counted. */
  kill(child, SIGSTOP);
  printf("%.1f %.1f\n", mapped, cpu_ms(child));
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  return 0;
}
