// User defaults kept in one JSON file with typed values, written atomically soon after each change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "platform/main_loop.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace corvane {

// The file is one JSON object; each key maps to {"type": T, "value": V} so a value reads back as the
// kind it was stored as (an integral double stays a double):
//   "bool"       true / false
//   "integer"    a whole number (64-bit)
//   "double"     a number; "nan", "inf" and "-inf" as those strings
//   "string"     a string
//   "data"       standard Base64 text
//   "date"       seconds since 1970-01-01 UTC, with fraction
//   "array"      a JSON array of typed entries
//   "dictionary" a JSON object of typed entries
//
// A change is written 0.5 s after the last one in a burst, and at once by synchronize() and on
// destruction, atomically (mode 0600; through a symbolic link to its target; a missing folder is created
// private). A file that exists but cannot be read or decoded as a whole is moved aside and logged when
// the store opens, and the store starts empty. A key whose entry cannot be decoded is dropped (and
// logged) while the others load; that file is moved aside too and the loaded keys written back. While a
// damaged file cannot be moved, nothing is written over it: each write tries the move again.
//
// Other applications' domains are read, each time they are asked for, from "domains/<domain>.json"
// beside the defaults file (in the same format). A missing or unreadable domain file, or a domain name
// that is not a plain file name, gives an absent value.
//
// The file grows with what is stored (recognised image texts are never removed), and a counter changes at
// every menu opening: a change costs the main thread only the note of which key changed. The writer (the
// writer queue, or the calling thread without one) keeps each key's JSON text, encodes only the keys
// that changed since its last write, and writes the document a slice at a time, so a write encodes only
// what changed and puts no copy of a big file together. A write queued behind a newer one is left out.
// synchronize() and destruction write through the queue and wait for it.
//
// Use from the main loop's thread only.
class FileUserDefaults : public UserDefaults {
  public:
    // The change debounce.
    static constexpr double kWriteDelay = 0.5;

    // `writer`, when given, must outlive the store.
    FileUserDefaults(MainLoop& loop, std::filesystem::path file, SerialQueue* writer = nullptr);
    ~FileUserDefaults() override;  // writes pending changes
    FileUserDefaults(const FileUserDefaults&) = delete;
    FileUserDefaults& operator=(const FileUserDefaults&) = delete;

    // configFolder()/"defaults.json".
    static std::filesystem::path defaultFile(const Paths& paths);

    std::optional<DefaultsValue> object(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    std::optional<DefaultsValue> objectInDomain(const std::string& domain,
                                                const std::string& key) const override;
    // Writes now when there are unsaved changes or no file exists yet, so storage always ends up
    // reflecting the store after a synchronize that succeeded.
    void synchronize() override;
    // Encodes every key not encoded yet (on the writer queue when there is one), so that the next write
    // finds them ready: a file of megabytes takes a while to encode the first time, better spent while
    // the application waits.
    void encodeAhead();

    const std::filesystem::path& file() const { return file_; }

  private:
    // Each key's member text in the file, in key order.
    using Members = std::pmr::map<std::pmr::string, std::pmr::string, std::less<>>;
    // What the main thread hands the writer, and what the writer keeps between writes.
    struct WriteSlot {
        std::mutex mutex;
        // Guarded by `mutex`: the keys changed since the writer last took them (no value: removed), the
        // newest write asked for, and whether the last write failed.
        std::map<std::string, std::optional<DefaultsValue>, std::less<>> changes;
        std::uint64_t newestWrite = 0;
        bool failed = false;
        // The writer's own, used by one write at a time. The members live in a pool of their own: the
        // first encoding of a file of a million keys runs on the writer thread, whose heap would otherwise
        // grow a page at a time.
        std::pmr::unsynchronized_pool_resource memory;
        Members members{&memory};
    };

    void load();
    void changed();
    void noteChange(const std::string& key, std::optional<DefaultsValue> value);
    // Writes the store: on the writer queue when there is one (waiting for it when `now` is true), else
    // here. False when a write that ran failed.
    bool write(bool now = false);
    // Encodes the keys that changed into the writer's members; false (logged) when one cannot be encoded.
    static bool takeChanges(WriteSlot& slot);
    static void writeOnWriter(WriteSlot& slot, const std::filesystem::path& file, std::uint64_t generation);
    bool lastQueuedWriteFailed();
    MainLoop& loop_;
    std::filesystem::path file_;
    SerialQueue* writer_;
    std::shared_ptr<WriteSlot> slot_ = std::make_shared<WriteSlot>();
    DefaultsValue::Dictionary values_;
    bool dirty_ = false;
    // Set while a damaged file could not be moved aside: every write tries the move again and is
    // refused while it fails, so the user's settings are never written over.
    std::optional<Date> damagedFileFoundAt_;
    WorkItemPtr pendingWrite_;
};

}  // namespace corvane
