// The one snippet library of the process: root snippets and groups in memory and in "snippets.json" in
// the data folder. Every change goes through an operation here and rewrites the whole file at once;
// the store notifies nobody, so whoever changes it refreshes what shows it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/uuid.h"
#include "platform/paths.h"
#include "snippets/data_folder.h"
#include "snippets/snippet.h"
#include "snippets/snippet_archive.h"
#include "snippets/snippet_change.h"
#include "snippets/snippet_group.h"
#include "snippets/snippet_pack.h"
#include "snippets/snippet_shortcut.h"
#include "snippets/store_data.h"

namespace corvane {

inline constexpr const char* kSnippetsFileName = "snippets.json";

class SnippetStore {
  public:
    // Settles the data folder (see settleDataFolder) and opens the store over its "snippets.json".
    // `now` names a file that has to be moved aside.
    static std::shared_ptr<SnippetStore> makeDefault(const Paths& paths, Date now);

    // Loads the library: the object form or the older bare list of groups. A missing file is an empty
    // start; a file that exists but cannot be read or decoded is moved aside ("<name>.unreadable-<time>")
    // before anything is written over it, and the library starts empty. A group or snippet record that
    // cannot be decoded is left out (and logged) while the others load; the file is then moved aside the
    // same way and what loaded is written back. Then the installed packs are reconciled, which writes the
    // file only when it renamed or rebuilt a pack group.
    SnippetStore(std::filesystem::path fileURL, Date now);

    const std::filesystem::path& fileURL() const { return fileURL_; }
    std::filesystem::path dataFolder() const { return fileURL_.parent_path(); }
    const std::vector<Snippet>& rootSnippets() const { return rootSnippets_; }
    const std::vector<SnippetGroup>& groups() const { return groups_; }
    // Moves on at every change of the library (every save, every adopted import): what was worked out
    // from the library at one revision still holds while it stays.
    std::uint64_t revision() const { return revision_; }

    // ---- Changing operations ------------------------------------------------------------------------
    // Names, titles and texts are trimmed of white space and line breaks; a refused call changes and
    // writes nothing. An accepted call writes the file, and a failed write is logged and reported through
    // SnippetChange::saveFailed while the change stays in memory. Pack groups refuse every edit except
    // the usage counters.

    // Refused for an empty name or one that any group already has, ignoring case. Appended at the end.
    SnippetChange createGroup(std::string_view name);
    // Refused for an empty text or one a root snippet already has (canonically equal). Inserted first,
    // titled defaultSnippetTitle(text).
    SnippetChange addRootSnippetFromText(std::string_view text);
    // As addRootSnippetFromText, but a non-empty `title` is used as given (trimmed, not shortened).
    SnippetChange addRootSnippet(std::string_view text, const std::optional<std::string>& title);
    // Refused for an empty text, an unknown or pack group, or a text already in that group.
    SnippetChange addGroupSnippet(std::string_view text, const std::optional<std::string>& title,
                                  const Uuid& groupID);
    SnippetChange deleteGroup(const Uuid& groupID);
    SnippetChange deleteRootSnippet(const Uuid& snippetID);
    SnippetChange deleteGroupSnippet(const Uuid& groupID, const Uuid& snippetID);
    // Refused for an empty name, an unknown or pack group, or a name another group has, ignoring case.
    SnippetChange renameGroup(const Uuid& groupID, std::string_view name);
    SnippetChange updateRootSnippetTitle(const Uuid& snippetID, std::string_view title);
    SnippetChange updateGroupSnippetTitle(const Uuid& groupID, const Uuid& snippetID, std::string_view title);
    // No check for duplicate texts.
    SnippetChange updateRootSnippetText(const Uuid& snippetID, std::string_view text);
    SnippetChange updateGroupSnippetText(const Uuid& groupID, const Uuid& snippetID, std::string_view text);
    // Takes the snippet at `from` out and inserts it so that it ends at `to`. Both must be valid indexes;
    // equal indexes are accepted without writing.
    SnippetChange moveRootSnippet(std::int64_t from, std::int64_t to);
    SnippetChange moveGroupSnippet(const Uuid& groupID, std::int64_t from, std::int64_t to);
    // Adds one use; pack groups count too.
    SnippetChange recordRootSnippetUse(const Uuid& snippetID);
    SnippetChange recordGroupSnippetUse(const Uuid& groupID, const Uuid& snippetID);
    // None clears the shortcut. Refused when another snippet of the same list has an equal shortcut.
    SnippetChange setRootSnippetShortcut(const Uuid& snippetID,
                                         const std::optional<SnippetShortcut>& shortcut);
    SnippetChange setGroupSnippetShortcut(const Uuid& groupID, const Uuid& snippetID,
                                          const std::optional<SnippetShortcut>& shortcut);

    // Writes the whole library atomically (mode 0600, through a symbolic link to its target). False, after
    // logging why, when the old damaged file still cannot be moved aside, or when encoding or writing
    // fails.
    bool save();

    // ---- Built-in packs -----------------------------------------------------------------------------

