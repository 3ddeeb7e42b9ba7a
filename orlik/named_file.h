// A file the companion was named (a DOS path such as C:\RA\SYSINFO.BBS, or
// a host path), used through the byte file services. Every failure is kept
// in words that name the file, for the notice the job gives up with:
// "Opening C:\RA\SYSINFO.BBS: the file does not exist".
#pragma once

#include <cstdint>
#include <string>

#include "lib/context.h"

namespace kestrum::orlik {

class NamedFile {
public:
    NamedFile(Kestrum& k, std::string name);
    ~NamedFile();  // closes what is still open, unchecked
    NamedFile(const NamedFile&) = delete;
    NamedFile& operator=(const NamedFile&) = delete;

    // Whether anything is at the name (a file, a folder, ...).
    bool exists() const;
    // What makes the name unusable before anything is opened: a drive with
    // no mapping, a folder, something that is not a regular file. False
    // when nothing is against it; else true with failure() set.
    bool refused(const std::string& operation);
    // An existing regular file, for reading (mode 0) or reading and writing
    // (mode 2); its size is read at once.
    bool open(std::int16_t mode);
    // A new file, or an existing one emptied, for writing in order.
    bool create();
    long size() const { return size_; }

    // Exactly `count` bytes at `offset`; a file that holds fewer fails.
    bool readAt(long offset, std::uint8_t* into, long count);
    // `count` bytes at `offset` as one write (mode 2).
    bool writeAt(long offset, const std::uint8_t* bytes, long count);
    // The next bytes of a created file.
    bool write(const std::uint8_t* bytes, long count);
    // Closes; a created file's last bytes are flushed first, and a failure
    // to write them is told.
    bool close();

    // For a write that failed part-way. Each gives what is wrong, or
    // nothing when it is done, and leaves failure() the write's.
    // Closes a file open() opened and cuts it back to `size` bytes, so that
    // a failed append leaves it as it was.
    std::string cutBack(long size);
    // Closes a file create() made and removes it again.
    std::string removeCreated();

    const std::string& name() const { return name_; }
    // The host path the name leads to, for a line under the failure.
    std::string where() const;
    const std::string& failure() const { return failure_; }
    // The failure's reason alone: "the disk is full".
    const std::string& reason() const { return reason_; }

private:
    bool fail(const std::string& operation, const std::string& reason);
    // The failure the file services noted for the last call.
    bool failFromTable(const std::string& operation, lib::FileError err);
    // Notes which file the name led to once it is open, so that a later
    // cut or removal reaches that file and no other put there meanwhile.
    void noteIdentity();
    // The system's reason when the name no longer leads to that file, or
    // when its open failed; a descriptor otherwise.
    int reopenSame(std::string& why) const;
    void closeUnchecked();

    Kestrum& k_;
    std::string name_;
    lib::Handle handle_ = 0;
    bool open_ = false;
    bool created_ = false;
    long size_ = 0;
    std::string failure_;
    std::string reason_;
    std::string hostPath_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// The name of a file beside `name` with another extension:
// C:\RA\SYSINFO.BBS and "BAK" give C:\RA\SYSINFO.BAK.
std::string WithExtension(const std::string& name, const std::string& extension);

}  // namespace kestrum::orlik
