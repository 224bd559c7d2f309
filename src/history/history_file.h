// "clipboard-history.json": the stored form of the clip history and its reading and writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "base/files.h"
#include "base/json.h"
#include "base/shared_bytes.h"
#include "base/shared_text.h"
#include "base/uuid.h"

namespace corvane {

// Where one version of the history file holds a picture's text: the bytes between the quotes of its
// "imagePNGData", as written ("/" escaped); or a long text's. With the checksum (Checksum64) of those
// bytes: a copy from there is checked against it, whatever the file's stamp says.
struct HistoryFileSpan {
    FileStamp file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t checksum = 0;
};

// A picture of the history as the file holds it: its PNG, and where the last file written (or the file
// read at launch) holds its text, if it does. Only the write queue reads and sets the place.
struct HistoryFileImage {
    SharedBytes png;
    std::optional<HistoryFileSpan> inFile;
};

// The same for a long text: where the last file written (or read at launch) holds it escaped, so that a
// write copies it from there rather than escape it again.
struct HistoryFileText {
    SharedText text;
    std::optional<HistoryFileSpan> inFile;
};

// From this size on a clip's text is copied from the file being replaced rather than escaped again; a
// shorter one costs less to escape than to read back.
inline constexpr std::size_t kHistoryPlacedTextBytes = 64 * 1024;

struct PersistedRecentClipboardEntry {
    Uuid id;
    // Shared with the clip it was made from, as the image: taking a record copies neither.
    SharedText text;
    std::optional<SharedBytes> imagePNGData;
    std::vector<std::string> autoTags;
    std::optional<std::string> sourceAppName;
    std::optional<std::string> sourceAppBundleIdentifier;
    Date copiedAt;
    bool pinned = false;
    std::optional<Date> pinnedUntil;
    std::int64_t usageCount = 0;
    // "imageUnchecked": written only when set (RecentClipboardEntry::imageUnchecked); a file written
    // before it existed simply lacks it.
    bool imageUnchecked = false;
    // A record read from the file: where the file holds the image's text, when it is exactly what
    // writing the image gives, so that a write can copy it from there rather than encode the picture
    // again. Never part of the record's JSON.
    std::optional<HistoryFileSpan> imageInFile;
    // The same for a text of kHistoryPlacedTextBytes or more, when the file holds it escaped exactly as
    // writing it gives.
    std::optional<HistoryFileSpan> textInFile;

