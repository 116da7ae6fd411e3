// Which mutex guards which data, written into the code so that clang's
// thread-safety analysis (-Wthread-safety, on in the clang builds) checks
// every access; under GCC the attributes are empty and the names are
// documentation.
//
// GUARDED_BY(m) on data: read and written only while `m` is held. The data
// must be guarded by a `tessaly::mutex`, held for a scope by a
// `tessaly::mutex_lock`: std::mutex and std::lock_guard carry no attributes
// in libstdc++, so the analysis could not see them lock. Any thread may use
// both.
#pragma once

#include <mutex>

#if defined(__clang__)
#define TESSALY_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define TESSALY_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) TESSALY_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY TESSALY_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) TESSALY_THREAD_ATTRIBUTE(guarded_by(x))
#define ACQUIRE(...) TESSALY_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TESSALY_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace tessaly {

// A std::mutex that the analysis knows. It is also a Lockable, so that a
// std::condition_variable_any can wait on it while a mutex_lock holds it.
class CAPABILITY("mutex") mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds `m` from its construction to the end of its scope.
class SCOPED_CAPABILITY mutex_lock {
 public:
  explicit mutex_lock(mutex& m) ACQUIRE(m) : mutex_(m) { mutex_.lock(); }
  ~mutex_lock() RELEASE() { mutex_.unlock(); }
  mutex_lock(const mutex_lock&) = delete;
  mutex_lock& operator=(const mutex_lock&) = delete;

 private:
  mutex& mutex_;
};

}  // namespace tessaly
