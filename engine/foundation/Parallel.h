#pragma once
// Work spread over the cores: a loop over items (files, blocks of lines) run
// by several threads while the calling thread takes the results in item
// order and reports progress, so a front end's progress hook (which may ask
// the work to stop) is only ever called from the thread that started it.
//
// It is a plain parallel loop: the threads are std::threads started for the
// call and joined before it returns, items are handed out in order from one
// counter. There is no pool kept between calls and no work stealing; the
// items are coarse (a file, a block of lines), so starting a few threads
// costs nothing next to them.
#include <cstddef>
#include <functional>

namespace korvelin {

// The threads the parallel loops use: all cores unless a count was set
// (1 runs the work on the calling thread alone, as tests compare).
int WorkerThreads();
void SetWorkerThreads(int count);  // 0: all cores

// Calls work(item, worker) for every item in 0..count-1, items handed out in
// order, worker the 0-based number of the thread (less than WorkerThreads()).
// On the calling thread, done(item) is called for every item in item order
// as soon as it and every item before it are through, and tick() every few
// milliseconds and after each done. An item is started only while it is
// fewer than 2 x threads items ahead of the last one done, so the results a
// work leaves for its done stay few, however far the caller falls behind.
//
// An exception from work(item) is raised when item's turn comes, after the
// done of every item before it: the error of the lowest failing item, with
// the state one thread would have left. An exception from done or tick (a
// cancel, an error) likewise ends the loop: no further item is started, the
// threads are joined, and the exception goes on. With one thread everything
// runs on the calling thread: work(i), done(i), tick() for i in order.
void ParallelFor(size_t count, const std::function<void(size_t item, int worker)>& work,
                 const std::function<void()>& tick, const std::function<void(size_t item)>& done = {});

}  // namespace korvelin
