// Opening files at mapped host paths the way DOS would: a folder is never
// opened as a file, and nothing the program makes is made through a symlink
// planted at its name, which could aim the write at any file the user may
// change. Each call gives a descriptor (close-on-exec), or -1 with errno
// set; a folder, or a symlink at the name of a file being made, fails with
// EACCES, refused as DOS refuses access.
#pragma once

#include <sys/types.h>

#include <string>

namespace kestrum::host {

// An existing file, opened wherever its name leads; a folder is refused
// (it opens for reading on this host, but is no file).
int OpenExisting(const std::string& hostPath, int flags);

// open(2) that does not follow a symlink at the last component.
int OpenNoFollow(const std::string& hostPath, int flags, mode_t mode);

// A temporary file made afresh, open for writing and readable by its owner
// only. Whatever is at the name goes first (unlink removes a symlink itself,
// never its target; a folder there fails with EISDIR), then the file is
// created exclusively, so nothing planted meanwhile is opened instead.
int CreateTemporary(const std::string& hostPath);

}  // namespace kestrum::host
