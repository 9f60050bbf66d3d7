/*
 * Runs a loop's items on threads started for this call, while the caller delivers results in item
 * order. Workers take item numbers from a shared counter under one mutex and record each item as
 * finished, together with any exception it threw. The caller waits on its own condition variable,
 * calls done for each finished item in order and calls tick between waits. Every way out of the
 * call joins all threads first.
 */
#include "foundation/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvelin {

namespace {
// 0 means no count was set, so WorkerThreads falls back to the core count.
std::atomic<int> gThreads{0};
}  // namespace

int WorkerThreads() {
  const int set = gThreads.load();
  if (set > 0) return set;
  // hardware_concurrency may report 0, so max keeps the result at least 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void SetWorkerThreads(int count) { gThreads.store(std::max(0, count)); }

void ParallelFor(size_t count, const std::function<void(size_t, int)>& work, const std::function<void()>& tick,
                 const std::function<void(size_t)>& done) {
  if (count == 0) return;
  // No more threads than items: 3 items on 8 cores start 3 threads.
  const size_t threads = std::min<size_t>(static_cast<size_t>(WorkerThreads()), count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) {
      work(i, 0);
      if (done) done(i);
      tick();
    }
    return;
  }
  // With 4 threads, item 10 is taken only once delivered reaches 3, so at most 8 items wait
  // finished but undelivered.
  const size_t window = 2 * threads;
  std::mutex m;
  std::condition_variable workerCv, callerCv;
  // Guarded by m.
  size_t next = 0, delivered = 0, running = threads;
  bool stop = false;
  std::vector<char> finished(count, 0);
  std::vector<std::exception_ptr> errors(count);

  auto run = [&](int worker) {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      // Woken by each ++delivered in the caller and by stopAndJoin.
      workerCv.wait(lock, [&] { return stop || next >= count || next < delivered + window; });
      if (stop || next >= count) break;
      const size_t item = next++;
      lock.unlock();
      std::exception_ptr error;
      try {
        work(item, worker);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      errors[item] = error;
      finished[item] = 1;
      if (error) stop = true;  // the items after it will not be taken
      callerCv.notify_one();
    }
    // The last worker to leave wakes the caller, which would otherwise wait for items that no
    // thread will finish.
    if (--running == 0) callerCv.notify_one();
  };

  std::vector<std::thread> pool;
  pool.reserve(threads);
  auto stopAndJoin = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    workerCv.notify_all();
    for (auto& t : pool)
      if (t.joinable()) t.join();
  };
  try {
    for (size_t w = 0; w < threads; ++w) pool.emplace_back(run, static_cast<int>(w));
  } catch (...) {
    // No thread to be had: the ones started stop after their item.
    {
      std::lock_guard<std::mutex> lock(m);
      // Threads that never started will never decrement running, so their count is taken off here.
      running -= threads - pool.size();
    }
    stopAndJoin();
    throw;
  }
  try {
    std::unique_lock<std::mutex> lock(m);
    while (delivered < count) {
      // The 20 ms timeout keeps tick running even while no item finishes.
      callerCv.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished[delivered] || running == 0; });
      while (delivered < count && finished[delivered]) {
        const size_t item = delivered;
        if (errors[item]) {
          const std::exception_ptr error = errors[item];
          // Unlocked before joining, since workers need m to see stop and exit.
          lock.unlock();
          stopAndJoin();
          std::rethrow_exception(error);
        }
        // done runs unlocked so workers keep finishing items meanwhile.
        lock.unlock();
        if (done) done(item);
        lock.lock();
        ++delivered;
        workerCv.notify_all();
      }
      lock.unlock();
      tick();
      lock.lock();
    }
  } catch (...) {
    stopAndJoin();
    throw;
  }
  stopAndJoin();
}

}  // namespace korvelin