    // The packs that some group carries; pack ids that name no pack are skipped.
    std::set<SnippetPack> enabledSnippetPacks() const;
    // Enabling appends the pack's fresh group; disabling removes every group of the pack. Always
    // accepted; a call that finds nothing to do writes nothing.
    SnippetChange setSnippetPack(SnippetPack pack, bool enabled);
    // Brings the installed pack groups up to date: a current one only takes the pack's title in the
    // current language as its name; an outdated or malformed set of groups of a pack is replaced by one
    // fresh group that keeps the usage counts by text. Writes only when something changed.
    void syncSnippetPacks();

    // ---- Archives -----------------------------------------------------------------------------------
    // Failures throw SnippetArchiveException; an import that throws leaves the library as it was.
    // Imported snippets and groups keep every field as the archive has them (texts are not compared),
    // except a custom shortcut that no recorder forms, which is dropped and logged, and usage counts,
    // which are read clamped like the library's own.

    // The archive of one group (pack groups too); groupNotFound for an unknown id.
    std::string exportGroupArchive(const Uuid& groupID) const;
    // An archive ("com.corvane.snippets", version 1), else a "snippets.json" document, else a bare list
    // of groups. invalidArchive, or unsupportedVersion for an archive of another version.
    static StoreData decodeArchive(std::string_view bytes);
    // Merges the root snippets and every group into the library. A group of a built-in pack stands for
    // the pack: it turns the pack on when it is off (counted as an added group with its snippets) and its
    // usage counts reach the pack's snippets of the same text, the larger count winning; imports never
    // add snippets to a pack group. Pack ids naming no pack are dropped. A user group merges into the
    // first user group of the same id or name (isSameGroup); one that is appended under a name another
    // group has (a pack group's) takes the first free "<name> 2", "<name> 3", …. Throws saveFailed,
    // leaving the library as it was, when it cannot be written.
    SnippetImportSummary importArchive(std::string_view bytes);
    // The same for a document of exactly one group (else singleGroupRequired); root snippets are ignored.
    // The summary names the group that received it: for a pack's group, the installed pack group.
    SnippetImportSummary importGroupArchive(std::string_view bytes);
    // Equal ids, or names equal ignoring case.
    static bool isSameGroup(const SnippetGroup& existing, const SnippetGroup& incoming);
    // Appends the incoming snippets whose ids `target` lacks (an incoming id seen before in the same
    // call counts as known); an incoming custom shortcut already used in the list (counting those
    // appended before it) is cleared. The number appended.
    static std::int64_t mergeSnippets(std::vector<Snippet> incoming, std::vector<Snippet>& target);

    // The import in steps, so that the costly ones can run off the main thread while the store itself
    // stays on it: decodeImport and prepareImport touch no store and run on any thread; snapshot and
    // adoptImport run on the store's thread.
    //
    // Decodes a document as the imports read it. `oneGroup`: exactly one group is required (else
    // singleGroupRequired). Throws as the imports do.
    static StoreData decodeImport(std::string_view bytes, bool oneGroup);
    // The library as it is now, and the revision that tells whether it changed since.
    struct LibrarySnapshot {
        StoreData data;
        std::uint64_t revision = 0;
    };
    LibrarySnapshot snapshot() const;
    // The merge of importArchive (or importGroupArchive when `oneGroup`) into `library`, in place; its
    // cost grows with the sizes of the library and the document, one lookup per incoming entry.
    static SnippetImportSummary mergeImport(StoreData& library, StoreData incoming, bool oneGroup);
    // A snapshot with a document merged into it, and the file bytes of the result (none when it could
    // not be encoded, which adopting reports as saveFailed).
    struct PreparedImport {
        StoreData library;
        SnippetImportSummary summary;
        std::optional<std::string> bytes;
        std::uint64_t revision = 0;
    };
    static PreparedImport prepareImport(LibrarySnapshot snapshot, StoreData incoming, bool oneGroup);
    // Makes a prepared import the library: writes its bytes, then takes its lists. False, changing
    // nothing, when the library changed since the snapshot (the import is then prepared again from a
    // new one). Throws saveFailed, changing nothing, when the file cannot be written.
    bool adoptImport(PreparedImport& prepared);
    // The imports above on an already decoded document (from decodeImport), all on this thread.
    SnippetImportSummary importDecoded(StoreData incoming, bool oneGroup);

  private:
    void load(Date now);
    SnippetChange commit();

    Snippet* findRootSnippet(const Uuid& snippetID);
    SnippetGroup* findGroup(const Uuid& groupID);
    SnippetChange addSnippet(std::vector<Snippet>& list, std::string_view trimmedText,
                             const std::optional<std::string>& title);

    // Pack helpers: the first group of the pack, and appending the pack's fresh group without saving.
    SnippetGroup* findFirstPackGroup(SnippetPack pack);
    SnippetGroup& installPack(SnippetPack pack);

    // Writes the library's file bytes, once a damaged file has been kept aside; false (logged) when it
    // cannot.
    bool writeLibrary(const std::string& bytes);

    std::filesystem::path fileURL_;
    std::vector<Snippet> rootSnippets_;
    std::vector<SnippetGroup> groups_;
    // Set while a damaged "snippets.json" still waits to be moved aside (the first try failed); no save
    // may replace it until it is.
    std::optional<Date> unreadableFileFoundAt_;
    // Moves on at every save: a snapshot taken at one revision no longer matches the library after it.
    std::uint64_t revision_ = 0;
};

}  // namespace corvane
