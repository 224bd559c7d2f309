// User defaults kept in one JSON file with typed values, written atomically soon after each change.
#pragma once

#include <filesystem>
#include <map>
#include <optional>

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
// Use from the main loop's thread only.
class FileUserDefaults : public UserDefaults {
  public:
    // The change debounce.
    static constexpr double kWriteDelay = 0.5;

    FileUserDefaults(MainLoop& loop, std::filesystem::path file);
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

    const std::filesystem::path& file() const { return file_; }

  private:
    void load();
    void changed();
    bool write();

    MainLoop& loop_;
    std::filesystem::path file_;
    DefaultsValue::Dictionary values_;
    bool dirty_ = false;
    // Set while a damaged file could not be moved aside: every write tries the move again and is
    // refused while it fails, so the user's settings are never written over.
    std::optional<Date> damagedFileFoundAt_;
    WorkItemPtr pendingWrite_;
};

}  // namespace corvane
