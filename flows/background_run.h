// The worker threads of the file flows. Each run of a status window is one
// std::thread; every thread is kept here until wait_for_running_flows joins
// it, so none is left running or unjoined when the program ends.
// start_worker, wait_for_running_flows: UI thread. before_file: the worker.
#pragma once

#include <functional>
#include <string>

namespace tessaly {

// Starts `body` on a new worker thread. An exception escaping `body` ends
// the thread quietly instead of ending the program. When no thread can be
// created, `body` runs on the calling thread before this returns; its
// display changes still arrive through the event loop.
void start_worker(std::function<void()> body);

// Waits for every running worker to finish (called at exit so that no
// output is cut off). UI thread.
void wait_for_running_flows();

// Called by a worker before it takes each chosen file.
void before_file(const std::string& path);

// For tests only: `hook` runs on the worker before each file (nothing by
// default), so that a test can hold a run in the middle of its work.
void set_before_file_hook(std::function<void(const std::string& path)> hook);

}  // namespace tessaly
