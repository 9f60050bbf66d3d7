#pragma once
// Work spread over the cores: a loop over items (files, blocks of lines)
// run by several threads while the calling thread reports progress, so a
// front end's progress hook (which may ask the work to stop) is only ever
// called from the thread that started the work.
#include <cstddef>
#include <functional>

namespace korvelin {

// The threads the parallel loops use: all cores unless a count was set
// (1 runs the work on one thread, as tests compare).
int WorkerThreads();
void SetWorkerThreads(int count);  // 0: all cores

// Calls work(item, worker) for every item in 0..count-1, items handed out
// in order, worker the 0-based number of the thread (less than
// WorkerThreads()). Meanwhile the calling thread calls tick() every few
// milliseconds; when tick throws (a cancel), no further items are started,
// the threads are joined and the exception goes on. An exception from work
// is kept for its item, the other items go on; afterwards the one of the
// lowest item is raised. Returns when every item is done.
void ParallelFor(size_t count, const std::function<void(size_t item, int worker)>& work,
                 const std::function<void()>& tick);

}  // namespace korvelin
