#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "documents/temporary_files.h"

namespace tessaly {
namespace {

// A fixed table, so that the signal handler reads it without allocating or
// locking. More writes at once than slots is possible in principle; such a
// file is made all the same, only unknown to the handler.
constexpr int slot_count = 64;
constexpr std::size_t path_capacity = 4096;

enum slot_state : int { free_slot, being_made, known };

struct slot {
  std::atomic<int> state{free_slot};
  char path[path_capacity];
};

slot slots[slot_count];
std::atomic<bool> ending{false};

// Every asynchronous signal whose default action ends the process.
const int handled_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                               SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM};
// The faults of the program itself: a crash also leaves no temporary file.
const int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What each fault signal did before, restored before the fault goes on: the
// default (a core dump where one is made) or a sanitizer's report.
struct sigaction fault_actions_before[std::size(fault_signals)];

int claim_slot() {
  for (int i = 0; i < slot_count; ++i) {
    int expected = free_slot;
    if (slots[i].state.compare_exchange_strong(expected, being_made)) return i;
  }
  return -1;
}

bool any_being_made() {
  for (const slot& s : slots) {
    if (s.state.load() == being_made) return true;
  }
  return false;
}

// Removes the known files once no thread is making one. Only
// async-signal-safe calls: unlink, nanosleep.
void remove_known_files() {
  ending.store(true);
  // Another thread may be making a file right now; it is done in a moment.
  // The thread that runs this handler makes none meanwhile, since signals
  // are blocked while a file is made.
  for (int waited = 0; waited < 200 && any_being_made(); ++waited) {
    const timespec five_milliseconds{0, 5'000'000};
    ::nanosleep(&five_milliseconds, nullptr);
  }
  for (slot& s : slots) {
    if (s.state.load() == known) ::unlink(s.path);
  }
}

void on_signal(int signal_number) {
  remove_known_files();
  // SA_RESETHAND has restored the default action. The signal stays blocked
  // until this handler returns, and then ends the process as it would have.
  ::raise(signal_number);
}

// A fault removes the files, gives the signal back to what handled it
// before, and goes on as without this handler: a fault of the hardware
// happens again when the handler returns, a sent one (abort, kill) is sent
// again and waits, blocked, until then.
void on_fault(int signal_number, siginfo_t* info, void*) {
  remove_known_files();
  for (std::size_t i = 0; i < std::size(fault_signals); ++i) {
    if (fault_signals[i] == signal_number)
      ::sigaction(signal_number, &fault_actions_before[i], nullptr);
  }
  if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
}

// Room for the fault handler when the stack itself overflowed, on the
// thread that installs the handlers (the programs' main thread).
void use_alternate_stack() {
  static char room[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = room;
  alternate.ss_size = sizeof room;
  ::sigaltstack(&alternate, nullptr);
}

}  // namespace

bool make_temporary_file(const std::function<std::string()>& make, int& slot) {
  // The making and the recording of the name happen with every signal
  // blocked on this thread, and with the slot claimed (a handler running on
  // another thread meanwhile waits for it), so that the handler never runs
  // between them.
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  int index = claim_slot();
  slot = -1;
  const bool go_on = !ending.load();
  if (go_on) {
    const std::string path = make();
    if (index >= 0 && !path.empty() && path.size() < path_capacity) {
      std::memcpy(slots[index].path, path.c_str(), path.size() + 1);
      slots[index].state.store(known);
      slot = index;
      index = -1;
    }
  }
  if (index >= 0) slots[index].state.store(free_slot);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return go_on;
}

void forget_temporary_file(int slot) {
  if (slot >= 0 && slot < slot_count) slots[slot].state.store(free_slot);
}

bool settle_temporary_file(int slot, const std::function<bool()>& step) {
  if (slot < 0 || slot >= slot_count) return step();
  // As while a file is made: signals blocked here, and a handler on another
  // thread waits while the slot is being_made.
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  slots[slot].state.store(being_made);
  const bool done = step();
  slots[slot].state.store(done ? free_slot : known);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return done;
}

void remove_temporary_files_on_signals() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  action.sa_flags = SA_RESETHAND;
  ::sigemptyset(&action.sa_mask);
  for (int signal_number : handled_signals) ::sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : handled_signals) {
    // A signal that the starting process ignores (nohup, a pipeline) stays
    // ignored.
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
  use_alternate_stack();
  struct sigaction fault {};
  fault.sa_sigaction = on_fault;
  fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
  ::sigemptyset(&fault.sa_mask);
  for (int signal_number : handled_signals) ::sigaddset(&fault.sa_mask, signal_number);
  for (std::size_t i = 0; i < std::size(fault_signals); ++i) {
    // Called again, the handler stays and so does what came before it.
    struct sigaction current {};
    if (::sigaction(fault_signals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
        current.sa_sigaction == on_fault) {
      continue;
    }
    ::sigaction(fault_signals[i], &fault, &fault_actions_before[i]);
  }
  // Past a file size limit a write fails (and is reported) instead of
  // ending the process in the middle of it.
  ::signal(SIGXFSZ, SIG_IGN);
}

void end_removing_temporary_files(int status) {
  remove_known_files();
  ::_exit(status);
}

}  // namespace tessaly
