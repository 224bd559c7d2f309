#include "history/history_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "base/base64.h"
#include "base/checksum.h"
#include "base/files.h"
#include "base/json_details.h"
#include "base/json_fields.h"
#include "base/log.h"

namespace corvane {

JsonValue PersistedRecentClipboardEntry::toJson() const {
    JsonObjectWriter writer;
    if (imagePNGData) writer.set("imagePNGData", jsonBytes(imagePNGData->bytes()));
    return writer.set("id", id)
        .set("text", text)
        .set("autoTags", autoTags)
        .setOptional("sourceAppName", sourceAppName)
        .setOptional("sourceAppBundleIdentifier", sourceAppBundleIdentifier)
        .set("copiedAt", copiedAt)
        .set("pinned", pinned)
        .setOptional("pinnedUntil", pinnedUntil)
        .set("usageCount", usageCount < 0 ? std::int64_t{0} : usageCount)
        .setOptional("imageUnchecked", imageUnchecked ? std::optional<bool>(true) : std::nullopt)
        .done();
}

PersistedRecentClipboardEntry PersistedRecentClipboardEntry::fromJson(const JsonObjectReader& r) {
    PersistedRecentClipboardEntry e;
    e.id = r.required<Uuid>("id");
    e.text = r.required<std::string>("text");
    if (auto image = r.optional<Bytes>("imagePNGData")) e.imagePNGData = SharedBytes(std::move(*image));
    e.autoTags = r.required<std::vector<std::string>>("autoTags");
    e.sourceAppName = r.optional<std::string>("sourceAppName");
    e.sourceAppBundleIdentifier = r.optional<std::string>("sourceAppBundleIdentifier");
    e.copiedAt = r.required<Date>("copiedAt");
    e.pinned = r.required<bool>("pinned");
    e.pinnedUntil = r.optional<Date>("pinnedUntil");
    e.usageCount = r.required<std::int64_t>("usageCount");
    if (e.usageCount < 0) e.usageCount = 0;
    e.imageUnchecked = r.optional<bool>("imageUnchecked").value_or(false);
    return e;
}

JsonValue ClipboardHistoryStoreData::toJson() const {
    return JsonObjectWriter().set("entries", entries).done();
}

std::string encodeHistory(const ClipboardHistoryStoreData& data) {
    return encodeJson(data.toJson());
}

namespace {

// A record sits two levels deep in the file ({ "entries" : [ record, … ] }), two spaces a level.
constexpr std::string_view kRecordIndent = "    ";
// Where an image record's Base64 goes: the encoder writes an empty image here and the image's piece
// takes its place. Quotes inside strings are escaped, so this can only be the key itself.
constexpr std::string_view kImageSlot = "\"imagePNGData\" : \"";
// Where a record's text goes, found the same way.
constexpr std::string_view kTextSlot = "\"text\" : \"";

bool sameImage(const std::optional<SharedBytes>& a, const std::optional<SharedBytes>& b) {
    if (!a || !b) return !a && !b;
    return a->sharesBufferWith(*b);
}

bool sameRecord(const PersistedRecentClipboardEntry& a, const PersistedRecentClipboardEntry& b) {
    return a.id == b.id && a.text == b.text && sameImage(a.imagePNGData, b.imagePNGData) &&
           a.autoTags == b.autoTags && a.sourceAppName == b.sourceAppName &&
           a.sourceAppBundleIdentifier == b.sourceAppBundleIdentifier && a.copiedAt == b.copiedAt &&
           a.pinned == b.pinned && a.pinnedUntil == b.pinnedUntil && a.usageCount == b.usageCount &&
           a.imageUnchecked == b.imageUnchecked;
}

// Writes the Base64 text of `png` as the codec writes it inside a string: of its alphabet only "/" is
// escaped ("\\/"). Made a slice at a time, so a big picture needs no whole copy of its text.
bool writeEncodedImage(const SharedBytes& png, const FileContentWriter& write) {
    // Slices of a multiple of 3 bytes encode to slices of the whole Base64 text.
    constexpr std::size_t kSlice = 3 * 64 * 1024;
    std::string escaped;
    for (std::size_t at = 0; at < png.size(); at += kSlice) {
        const std::string plain = base64Encode(png.data() + at, std::min(kSlice, png.size() - at));
        escaped.clear();
        std::string_view rest = plain;
        for (auto slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
            escaped.append(rest.substr(0, slash)).append("\\/");
            rest.remove_prefix(slash + 1);
        }
        escaped.append(rest);
        if (!write(escaped)) return false;
    }
    return true;
}

// Whether `text` is the Base64 text encoding `image` gives. The text decoded to the image, and the
// decoder takes only the standard alphabet with its padding, so only the unused bits of the last group
// can differ.
bool isCanonicalBase64Of(std::string_view text, const SharedBytes& image) {
    if (text.size() != (image.size() + 2) / 3 * 4) return false;
    const std::size_t rest = image.size() % 3;
    if (rest == 0) return true;
    return text.substr(text.size() - 4) == base64Encode(image.data() + image.size() - rest, rest);
}

// Whether `raw`, a string's bytes in the file, is `decoded` (Base64 text) written as the codec writes it:
// every "/" escaped, nothing else.
bool isWrittenAsTheCodecWrites(std::string_view raw, std::string_view decoded) {
    // Compared a run between slashes at a time: a picture's text is a megabyte.
    while (true) {
        const auto slash = decoded.find('/');
        const std::string_view run = decoded.substr(0, slash);
        if (raw.substr(0, run.size()) != run) return false;
        raw.remove_prefix(run.size());
        if (slash == std::string_view::npos) return raw.empty();
        if (raw.substr(0, 2) != "\\/") return false;
        raw.remove_prefix(2);
        decoded.remove_prefix(slash + 1);
    }
}

// Notes where the file holds the record's picture, when that text is exactly what writing the picture
// gives, so that the first write can copy it from there.
void notePlaceInFile(PersistedRecentClipboardEntry& entry, const JsonValue& record, std::string_view text,
                     const std::unordered_map<const std::string*, const JsonStringSpan*>& spans,
                     const FileStamp& file) {
    if (!entry.imagePNGData) return;
    auto field = record.find("imagePNGData");
    if (field == record.end() || !field->is_string()) return;
    const auto& decoded = field->get_ref<const std::string&>();
    auto span = spans.find(&decoded);
    if (span == spans.end()) return;
    const std::string_view raw = text.substr(span->second->offset, span->second->length);
    if (!isCanonicalBase64Of(decoded, *entry.imagePNGData) || !isWrittenAsTheCodecWrites(raw, decoded))
        return;
    entry.imageInFile = HistoryFileSpan{file, span->second->offset, span->second->length, checksum64(raw)};
}

// A record's picture that the parser left in the file's text (JsonDecodeDetails::rawStringMember): taken
// out of the record, to be decoded from the text once the record's other fields are read.
struct RawImage {
    std::string_view raw;
    std::size_t offset = 0;
};
std::optional<RawImage> takeRawImage(
    JsonValue& record, std::string_view text,
    const std::unordered_map<const void*, const JsonRawString*>& rawStrings) {
    if (!record.is_object()) return std::nullopt;
    auto field = record.find("imagePNGData");
    if (field == record.end() || !field->is_binary()) return std::nullopt;
    auto raw = rawStrings.find(&field->get_binary());
    if (raw == rawStrings.end()) return std::nullopt;
    RawImage image{text.substr(raw->second->offset, raw->second->length), raw->second->offset};
    record.erase(field);
    return image;
}

// The picture's Base64 text from its bytes in the file, into `scratch` (one buffer for every picture): the
// codec escapes only "/"; a string escaped otherwise is read as any JSON string.
void unescapeBase64Text(std::string_view raw, std::string& scratch) {
    scratch.clear();
    scratch.reserve(raw.size());
    for (std::string_view rest = raw; !rest.empty();) {
        const auto escape = rest.find('\\');
        scratch.append(rest.substr(0, escape));
        if (escape == std::string_view::npos) return;
        if (rest.substr(escape, 2) != "\\/") {
            auto decoded = decodeJson(std::string("\"").append(raw).append("\""));
            scratch =
                decoded && decoded->is_string() ? decoded->get_ref<const std::string&>() : std::string();
            return;
        }
        scratch.push_back('/');
        rest.remove_prefix(escape + 2);
    }
}

// Decodes the picture into the record, and notes where the file holds it when that text is exactly what
// writing the picture gives. Throws JsonDecodeError as reading the field would.
void decodeRawImage(PersistedRecentClipboardEntry& entry, const RawImage& image, const std::string& path,
                    const FileStamp& file, std::string& scratch) {
    unescapeBase64Text(image.raw, scratch);
    auto png = base64Decode(scratch);
    if (!png) detail::throwJsonDecodeError(path + ".imagePNGData", "not valid Base64");
    entry.imagePNGData = SharedBytes(std::move(*png));
    if (isCanonicalBase64Of(scratch, *entry.imagePNGData) && isWrittenAsTheCodecWrites(image.raw, scratch))
        entry.imageInFile = HistoryFileSpan{file, image.offset, image.raw.size(), checksum64(image.raw)};
}

// Escapes `text` as the codec does, a bounded slice at a time, handing each slice to `write`. Slices end
// before a byte that starts a character, so each escapes as it would within the whole.
template <class Write>
bool escapeInSlices(std::string_view text, Write&& write) {
    constexpr std::size_t kSlice = 256 * 1024;
    std::string escaped;
    while (!text.empty()) {
        std::size_t cut = std::min(text.size(), kSlice);
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
        escaped.clear();
        appendJsonStringContent(escaped, text.substr(0, cut));
        if (!write(std::string_view(escaped))) return false;
        text.remove_prefix(cut);
    }
    return true;
}

// Notes where the file holds the record's long text (`span`), when those bytes are exactly what writing
// the text gives (a file of ours always; one written otherwise may escape differently).
void noteTextPlaceInFile(PersistedRecentClipboardEntry& entry, const JsonStringSpan& span,
                         std::string_view text, const FileStamp& file) {
    const std::string_view whole = text.substr(span.offset, span.length);
    std::string_view raw = whole;
    const bool asWritten = escapeInSlices(entry.text, [&](std::string_view escaped) {
        if (raw.substr(0, escaped.size()) != escaped) return false;
        raw.remove_prefix(escaped.size());
        return true;
    });
    if (asWritten && raw.empty())
        entry.textInFile = HistoryFileSpan{file, span.offset, span.length, checksum64(whole)};
}

// A record's long text taken out of the decoded document rather than copied, so that a history of big
// clips is not held twice while it loads; its place in the file comes along. Nothing for a short text or
// a text that is no string (the record's decoding tells that).
struct TakenText {
    std::string text;
    const JsonStringSpan* span = nullptr;
};
std::optional<TakenText> takeLongText(
    JsonValue& record, const std::unordered_map<const std::string*, const JsonStringSpan*>& spans) {
    if (!record.is_object()) return std::nullopt;
    auto field = record.find("text");
    if (field == record.end() || !field->is_string()) return std::nullopt;
    auto& text = field->get_ref<std::string&>();
    if (text.size() < kHistoryPlacedTextBytes) return std::nullopt;
    auto span = spans.find(&text);
    return TakenText{std::exchange(text, std::string()), span == spans.end() ? nullptr : span->second};
}

std::shared_ptr<const std::string> sharedText(std::string_view text) {
    return std::make_shared<const std::string>(text);
}

}  // namespace

namespace {

// The history file a write replaces, open for reading: the pictures' texts are copied from it.
class PreviousHistoryFile {
  public:
    explicit PreviousHistoryFile(const std::filesystem::path& file) : reader_(file) {}

