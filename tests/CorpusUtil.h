#pragma once
// Loading a whole corpus folder for tests over real text.
#include <memory>
#include <string>

#include "corpus/Corpus.h"
#include "corpus/CorpusFiles.h"
#include "corpus/Normalizers.h"
#include "foundation/Parallel.h"

namespace korvelin::test {

// Every ".txt" file under folder, loaded; prepared for searching when asked.
inline std::unique_ptr<TCorpus> LoadFolder(const std::string& folder, bool prepare) {
  TStrList files;
  FindCorpusFiles(folder, files, true, ".txt");
  auto corpus = std::make_unique<TCorpus>(files);
  if (prepare) PrepareCorpusLines(*corpus);
  return corpus;
}

// The thread count of the parallel loops, set for one test (4 on any machine
// catches an order that depends on timing; 1 is the one-thread reference).
class TThreads {
 public:
  explicit TThreads(int n) { SetWorkerThreads(n); }
  ~TThreads() { SetWorkerThreads(0); }
  TThreads(const TThreads&) = delete;
  TThreads& operator=(const TThreads&) = delete;
};

}  // namespace korvelin::test
