/*
 * Keeps a list of worker threads, each with a flag that is set when its body has ended. Starting a
 * worker takes the ended ones off the list and joins them, while the final wait takes the whole
 * list. Both join only after releasing the list's lock. A second lock guards the hook called
 * before each file.
 */
#include "flows/background_run.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "documents/thread_annotations.h"

namespace tessaly {
namespace {

struct worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

mutex g_workers_mutex;
std::vector<worker> g_workers GUARDED_BY(g_workers_mutex);

mutex g_hook_mutex;
std::function<void(const std::string&)> g_hook GUARDED_BY(g_hook_mutex);

}  // namespace

void start_worker(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto guarded = [done](const std::function<void()>& work) {
    try {
      work();
    } catch (...) {
    }
    // Reached after an exception too, so a failed body's thread is also collected by a later
    // start.
    done->store(true);
  };
  std::vector<worker> finished;
  bool started = false;
  {
    const mutex_lock lock(g_workers_mutex);
    // Threads whose body has ended are joined now, so the list stays short.
    for (auto it = g_workers.begin(); it != g_workers.end();) {
      if (it->done->load()) {
        finished.push_back(std::move(*it));
        it = g_workers.erase(it);
      } else {
        ++it;
      }
    }
    try {
      // The thread gets a copy of the body, because the fallback below still needs it when no
      // thread can be created.
      g_workers.push_back(worker{std::thread(guarded, body), done});
      started = true;
    } catch (const std::system_error&) {
      // No thread to be had: the run is not lost, it runs here instead.
    }
  }
  for (worker& w : finished) w.thread.join();
  if (!started) guarded(body);
}

void wait_for_running_flows() {
  std::vector<worker> all;
  {
    const mutex_lock lock(g_workers_mutex);
    all.swap(g_workers);
  }
  for (worker& w : all) w.thread.join();
}

void before_file(const std::string& path) {
  std::function<void(const std::string&)> hook;
  {
    const mutex_lock lock(g_hook_mutex);
    // Copied so that the hook runs unlocked and may block without holding up set_before_file_hook.
    hook = g_hook;
  }
  if (hook) hook(path);
}

void set_before_file_hook(std::function<void(const std::string& path)> hook) {
  const mutex_lock lock(g_hook_mutex);
  g_hook = std::move(hook);
}

}  // namespace tessaly
