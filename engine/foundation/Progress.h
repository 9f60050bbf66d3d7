#pragma once
// The progress hook of long loops. Loops hold a TProgress and call Step() once
// per file, line, hit or row; the hook itself is reached only every few
// thousand steps (and at every file), so a loop over a hundred million tokens
// pays one decrement and one branch per step. The window implements the hook
// by processing its events and moving the busy indicator, the CLI by drawing
// a bar on the terminal, tests by passing nothing.
//
// A hook can ask the running operation to stop: RequestCancel (called, for
// example, from an event the hook processed in Tick) makes the next reporting
// point raise ECancelled. Operations keep nothing half-built when it passes
// through them.
#include <cstdint>
#include <string_view>

namespace korvelin {

// The quiet end of an operation whose progress hook asked it to stop. It is
// not an error, and deliberately not a std::exception, so that code which
// turns errors into other errors lets it pass unchanged; front ends end the
// command without a message and without a log entry.
class ECancelled {
 public:
  const char* what() const noexcept { return "Cancelled."; }
};

class TProgressHook {
 public:
  virtual ~TProgressHook() = default;
  // A long operation starts; total is the number of steps when known, else 0.
  virtual void Begin(std::string_view /*task*/, int64_t /*total*/) {}
  // Called now and then while it runs; done counts the steps so far.
  virtual void Tick(int64_t done) = 0;
  // The operation has ended (normally, by an error or by cancellation).
  virtual void End() {}

  // Asks the running operation to stop at its next reporting point. The
  // request stays until ResetCancel, so every loop of the same command stops
  // too; a front end resets it when the next command starts.
  void RequestCancel() { cancel_ = true; }
  void ResetCancel() { cancel_ = false; }
  bool CancelRequested() const { return cancel_; }

 private:
  bool cancel_ = false;
};

class TProgress {
 public:
  static constexpr uint32_t kInterval = 4096;

  TProgress(TProgressHook* hook, std::string_view task, int64_t total) : hook_(hook) {
    if (hook_) {
      hook_->Begin(task, total);
      if (hook_->CancelRequested()) {
        hook_->End();
        throw ECancelled();
      }
    }
  }
  ~TProgress() {
    if (hook_) hook_->End();
  }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // One unit of work done.
  void Step() {
    ++done_;
    if (hook_ && --countdown_ == 0) Report();
  }
  // Several units at once (for example the lines of a file).
  void Advance(int64_t n) {
    done_ += n;
    if (hook_) Report();
  }
  // Reach the hook now, for example at a file boundary. Raises ECancelled
  // when the hook has asked the operation to stop.
  void Report() {
    countdown_ = kInterval;
    if (!hook_) return;
    hook_->Tick(done_);
    if (hook_->CancelRequested()) throw ECancelled();
  }
  int64_t Done() const { return done_; }

 private:
  TProgressHook* hook_;
  int64_t done_ = 0;
  uint32_t countdown_ = kInterval;
};

}  // namespace korvelin