    JsonValue toJson() const;
    static PersistedRecentClipboardEntry fromJson(const JsonObjectReader& reader);
};

struct ClipboardHistoryStoreData {
    std::vector<PersistedRecentClipboardEntry> entries;
    JsonValue toJson() const;
};

std::string encodeHistory(const ClipboardHistoryStoreData& data);

// One piece of the file's text: bytes written as they are, a clip's text written as the inside of a JSON
// string, or a picture's Base64 text. A text is escaped a bounded slice at a time while the piece is
// written, so writing a long text costs no second copy of it. A picture's text is encoded a slice at a
// time, or, by writeHistoryFile, copied from the file being replaced when that file holds it (it is
// ours, written by this process or read at launch and checked then): no encoded copy of a picture is
// ever kept. A long text (HistoryFileText) is copied from there the same way.
class HistoryFilePiece {
  public:
    HistoryFilePiece(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    static HistoryFilePiece escaped(SharedText text) {
        HistoryFilePiece piece(nullptr);
        piece.text_ = std::move(text);
        return piece;
    }
    static HistoryFilePiece image(std::shared_ptr<HistoryFileImage> image) {
        HistoryFilePiece piece(nullptr);
        piece.image_ = std::move(image);
        return piece;
    }
    static HistoryFilePiece placedText(std::shared_ptr<HistoryFileText> text) {
        HistoryFilePiece piece(nullptr);
        piece.placedText_ = std::move(text);
        return piece;
    }
    // Hands the piece's bytes to `write` in order; false as soon as `write` does.
    bool writeTo(const FileContentWriter& write) const;
    // The bytes written as they are; null for a text or a picture.
    const std::string* bytes() const { return bytes_.get(); }
    const std::shared_ptr<const std::string>& sharedBytes() const { return bytes_; }
    // The picture; null for the other pieces.
    const std::shared_ptr<HistoryFileImage>& image() const { return image_; }
    // Where the file being replaced holds the piece's text, for a picture or a long text; null for the
    // other pieces.
    std::optional<HistoryFileSpan>* place() const {
        if (image_) return &image_->inFile;
        if (placedText_) return &placedText_->inFile;
        return nullptr;
    }

  private:
    std::shared_ptr<const std::string> bytes_;
    SharedText text_;
    std::shared_ptr<HistoryFileImage> image_;
    std::shared_ptr<HistoryFileText> placedText_;
};

// The file's text as pieces to be written one after the other.
using HistoryFilePieces = std::vector<HistoryFilePiece>;

// Encodes the history file for repeated writes: the encoded form of each record is kept and reused
// while the record is unchanged, so a write after one new clip encodes that clip only. A picture is one
// piece (HistoryFileImage) kept as long as the record holds the same image buffer (a record whose use
// count or pin changed keeps it): once a write has put its text in the file, the next write copies the
// text from there, so a picture is encoded once at most and its text is never held in memory. A record
// read from the file brings its place along (`imageInFile`), so a picture loaded at launch is not encoded
// at all. A clip's text is not kept encoded: it is escaped from the clip's own shared text while the
// file is written, or, when it is long (kHistoryPlacedTextBytes), kept as a piece of its own
// (HistoryFileText) that is copied from the file once a write put it there, as a picture is; so a small
// copy beside big clips escapes none of them again. The result is byte for byte what encodeHistory gives. One
// owner at a time (the write queue); records that leave the history leave the cache at the next call.
class HistoryFileEncoder {
  public:
    HistoryFilePieces encode(const ClipboardHistoryStoreData& data);

  private:
    struct EncodedRecord {
        PersistedRecentClipboardEntry record;
        // The record's encoded form: its JSON with the image and the text in their places.
        HistoryFilePieces pieces;
        // The picture (one of the pieces), when the record has an image.
        std::shared_ptr<HistoryFileImage> image;
        // The long text (one of the pieces), when the record's text is long.
        std::shared_ptr<HistoryFileText> text;
    };
    // `image`, `text`: the record's picture and long text when they are known already (the same buffers
    // were encoded before).
    static EncodedRecord encodeRecord(const PersistedRecentClipboardEntry& record,
                                      std::shared_ptr<HistoryFileImage> image,
                                      std::shared_ptr<HistoryFileText> text);

    std::unordered_map<Uuid, EncodedRecord> records_;
};

struct DecodedHistory {
    std::vector<PersistedRecentClipboardEntry> entries;
    // How many records could not be decoded and were left out.
    std::size_t undecodableRecords = 0;
    // The keys an object of the document repeats, by path ("entries", "entries[2].text"). Of each the
    // first value that holds something was read (see decodeJson).
    std::vector<std::string> repeatedKeys;
    // How many records had the id of a record before them (another program's edit, two files joined) and
    // were given a new one: the history tells its clips, their pictures and their texts apart by id.
    std::size_t recordsGivenNewIds = 0;
};
// Nothing when the document is not JSON or has no "entries" array; otherwise every record that decodes.
// The records' `imageInFile` and `textInFile` give places in `text`, stamped `file`.
std::optional<DecodedHistory> decodeHistory(std::string_view text, const FileStamp& file = {});

// A version of the history file as this process read or wrote it: its stamp, and the checksum
// (Checksum64) of all it held. A file that differs from it in its change time alone (a chmod, a second
// name made by a backup program, an extended attribute) is still that version when it holds those bytes.
struct HistoryFileVersion {
    FileStamp stamp;
    std::uint64_t checksum = 0;
};

// What reading the history file at launch found.
struct HistoryReadResult {
    enum class Status { missing, loaded, partiallyLoaded, unreadable } status = Status::missing;
    std::vector<PersistedRecentClipboardEntry> entries;
    // See DecodedHistory: the file should be written again with the new ids.
    std::size_t recordsGivenNewIds = 0;
    // Where a damaged file was moved, when it was.
    std::optional<std::filesystem::path> movedAsideTo;
    // The version read, while it is still in the file's place (not moved aside).
    std::optional<HistoryFileVersion> fileRead;

