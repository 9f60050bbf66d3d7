/*
 * Runs a loop of count items on a pool of threads that claim item numbers from a shared atomic
 * counter, while the calling thread waits on a condition variable and calls tick about every 20
 * milliseconds until every worker has left its loop. A stop flag, set by a throwing tick or a
 * failed thread start, keeps workers from claiming more items. Errors from work are kept per item
 * and raised only after all threads are joined.
 */
#include "corpus/Parallel.h"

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
std::atomic<int> gThreads{0};
}  // namespace

int WorkerThreads() {
  const int set = gThreads.load();
  if (set > 0) return set;
  // hardware_concurrency may report 0 when it cannot tell, so at least one thread runs.
  return std::max(1u, std::thread::hardware_concurrency());
}

void SetWorkerThreads(int count) { gThreads.store(std::max(0, count)); }

void ParallelFor(size_t count, const std::function<void(size_t, int)>& work, const std::function<void()>& tick) {
  if (count == 0) return;
  // No more threads than items: 3 items on 8 cores start only 3 threads, numbered 0 to 2.
  const int threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(WorkerThreads()), count));
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::exception_ptr> errors(count);
  std::mutex m;
  std::condition_variable cv;
  int running = threads;
  auto run = [&](int worker) {
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) break;
      const size_t item = next.fetch_add(1);
      if (item >= count) break;
      try {
        work(item, worker);
      } catch (...) {
        errors[item] = std::current_exception();
      }
    }
    std::lock_guard<std::mutex> lock(m);
    if (--running == 0) cv.notify_all();
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads));
  try {
    for (int w = 0; w < threads; ++w) pool.emplace_back(run, w);
  } catch (...) {
    // No thread to be had: the ones started stop after their item.
    stop.store(true);
    {
      std::lock_guard<std::mutex> lock(m);
      running -= threads - static_cast<int>(pool.size());
    }
    for (auto& t : pool) t.join();
    throw;
  }
  std::exception_ptr cancelled;
  {
    std::unique_lock<std::mutex> lock(m);
    while (running > 0) {
      cv.wait_for(lock, std::chrono::milliseconds(20));
      // After a cancel tick is not called again; the loop only waits for the workers to finish the
      // items they hold.
      if (cancelled) continue;
      lock.unlock();
      try {
        tick();
      } catch (...) {
        cancelled = std::current_exception();
        stop.store(true);
      }
      lock.lock();
    }
  }
  for (auto& t : pool) t.join();
  if (cancelled) std::rethrow_exception(cancelled);
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace korvelin
