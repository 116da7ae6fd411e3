// A fault-injecting layer under a test's child program (LD_PRELOAD): it
// makes chosen calls of the C library fail with a chosen error, so that a
// test can show that every write step of the program may fail and nothing
// is lost. Test code only; Linux.
//
// TESSALY_FAULTS holds rules separated by ";", each "CALL:WHICH:ERROR" or
// "CALL:WHICH:ERROR:PATH":
//   CALL   open, openat, fopen, read, write, fsync, fchmod, fchown, close,
//          rename, renameat2, link, unlink, mkostemp, stat
//   WHICH  "*" for every such call, or N for the N-th one (from 1)
//   ERROR  an errno name: EIO, ENOSPC, EINTR, EEXIST, EACCES, EPERM, EINVAL,
//          ENOENT, EXDEV
//   PATH   only calls whose (first) path begins with it count
// A call that fails does nothing but set errno.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { max_rules = 16 };

struct rule {
  char call[16];
  long which;  // 0: every call
  int error;
  char path[256];
  long seen;
};

static struct rule rules[max_rules];
static int rule_count = -1;

static int error_named(const char* name) {
  static const struct {
    const char* name;
    int value;
  } names[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EINTR", EINTR}, {"EEXIST", EEXIST},
               {"EACCES", EACCES}, {"EPERM", EPERM},   {"EINVAL", EINVAL}, {"ENOENT", ENOENT},
               {"EXDEV", EXDEV}};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    if (strcmp(names[i].name, name) == 0) return names[i].value;
  }
  return EIO;
}

static void read_rules(void) {
  rule_count = 0;
  const char* text = getenv("TESSALY_FAULTS");
  if (text == NULL) return;
  char copy[2048];
  snprintf(copy, sizeof copy, "%s", text);
  char* save = NULL;
  for (char* item = strtok_r(copy, ";", &save); item && rule_count < max_rules;
       item = strtok_r(NULL, ";", &save)) {
    struct rule* r = &rules[rule_count];
    memset(r, 0, sizeof *r);
    char* fields[4] = {0};
    int n = 0;
    for (char* p = item; p && n < 4; ++n) {
      fields[n] = p;
      p = strchr(p, ':');
      if (p) *p++ = '\0';
    }
    if (n < 3) continue;
    snprintf(r->call, sizeof r->call, "%s", fields[0]);
    r->which = strcmp(fields[1], "*") == 0 ? 0 : strtol(fields[1], NULL, 10);
    r->error = error_named(fields[2]);
    if (n == 4) snprintf(r->path, sizeof r->path, "%s", fields[3]);
    ++rule_count;
  }
}

// True when this call of `call` on `path` (may be NULL) is to fail; errno
// is then set.
static int fails(const char* call, const char* path) {
  if (rule_count < 0) read_rules();
  for (int i = 0; i < rule_count; ++i) {
    struct rule* r = &rules[i];
    if (strcmp(r->call, call) != 0) continue;
    if (r->path[0] != '\0' && (path == NULL || strncmp(path, r->path, strlen(r->path)) != 0)) {
      continue;
    }
    ++r->seen;
    if (r->which == 0 || r->which == r->seen) {
      errno = r->error;
      return 1;
    }
  }
  return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (fails("open", path)) return -1;
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (fails("open", path)) return -1;
  return NEXT(open64)(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (fails("openat", path)) return -1;
  return NEXT(openat)(folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
  if (fails("fopen", path)) return NULL;
  return NEXT(fopen)(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  if (fails("fopen", path)) return NULL;
  return NEXT(fopen64)(path, how);
}

ssize_t read(int fd, void* data, size_t size) {
  if (fails("read", NULL)) return -1;
  return NEXT(read)(fd, data, size);
}

ssize_t write(int fd, const void* data, size_t size) {
  if (fails("write", NULL)) return -1;
  return NEXT(write)(fd, data, size);
}

int fsync(int fd) {
  if (fails("fsync", NULL)) return -1;
  return NEXT(fsync)(fd);
}

int fchmod(int fd, mode_t mode) {
  if (fails("fchmod", NULL)) return -1;
  return NEXT(fchmod)(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (fails("fchown", NULL)) return -1;
  return NEXT(fchown)(fd, owner, group);
}

int close(int fd) {
  if (fails("close", NULL)) {
    // As Linux does: the descriptor is released all the same.
    int error = errno;
    NEXT(close)(fd);
    errno = error;
    return -1;
  }
  return NEXT(close)(fd);
}

int rename(const char* from, const char* to) {
  if (fails("rename", from)) return -1;
  return NEXT(rename)(from, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to,
              unsigned int flags) {
  if (fails("renameat2", from)) return -1;
  return NEXT(renameat2)(from_folder, from, to_folder, to, flags);
}

int link(const char* from, const char* to) {
  if (fails("link", from)) return -1;
  return NEXT(link)(from, to);
}

int unlink(const char* path) {
  if (fails("unlink", path)) return -1;
  return NEXT(unlink)(path);
}

int mkostemp(char* pattern, int flags) {
  if (fails("mkostemp", pattern)) return -1;
  return NEXT(mkostemp)(pattern, flags);
}

int mkostemp64(char* pattern, int flags) {
  if (fails("mkostemp", pattern)) return -1;
  return NEXT(mkostemp64)(pattern, flags);
}

int stat(const char* path, struct stat* st) {
  if (fails("stat", path)) return -1;
  return NEXT(stat)(path, st);
}
