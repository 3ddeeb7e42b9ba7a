/*
 * Carries one named file from open() or create() through reads or writes to close(), turning each
 * failed step into words that fail() stores. Both ways in first ask refused(), then note the
 * file's device and inode. If a write fails part-way, cutBack() or removeCreated() closes the
 * handle and uses that note to reach the same file again. Those two return their own trouble as
 * text, so the stored failure stays the write's. The destructor closes what is left open and
 * reports nothing.
 */
#include "orlik/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/error_words.h"
#include "host/open_file.h"

namespace kestrum::orlik {

NamedFile::NamedFile(Kestrum& k, std::string name) : k_(k), name_(std::move(name)) {}

NamedFile::~NamedFile() { closeUnchecked(); }

// Does nothing when already closed, so the destructor may follow close(), cutBack() or
// removeCreated() without closing a handle twice.
void NamedFile::closeUnchecked() {
    if (!open_) return;
    lib::FileError ignored = 0;
    k_.files.FCLOSE(handle_, ignored);
    open_ = false;
}

// The result is false in every case, so a caller can return it directly as its own failure;
// refused() negates it because there true means refused.
bool NamedFile::fail(const std::string& operation, const std::string& reason) {
    failure_ = operation + " " + name_ + ": " + reason;
    reason_ = reason;
    return false;
}

bool NamedFile::failFromTable(const std::string& operation, lib::FileError err) {
    // lastFailure() speaks of the latest failed call, so this has to run before another file
    // service is used.
    const auto& last = k_.files.lastFailure();
    return fail(operation, host::DosFailureInWords(err, last ? last->systemError : 0));
}

std::string NamedFile::where() const {
    const host::MappedPath mapped = k_.paths.map(name_);
    // Empty too when the host path equals the name, since the line would then say the same thing
    // twice.
    if (!mapped.ok() || mapped.hostPath == name_) return "";
    return "(" + name_ + " = " + mapped.hostPath + ")";
}

bool NamedFile::exists() const {
    const host::MappedPath mapped = k_.paths.map(name_);
    struct stat st {};
    return mapped.ok() && ::stat(mapped.hostPath.c_str(), &st) == 0;
}

bool NamedFile::refused(const std::string& operation) {
    const host::MappedPath mapped = k_.paths.map(name_);
    if (!mapped.ok()) {
        const std::string variable = host::DosPaths::driveVariable(mapped.unmappedDrive);
        return !fail(operation, "drive " + std::string(1, mapped.unmappedDrive) + " has no folder on this host (set " +
                                    variable + ")");
    }
    struct stat st {};
    if (::stat(mapped.hostPath.c_str(), &st) != 0) return false;  // the open says why
    // Folders and special files are turned away before the open, which on a pipe could wait for
    // its other end.
    if (S_ISDIR(st.st_mode)) return !fail(operation, "it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return !fail(operation, "it is not a regular file");
    return false;
}

bool NamedFile::open(std::int16_t mode) {
    if (refused("Opening")) return false;
    lib::FileError err = 0;
    k_.files.FOPEN(name_, mode, handle_, err);
    if (err != 0) return failFromTable("Opening", err);
    // Set before the size is read, so that if FSIZE fails the destructor still closes the handle.
    open_ = true;
    noteIdentity();
    std::int32_t size = 0;
    k_.files.FSIZE(handle_, size, err);
    if (err != 0) return failFromTable("Reading the size of", err);
    size_ = size;
    return true;
}

bool NamedFile::create() {
    if (refused("Creating")) return false;
    lib::FileError err = 0;
    k_.files.FCREATE(name_, handle_, err);
    if (err != 0) return failFromTable("Creating", err);
    open_ = true;
    // Tells close() to flush first; a file from open() is closed without that step.
    created_ = true;
    noteIdentity();
    return true;
}

void NamedFile::noteIdentity() {
    hostPath_ = k_.paths.map(name_).hostPath;
    struct stat st {};
    // When stat fails, device_ and inode_ keep their earlier values, 0 at first, and reopenSame()
    // compares against those.
    if (::stat(hostPath_.c_str(), &st) != 0) return;
    device_ = static_cast<std::uint64_t>(st.st_dev);
    inode_ = static_cast<std::uint64_t>(st.st_ino);
}

// On success the caller owns the descriptor and must close it, and why is left untouched;
// cutBack() counts on that for its empty result.
int NamedFile::reopenSame(std::string& why) const {
    // The file services have no call that cuts a file; this opens the same
    // file beside them, without waiting on whatever may be at the name.
    const int fd = host::OpenExisting(hostPath_, O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        why = host::ErrnoInWords(errno);
        return -1;
    }
    struct stat st {};
    // Checked on the descriptor, not the name, so the file compared is the very one that would be
    // cut.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_dev) != device_ ||
        static_cast<std::uint64_t>(st.st_ino) != inode_) {
        ::close(fd);
        why = "another file is at its name now";
        return -1;
    }
    return fd;
}

std::string NamedFile::cutBack(long size) {
    // Closed first so that nothing from the handle can reach the file after the cut.
    closeUnchecked();
    std::string why;
    const int fd = reopenSame(why);
    if (fd < 0) return why;
    // If an append to a 500-byte file stopped after 37 bytes, a size of 500 drops those 37.
    // ftruncate also lengthens a file, so size must be the length before the append.
    const bool cut = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    // errno is read before the descriptor is closed, as close may change it.
    if (!cut) why = host::ErrnoInWords(errno);
    ::close(fd);
    return why;
}

std::string NamedFile::removeCreated() {
    closeUnchecked();
    std::string why;
    // unlink takes a name, so the descriptor serves only to check that the name still leads to the
    // created file.
    const int fd = reopenSame(why);
    if (fd < 0) return why;
    ::close(fd);
    if (::unlink(hostPath_.c_str()) != 0) return host::ErrnoInWords(errno);
    return "";
}

bool NamedFile::readAt(long offset, std::uint8_t* into, long count) {
    lib::FileError err = 0;
    // Offsets and counts are narrowed to 32 bits here and in the writes, so both must stay below 2
    // GiB.
    k_.files.FSEEK(handle_, static_cast<std::int32_t>(offset), 0, err);
    if (err != 0) return failFromTable("Reading", err);
    std::int32_t got = 0;
    k_.files.FREAD(handle_, into, static_cast<std::int32_t>(count), got, err);
    if (err != 0) return failFromTable("Reading", err);
    // A short read is a failure even without an error code: 20 bytes got of 50 at offset 100 says
    // it ends at byte 120.
    if (got != count) return fail("Reading", "it ends at byte " + std::to_string(offset + got));
    return true;
}

// An append through here does not change size(), which keeps the value read by open().
bool NamedFile::writeAt(long offset, const std::uint8_t* bytes, long count) {
    lib::FileError err = 0;
    k_.files.FSEEK(handle_, static_cast<std::int32_t>(offset), 0, err);
    if (err != 0) return failFromTable("Writing", err);
    k_.files.FWRITE(handle_, bytes, static_cast<std::int32_t>(count), err);
    if (err != 0) return failFromTable("Writing", err);
    return true;
}

bool NamedFile::write(const std::uint8_t* bytes, long count) {
    lib::FileError err = 0;
    k_.files.FWRITE(handle_, bytes, static_cast<std::int32_t>(count), err);
    if (err != 0) return failFromTable("Writing", err);
    return true;
}

bool NamedFile::close() {
    if (!open_) return true;
    lib::FileError err = 0;
    if (created_) {
        // Flushing apart from the close lets a failure on the last bytes be told as Writing. It is
        // put into words before FCLOSE, which reuses err.
        k_.files.fflush(handle_, err);
        if (err != 0) {
            failFromTable("Writing", err);
            k_.files.FCLOSE(handle_, err);
            open_ = false;
            return false;
        }
    }
    k_.files.FCLOSE(handle_, err);
    // Cleared even if the close failed, so the destructor does not try the handle again.
    open_ = false;
    if (err != 0) return failFromTable("Closing", err);
    return true;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
    const std::size_t folder = name.find_last_of("\\/:");
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last separator: C:\RA.1\USERS with BAK becomes
    // C:\RA.1\USERS.BAK, and a.b.c becomes a.b.BAK.
    const bool hasExtension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
    return (hasExtension ? name.substr(0, dot) : name) + "." + extension;
}

}  // namespace kestrum::orlik