    // A damaged file (unreadable, or partly loaded) is still in place because it could not be moved.
    bool damagedFileStayed() const {
        return (status == Status::unreadable || status == Status::partiallyLoaded) && !movedAsideTo;
    }
};

// Reads the file. A file that exists but cannot be read or decoded, wholly or in part (a record left out,
// a key repeated), is moved aside (so the next write cannot replace it) and the move is logged.
HistoryReadResult readHistoryFile(const std::filesystem::path& file, Date now);
// Writes atomically (mode 0600), creating a missing folder privately (0700); the reason on failure.
FileWriteResult writeHistoryFile(const std::filesystem::path& file, const std::string& encoded);
// The same from pieces. The pictures' and long texts' bytes are copied from the file being replaced where
// it holds them, and each learns where the new file holds it. Bytes are copied only from the version of
// the file that was written (or read) and only when they are still what was written there: a file
// changed by another program since, its times put back or not, gives nothing, and the write is made
// from the clips themselves (logged). `keepReplaced`: see writeFileAtomicallyThrough. `checksum`, when
// given, receives the checksum of all that was written (see HistoryFileVersion).
FileWriteResult writeHistoryFile(const std::filesystem::path& file, const HistoryFilePieces& pieces,
                                 const KeepReplaced* keepReplaced = nullptr,
                                 std::uint64_t* checksum = nullptr);

// The one writer of the history file. While a damaged file that could not be moved aside at launch is
// still in place, every write first tries the move again and is refused (and logged) while it fails, so
// the user's old history is never replaced. A file in the history's place that is not the version the
// load read or the last write made (another program renamed its own there, or changed it) is moved aside
// as "<name>.replaced-<timestamp>" before the write, with one notice; a write is refused while that move
// fails. A file whose change time alone moved is that version still when it holds what was read or
// written (summed again only then). The clips held stay what is written. Thread-safe: writes run on the
// write queue.
class HistoryFileWriter {
  public:
    explicit HistoryFileWriter(std::filesystem::path file) : file_(std::move(file)) {}

    // The damaged file found at `foundAt` stayed in place; it names the file once it is moved.
    void keepUntilMovedAside(Date foundAt);
    // The version of the file the load read, while it is in place; nothing when there was none. Until
    // this is said, and after a load that found no file, any file in the history's place is another's.
    void setFileRead(std::optional<HistoryFileVersion> read);
    // Writes `encoded` unless refused as above; failures are logged with their reason.
    bool write(const HistoryFilePieces& encoded);
    bool write(const std::string& encoded);

  private:
    // Moves aside a file that is not `ours_`; false when it stays in place.
    bool moveAsideAnotherProgramsFile();
    // Whether the file stamped `there` is the version `ours_`, its bytes summed when only its change
    // time tells them apart; `ours_` then takes the new stamp.
    bool isOurs(const FileStamp& there);
    // `changedInPlace`: the file kept aside is ours changed in place, not another put in its place.
    void logKeptAside(const std::filesystem::path& aside, bool changedInPlace) const;

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::optional<Date> damagedFileFoundAt_;
    // The version in the file's place that this process read or wrote last.
    std::optional<HistoryFileVersion> ours_;
};

}  // namespace corvane
