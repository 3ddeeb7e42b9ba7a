// One change that replaces a set of the user base's files whole (a pack,
// the restore of a pack set): every new file is written beside its old one
// and synced; the old ones are kept together as a set in the dated
// backups, listed in its PACKSET.LST (the newest KESTRUM_KEEP_BACKUPS sets
// are kept, the older go); the journal holds each new file's
// length and hash; only then are they all renamed into place. A failure or
// a signal before the renames leaves every old file as it was. The undo
// puts the old set back while every file is still what the change wrote.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/new_file.h"
#include "massedit/undo_change.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

// In a set's folder: a line for each old file kept there, its copy's name
// and the host path it came from. Written last.
constexpr const char* kFileSetList = "PACKSET.LST";
constexpr const char* kFileSetPrefix = "PACK-";
// The description of a change that puts a kept set back, before its date.
constexpr const char* kSetRestoreDescription = "restore of the pack set of ";

struct SetFile {
    std::string name;      // as the sysop knows it: a DOS name, or a host path
    std::string hostPath;
};

// Writes file `n`'s new bytes to `out`; `old` reads the file in place from
// its start (what it reads also keeps the old bytes where they cannot be
// kept as a second name).
using FillNewFile = std::function<bool(std::size_t n, host::SequentialReader& old, NewFile& out)>;

struct SetReplaced {
    std::string refused;    // not empty: nothing replaced, and why
    std::string setFolder;  // the host folder the old files are kept in
};

// Through `session` (the gate's change, which takes its journal lines);
// `moreLines` adds its own before the journal is written whole.
SetReplaced ReplaceFileSet(Kestrum& k, UserFileChange& session, const std::vector<SetFile>& files,
                           const FillNewFile& fill, const std::function<void()>& moreLines = {});

// Whether a journalled change replaced a set of files (its FILE lines name
// the kept copies of its set), and its undo.
bool ReplacedAFileSet(const JournalledChange& change);
UndoOutcome PutBackFileSet(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

// A set of old files kept whole, as the Restore list offers it.
struct KeptSet {
    std::string hostPath;  // its folder
    std::string shownAs;   // "2026-12-22 08:15:30"
    struct File {
        std::string copy;  // its name in the folder
        std::string hostPath;
    };
    std::vector<File> files;
};
// The whole sets (those with their list) in the dated backups, newest first.
std::vector<KeptSet> ListKeptSets(Kestrum& k);

// Every file of `set` put back in place through `session`, as a change that
// replaces a set of files: the files it replaces are kept as a set of
// their own, and its undo puts them back. Refused, nothing written, when a
// file of the set is no longer in place or its copy cannot be read.
SetReplaced RestoreKeptSet(Kestrum& k, UserFileChange& session, const KeptSet& set);

}  // namespace kestrum::massedit