    // Whether this file is the version `span` was taken from, and holds a string there. Its change time
    // may have moved (a chmod, a second name): the bytes copied are checked against the span's checksum.
    bool holds(const HistoryFileSpan& span) const {
        if (!reader_.stamp() || failed_ || !sameExceptChangeTime(*reader_.stamp(), span.file) ||
            span.offset == 0)
            return false;
        char before = 0;
        char after = 0;
        return reader_.readAt(span.offset - 1, &before, 1) == 1 && before == '"' &&
               reader_.readAt(span.offset + span.length, &after, 1) == 1 && after == '"';
    }

    // Appends the bytes of `span` to what `sink` writes; false when reading or writing fails, or when
    // the bytes read are not those written there (the file was changed in place, its stamp kept).
    bool copy(const HistoryFileSpan& span, FileContentSink& sink) {
        Checksum64 read;
        if (!sink.copy(reader_, span.offset, span.length, [&](std::string_view bytes) { read.add(bytes); })) {
            failed_ = true;
            return false;
        }
        if (read.value() == span.checksum) return true;
        failed_ = true;
        changed_ = true;
        return false;
    }

    // A copy failed part way: the write is to be made again without this file.
    bool failed() const { return failed_; }
    // It failed because the file no longer held what was written there.
    bool changed() const { return changed_; }

