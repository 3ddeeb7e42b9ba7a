// The program's own byte-for-byte copies of the user file (never a shell
// command), in the two forms the user file needs:
//  - the backup makes a new file beside its target, created exclusively,
//    flushed to disk and renamed over the target only once it is whole, so
//    a failed backup leaves the old target as it was;
//  - the restore writes into the existing target, as DOS COPY does, so its
//    owner, mode, links and open handles stay the user file's.
// Only regular files are copied, and never more bytes than the source held
// when the copy began.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::lib {

struct CopyOutcome {
    bool ok = false;
    int error = 0;      // errno of the step that failed
    std::string path;   // the file (DOS name) that step was working on
    std::string step;   // "reading", "writing", ...: what was being done to it
    std::string reason; // the failure in words
    bool targetTouched = false;  // the restore had begun to write its target
    long long written = 0;       // the bytes a restore wrote into its target

    // "writing C:\RA\USERS.VEK failed: the disk is full"
    std::string inWords() const;
};

// Backup. Paths are the program's own (DOS) names. Traces
// "COPY src dst ok|failed". The new file is a clone of the source's blocks
// where the file system offers one (copy on write), else a copy of its
// bytes: never a second name of the source, so a later write of either in
// place leaves the other as it was.
CopyOutcome CopyToNewFile(Kestrum& k, const std::string& source, const std::string& target);

// A file on this host and the name a failure calls it by.
struct HostFile {
    std::string hostPath;
    std::string name;
};
// The backup's copy between two host paths, untraced.
CopyOutcome CopyToNewHostFile(const HostFile& source, const HostFile& target);

// Restore: `target` must exist; it is rewritten in place and cut to the
// source's size. Traces like the backup.
CopyOutcome CopyIntoFile(Kestrum& k, const std::string& source, const std::string& target);
// The same from a source held open since it was checked (`sourceFd`, read
// from its start without moving it), never more than its `size` bytes
// then; `sourceName` is what the trace and a failure call it.
CopyOutcome CopyHeldIntoFile(Kestrum& k, int sourceFd, long long size, const std::string& sourceName,
                             const std::string& target);

// The interpreter's COPY as it shows on the screen: a blank in black on
// black at the top left, then the copy's one-line report from row 1 in the
// attributes the cells already have.
void StartCopyReport(Kestrum& k);
void FinishCopyReport(Kestrum& k, const CopyOutcome& outcome);

}  // namespace kestrum::lib
