// A pipeline of programs kept running between requests in null-flush mode: each request is written to the
// first program followed by a NUL, and its answer is what the last program writes up to the NUL it flushes
// after it. Loading a translation pair's data costs each stage far more than translating a sentence, so
// the stages load it once and then wait, blocked on their input, at no processor cost.
#pragma once

#include <sys/types.h>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// How long a request may take to answer beyond its cancellation, for stages that may not be sound: the
// processor time the stages have spent since they started (what loading their data costs, whatever else
// the machine runs), and a time on the clock for stages that wait on something instead of working. That
// clock counts only the time in which the stages could have answered: not the time they wait, ready to
// run, for a processor that other work holds, nor the time the thread that asks is kept from looking at
// them (its own processor held, the process stopped). A busy machine slows a stage down but never makes
// it fail; a stage that waits on something else (input beyond the request's, a lock, a stop signal) fails
// in that time.
struct AnswerBound {
    std::chrono::nanoseconds processorTime;
    std::chrono::nanoseconds clockTime;
};

class NullFlushPipeline {
  public:
    // Starts the stages, each an argument vector (no shell reads them; a program without a slash is looked
    // up in $PATH), the output of each the input of the next, all in one new process group, their standard
    // error discarded; no other descriptor of this process reaches them. `environment` sets variables over
    // the inherited ones. None when a stage cannot be started (those already started are killed); `failure`
    // then learns why.
    static std::unique_ptr<NullFlushPipeline> start(const std::vector<std::vector<std::string>>& stages,
                                                    const std::vector<std::string>& environment,
                                                    std::string* failure = nullptr);
    // Kills the whole group and reaps every stage.
    ~NullFlushPipeline();
    NullFlushPipeline(const NullFlushPipeline&) = delete;
    NullFlushPipeline& operator=(const NullFlushPipeline&) = delete;

    // The process group: the first stage's process id.
    pid_t group() const { return pids_.front(); }
    // The processes of the stages, first to last.
    const std::vector<pid_t>& processes() const { return pids_; }

    // The answer to `input` (NUL bytes in it are dropped, as they end a request). None when `cancelled`
    // was set before the answer came (checked every few milliseconds), when a stage ended, the answer
    // outgrew `maxAnswer` or did not come within `bound`; the group is then killed and the pipeline is
    // broken: it answers nothing more.
    std::optional<std::string> request(const std::string& input, const std::atomic<bool>& cancelled,
                                       std::size_t maxAnswer,
                                       std::optional<AnswerBound> bound = std::nullopt);
    bool isBroken() const { return broken_; }
    // Whether the pipeline can no longer answer: broken, or one of its stages has ended (killed, crashed)
    // since the last request.
    bool hasEndedStage() const;
    // The processor time the stages have spent since they started, the ended ones left out.
    std::chrono::nanoseconds processorTime() const;
    // Why the last request gave none ("a stage ended before it answered", "cancelled").
    const std::string& failure() const { return failure_; }

  private:
    NullFlushPipeline() = default;
    void kill();

    std::vector<pid_t> pids_;
    int writeEnd_ = -1;
    int readEnd_ = -1;
    bool broken_ = false;
    bool reaped_ = false;
    std::string failure_;
};

}  // namespace corvane