  private:
    FileReader reader_;
    bool failed_ = false;
    bool changed_ = false;
};

}  // namespace

HistoryFileEncoder::EncodedRecord HistoryFileEncoder::encodeRecord(
    const PersistedRecentClipboardEntry& record, std::shared_ptr<HistoryFileImage> image,
    std::shared_ptr<HistoryFileText> text) {
    EncodedRecord out;
    out.record = record;
    if (record.imagePNGData) {
        out.image = image ? std::move(image)
                          : std::make_shared<HistoryFileImage>(
                                HistoryFileImage{*record.imagePNGData, record.imageInFile});
    }
    if (record.text.size() >= kHistoryPlacedTextBytes) {
        out.text = text ? std::move(text)
                        : std::make_shared<HistoryFileText>(HistoryFileText{record.text, record.textInFile});
    }
    // Encoded with an empty image and an empty text; their slots are cut open afterwards.
    auto bare = record;
    if (bare.imagePNGData) bare.imagePNGData = SharedBytes();
    bare.text = SharedText();
    const std::string flat = encodeJson(bare.toJson());
    std::string encoded;
    encoded.reserve(flat.size() + 64);
    for (char c : flat) {
        encoded.push_back(c);
        if (c == '\n') encoded.append(kRecordIndent);
    }
    auto slotEnd = [&](std::string_view slot) {
        const auto at = encoded.find(slot);
        if (at == std::string::npos)
            throw JsonEncodeError("slot " + std::string(slot) + " missing from an encoded record");
        return at + slot.size();
    };
    std::vector<std::pair<std::size_t, HistoryFilePiece>> inserted;
    if (out.image) inserted.emplace_back(slotEnd(kImageSlot), HistoryFilePiece::image(out.image));
    if (out.text) {
        inserted.emplace_back(slotEnd(kTextSlot), HistoryFilePiece::placedText(out.text));
    } else if (!record.text.empty()) {
        inserted.emplace_back(slotEnd(kTextSlot), HistoryFilePiece::escaped(record.text));
    }
    std::sort(inserted.begin(), inserted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t from = 0;
    for (auto& [at, piece] : inserted) {
        out.pieces.emplace_back(sharedText(std::string_view(encoded).substr(from, at - from)));
        out.pieces.push_back(std::move(piece));
        from = at;
    }
    out.pieces.emplace_back(sharedText(std::string_view(encoded).substr(from)));
    return out;
}

HistoryFilePieces HistoryFileEncoder::encode(const ClipboardHistoryStoreData& data) {
    static const auto opening = sharedText("{\n  \"entries\" : [");
    static const auto closing = sharedText("\n  ]\n}");
    static const auto empty = sharedText("{\n  \"entries\" : []\n}");
    static const auto firstSeparator = sharedText(std::string("\n").append(kRecordIndent));
    static const auto separator = sharedText(std::string(",\n").append(kRecordIndent));
    if (data.entries.empty()) {
        records_.clear();
        return {empty};
    }
    HistoryFilePieces pieces{opening};
    pieces.reserve(data.entries.size() * 4 + 2);
    std::unordered_map<Uuid, EncodedRecord> kept;
    kept.reserve(data.entries.size());
    for (const auto& record : data.entries) {
        const EncodedRecord* previous = nullptr;
        if (auto it = records_.find(record.id); it != records_.end()) previous = &it->second;
        EncodedRecord encoded;
        if (previous && sameRecord(previous->record, record)) {
            encoded = *previous;
        } else {
            // Another use count or pin keeps the picture's and the long text's places: only the record's
            // other fields change.
            const bool sameImageBefore = previous && record.imagePNGData &&
                                         sameImage(previous->record.imagePNGData, record.imagePNGData);
            const bool sameTextBefore =
                previous && previous->text && previous->record.text.sharesBufferWith(record.text);
            encoded = encodeRecord(record, sameImageBefore ? previous->image : nullptr,
                                   sameTextBefore ? previous->text : nullptr);
        }
        pieces.emplace_back(pieces.size() == 1 ? firstSeparator : separator);
        pieces.insert(pieces.end(), encoded.pieces.begin(), encoded.pieces.end());
        kept.insert_or_assign(record.id, std::move(encoded));
    }
    pieces.push_back(closing);
    records_ = std::move(kept);
    return pieces;
}

std::optional<DecodedHistory> decodeHistory(std::string_view text, const FileStamp& file) {
    JsonDecodeDetails details;
    // Pictures only: a small one costs next to nothing to encode again.
    details.stringSpansFrom = 4096;
    // A picture's Base64 is decoded from the file's text, never copied out as a string first.
    details.rawStringMember = "imagePNGData";
    auto document = decodeJson(text, details);
    if (!document || !document->is_object()) return std::nullopt;
    auto it = document->find("entries");
    if (it == document->end() || !it->is_array()) return std::nullopt;
    std::unordered_map<const std::string*, const JsonStringSpan*> spans;
    for (const auto& span : details.stringSpans) spans.emplace(span.value, &span);
    std::unordered_map<const void*, const JsonRawString*> rawStrings;
    for (const auto& raw : details.rawStrings) rawStrings.emplace(raw.value, &raw);
    std::string scratch;
    DecodedHistory out;
    out.repeatedKeys = std::move(details.repeatedKeys);
    out.entries.reserve(it->size());
    std::unordered_set<Uuid> ids;
    ids.reserve(it->size());
    std::size_t index = 0;
    for (auto& record : *it) {
        try {
            auto taken = takeLongText(record, spans);
            const auto rawImage = takeRawImage(record, text, rawStrings);
            JsonObjectReader reader(record, "entries[" + std::to_string(index) + "]");
            auto entry = PersistedRecentClipboardEntry::fromJson(reader);
            if (rawImage) {
                decodeRawImage(entry, *rawImage, reader.path(), file, scratch);
            } else {
                notePlaceInFile(entry, record, text, spans, file);
            }
            if (taken) {
                entry.text = SharedText(std::move(taken->text));
                if (taken->span) noteTextPlaceInFile(entry, *taken->span, text, file);
            }
            // Its place in the file comes along: only the id is new.
            if (!ids.insert(entry.id).second) {
                do entry.id = Uuid::random();
                while (!ids.insert(entry.id).second);
                ++out.recordsGivenNewIds;
            }
            out.entries.push_back(std::move(entry));
        } catch (const JsonDecodeError& error) {
            ++out.undecodableRecords;
            logError(logAreas::history, std::string("record left out: ") + error.what());
        }
        // Decoded: its text (a picture's megabyte of Base64) is not kept until the whole file is.
        record = JsonValue();
        ++index;
    }
    return out;
}

HistoryReadResult readHistoryFile(const std::filesystem::path& file, Date now) {
    HistoryReadResult result;
    // A link that leads nowhere counts as a file that cannot be read: it is kept aside, and the history
    // is then written in our folder rather than wherever the link points.
    if (!entryExists(file)) return result;

    auto keepAside = [&](std::string_view why) {
        result.movedAsideTo = moveAside(file, now);
        if (result.movedAsideTo) {
            logError(logAreas::history, std::string(why) + "; kept as " + result.movedAsideTo->string());
        } else {
            logError(logAreas::history,
                     std::string(why) + " and cannot be moved aside; it will not be written over");
        }
    };
    FileStamp stamp;
    auto contents = readFileContents(file, &stamp);
    auto decoded = contents ? decodeHistory(contents->view(), stamp) : std::nullopt;
    const bool wasRead = contents.has_value();
    // What the version read holds, to know it again after a change of its change time alone.
    const std::uint64_t checksum = decoded ? checksum64(contents->view()) : 0;
    // The records hold what they need of it: a history of pictures is not kept twice while it loads on.
    contents.reset();
    if (!decoded) {
        result.status = HistoryReadResult::Status::unreadable;
        keepAside(wasRead ? "history file cannot be decoded" : "history file cannot be read");
        return result;
    }
    result.entries = std::move(decoded->entries);
    result.recordsGivenNewIds = decoded->recordsGivenNewIds;
    if (result.recordsGivenNewIds > 0) {
        logLine(logAreas::history, std::to_string(result.recordsGivenNewIds) +
                                       " record(s) of the history file had the id of an earlier record and "
                                       "were given one of their own");
    }
    if (decoded->undecodableRecords > 0 || !decoded->repeatedKeys.empty()) {
        result.status = HistoryReadResult::Status::partiallyLoaded;
        std::string why;
        if (decoded->undecodableRecords > 0)
            why = std::to_string(decoded->undecodableRecords) + " history record(s) cannot be decoded";
        if (!decoded->repeatedKeys.empty()) {
            why += why.empty() ? "the history file" : ", and the file";
            why += " repeats keys (of each the first value that holds something was read):";
            for (const auto& key : decoded->repeatedKeys) why += " " + key;
        }
        keepAside(why);
        // The file moved aside is no longer where the write will look for the pictures' and texts' bytes.
        for (auto& entry : result.entries) {
            entry.imageInFile.reset();
            entry.textInFile.reset();
        }
    } else {
        result.status = HistoryReadResult::Status::loaded;
    }
    if (!result.movedAsideTo) result.fileRead = HistoryFileVersion{stamp, checksum};
    return result;
}

FileWriteResult writeHistoryFile(const std::filesystem::path& file, const std::string& encoded) {
    if (std::error_code ec = createPrivateFolders(file.parent_path())) {
        return FileWriteResult::failed("cannot create the folder " + file.parent_path().string() + ": " +
                                       ec.message());
    }
    return writeFileAtomically(file, encoded);
}

void HistoryFileWriter::keepUntilMovedAside(Date foundAt) {
    std::lock_guard lock(mutex_);
    damagedFileFoundAt_ = foundAt;
}

void HistoryFileWriter::setFileRead(std::optional<HistoryFileVersion> read) {
    std::lock_guard lock(mutex_);
    ours_ = read;
}

namespace {

// The checksum of all the file `reader` holds; nothing when it cannot be read to its end, or its stamp
// no longer is `expected`'s but for the change time.
std::optional<std::uint64_t> checksumOfFile(const FileReader& reader, const FileStamp& expected) {
    if (!reader.stamp() || !sameExceptChangeTime(*reader.stamp(), expected)) return std::nullopt;
    constexpr std::size_t kSlice = 1 << 20;
    std::vector<char> slice(kSlice);
    Checksum64 sum;
    std::uint64_t at = 0;
    while (at < expected.size) {
        const long n = reader.readAt(at, slice.data(), slice.size());
        if (n <= 0) return std::nullopt;
        sum.add(std::string_view(slice.data(), static_cast<std::size_t>(n)));
        at += static_cast<std::uint64_t>(n);
    }
    // Grown meanwhile: not the version summed.
    char more = 0;
    if (at != expected.size || reader.readAt(at, &more, 1) != 0) return std::nullopt;
    return sum.value();
}

}  // namespace

bool HistoryFileWriter::isOurs(const FileStamp& there) {
    if (!ours_) return false;
    if (there == ours_->stamp) return true;
    // Only the change time moved: a chmod to the same mode, a second name made by a backup program, an
    // extended attribute set by a sync client, or an edit in place whose times were put back. What the
    // file holds tells; it is read only then, so a write after an untouched file costs nothing more.
    if (!sameExceptChangeTime(there, ours_->stamp)) return false;
    const FileReader reader(file_);
    const auto sum = checksumOfFile(reader, ours_->stamp);
    if (!sum || *sum != ours_->checksum) return false;
    ours_->stamp = *reader.stamp();
    return true;
}

bool HistoryFileWriter::moveAsideAnotherProgramsFile() {
    // Gone is simply a missing file. Anything else there that is not the version we know (renamed into
    // place by a sync or a restore, a link, a file changed in place) holds what someone else wants kept.
    if (!entryExists(file_)) return true;
    const std::optional<FileStamp> there = fileStamp(file_);
    if (there && isOurs(*there)) return true;
    // The same file with other content: changed where it is, not replaced.
    const bool changedInPlace =
        there && ours_ && there->device == ours_->stamp.device && there->inode == ours_->stamp.inode;
    const auto aside = moveAside(file_, Date::systemNow(), "replaced");
    if (!aside) {
        const std::string reason = std::strerror(errno);
        logError(logAreas::history, "not written: " + file_.string() +
                                        (changedInPlace ? " was changed by another program"
                                                        : " was put in place by another program") +
                                        " and cannot be moved aside (" + reason +
                                        "); trying again at the next write");
        return false;
    }
    logKeptAside(*aside, changedInPlace);
    return true;
}

void HistoryFileWriter::logKeptAside(const std::filesystem::path& aside, bool changedInPlace) const {
    logLine(logAreas::history, file_.string() + " is not the file Corvane read or wrote (another program " +
                                   (changedInPlace ? "changed it" : "put it in place") + "); kept as " +
                                   aside.string() + ", the history held is written in its place");
}

bool HistoryFileWriter::write(const std::string& encoded) {
    return write(HistoryFilePieces{std::make_shared<const std::string>(encoded)});
}

bool HistoryFileWriter::write(const HistoryFilePieces& encoded) {
    std::lock_guard lock(mutex_);
    if (damagedFileFoundAt_) {
        if (entryExists(file_)) {
            auto aside = moveAside(file_, *damagedFileFoundAt_);
            if (!aside) {
                logError(logAreas::history,
                         "not written: the damaged " + file_.string() +
                             " still cannot be moved aside; trying again at the next write");
                return false;
            }
            logError(logAreas::history, "the damaged history file is kept as " + aside->string());
        }
        damagedFileFoundAt_.reset();
    }
    if (!moveAsideAnotherProgramsFile()) return false;
    // One put in place while this write runs is kept as well.
    const KeepReplaced keep{ours_ ? std::optional<FileStamp>(ours_->stamp) : std::nullopt, Date::systemNow(),
                            "replaced"};
    std::uint64_t checksum = 0;
    FileWriteResult written = writeHistoryFile(file_, encoded, &keep, &checksum);
    if (written.keptAside) {
        // Kept aside for a stamp that is not ours: the same file changed meanwhile, or another one.
        const auto kept = fileStamp(*written.keptAside);
        logKeptAside(*written.keptAside, kept && keep.known && kept->device == keep.known->device &&
                                             kept->inode == keep.known->inode);
    }
    if (!written) {
        logError(logAreas::history, "not written: " + written.reason);
        return false;
    }
    ours_ = written.written
                ? std::optional<HistoryFileVersion>(HistoryFileVersion{*written.written, checksum})
                : std::nullopt;
    return true;
}

namespace {

// Where a write put a picture's text or a long text, and the checksum of what it put there.
struct PlacedPiece {
    std::optional<HistoryFileSpan>* place;
    std::uint64_t offset;
    std::uint64_t length;
    std::uint64_t checksum;
};

// Writes the pieces to `sink`, `previous` giving the pictures' and long texts' bytes it holds; where each
// went is noted in `placed`.
bool writeAllPieces(const HistoryFilePieces& pieces, PreviousHistoryFile* previous,
                    std::vector<PlacedPiece>& placed, FileContentSink& sink) {
    std::uint64_t at = 0;
    const FileContentWriter counted = [&](std::string_view bytes) {
        at += bytes.size();
        return sink.write(bytes);
    };
    for (const auto& piece : pieces) {
        const std::uint64_t start = at;
        std::optional<HistoryFileSpan>* place = piece.place();
        // A piece copied was checked against this very checksum; one written is summed as it goes.
        std::uint64_t checksum = 0;
        if (place && previous && *place && previous->holds(**place)) {
            if (!previous->copy(**place, sink)) return false;
            at += (*place)->length;
            checksum = (*place)->checksum;
        } else if (place) {
            Checksum64 sum;
            if (!piece.writeTo([&](std::string_view bytes) {
                    sum.add(bytes);
                    return counted(bytes);
                }))
                return false;
            checksum = sum.value();
        } else if (!piece.writeTo(counted)) {
            return false;
        }
        if (place) placed.push_back({place, start, at - start, checksum});
    }
    return true;
}

// Passes what is written on to `to`, and sums all of it on the way: the bytes are at hand there, in the
// write's own buffer, so the file is never read again to know what it holds.
class SummingSink final : public FileContentSink {
  public:
    explicit SummingSink(FileContentSink& to) : to_(to) {}
    bool write(std::string_view bytes) override {
        sum_.add(bytes);
        return to_.write(bytes);
    }
    bool copy(const FileReader& from, std::uint64_t offset, std::uint64_t length,
              const std::function<void(std::string_view)>& seen) override {
        return to_.copy(from, offset, length, [&](std::string_view bytes) {
            sum_.add(bytes);
            if (seen) seen(bytes);
        });
    }
    std::uint64_t value() const { return sum_.value(); }

  private:
    FileContentSink& to_;
    Checksum64 sum_;
};

// One attempt: `previous` gives the pictures' and long texts' bytes it holds; where each went is noted in
// `placed`, and the checksum of all that was written in `checksum`.
FileWriteResult writePieces(const std::filesystem::path& file, const HistoryFilePieces& pieces,
                            PreviousHistoryFile* previous, std::vector<PlacedPiece>& placed,
                            const KeepReplaced* keepReplaced, std::uint64_t& checksum) {
    placed.clear();
    const auto produce = [&](FileContentSink& target) {
        SummingSink sink(target);
        const bool produced = writeAllPieces(pieces, previous, placed, sink);
        checksum = sink.value();
        return produced;
    };
    return writeFileAtomicallyThrough(
        file, produce, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        keepReplaced);
}

}  // namespace

FileWriteResult writeHistoryFile(const std::filesystem::path& file, const HistoryFilePieces& pieces,
                                 const KeepReplaced* keepReplaced, std::uint64_t* checksum) {
    if (std::error_code ec = createPrivateFolders(file.parent_path())) {
        return FileWriteResult::failed("cannot create the folder " + file.parent_path().string() + ": " +
                                       ec.message());
    }
    std::vector<PlacedPiece> placed;
    FileWriteResult written;
    std::uint64_t sum = 0;
    {
        PreviousHistoryFile previous(file);
        written = writePieces(file, pieces, &previous, placed, keepReplaced, sum);
        // The file being replaced could not be read after all, or no longer holds what was written: its
        // pictures and long texts are encoded instead.
        if (!written && previous.failed()) {
            if (previous.changed()) {
                logError(logAreas::history,
                         "the history file was changed by another program since it was written; it is "
                         "written again from the clips held");
            }
            written = writePieces(file, pieces, nullptr, placed, keepReplaced, sum);
        }
    }
    // A failed write leaves the old file, and with it the places the pieces knew. After a write, the
    // next one copies the pictures' and long texts' bytes from this version of the file.
    if (!written) return written;
    const auto& stamp = written.written;
    for (const auto& placedPiece : placed) {
        if (stamp) {
            *placedPiece.place =
                HistoryFileSpan{*stamp, placedPiece.offset, placedPiece.length, placedPiece.checksum};
        } else {
            placedPiece.place->reset();
        }
    }
    if (checksum) *checksum = sum;
    return written;
}

bool HistoryFilePiece::writeTo(const FileContentWriter& write) const {
    if (bytes_) return write(*bytes_);
    if (image_) return writeEncodedImage(image_->png, write);
    return escapeInSlices(placedText_ ? std::string_view(placedText_->text) : std::string_view(text_), write);
}

}  // namespace corvane
