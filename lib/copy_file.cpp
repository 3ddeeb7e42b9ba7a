#include "lib/copy_file.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/error_words.h"
#include "host/file_io.h"

namespace kestrum::lib {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Why a step failed: errno, and words where errno has none that fit.
struct CopyFailure {
    int error = 0;
    std::string reason;  // empty: errno's words
};

// Opens a file that must be a regular one. O_NONBLOCK keeps a FIFO at the
// name from hanging the open; it is cleared again for the copy itself.
int OpenRegular(const std::string& path, int flags, CopyFailure& failure) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure.error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure.error = EINVAL;
        failure.reason = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteAt(int fd, const char* data, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        data += w;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies at most `size` bytes (the source's size when the copy began, so a
// source that grows meanwhile cannot fill the disk). Gives the bytes
// written, or -1 with errno set; `readFailed` tells which side failed.
off_t CopyBytes(int in, int out, off_t size, bool& readFailed) {
    std::vector<char> buffer(kChunk);
    off_t done = 0;
    while (done < size) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - done, static_cast<off_t>(kChunk)));
        const ssize_t r = ::pread(in, buffer.data(), want, done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            readFailed = true;
            return -1;
        }
        if (r == 0) break;  // the source shrank: copy what it holds
        if (!WriteAt(out, buffer.data(), static_cast<std::size_t>(r), done)) {
            readFailed = false;
            return -1;
        }
        done += r;
    }
    return done;
}

off_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}


struct HostCopy {
    CopyOutcome outcome;
    std::string sourceName;
    std::string targetName;

    bool fail(const std::string& step, const std::string& name, const CopyFailure& f) {
        outcome.ok = false;
        outcome.error = f.error;
        outcome.step = step;
        outcome.path = name;
        outcome.reason = f.reason.empty() ? host::ErrnoInWords(f.error) : f.reason;
        return false;
    }
    bool failErrno(const std::string& step, const std::string& name) {
        return fail(step, name, CopyFailure{errno, ""});
    }
};

// The new file takes the old backup's mode, or the source's; run as root,
// it keeps the source's owner, so the BBS can still read what it backs up.
void MatchOwnerAndMode(int out, int in, const std::string& target) {
    struct stat src {};
    struct stat old {};
    const bool haveSource = ::fstat(in, &src) == 0;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(out, old.st_mode & 07777);
    } else if (haveSource) {
        ::fchmod(out, src.st_mode & 0777);
    }
    if (haveSource && ::geteuid() == 0 && ::fchown(out, src.st_uid, src.st_gid) != 0) {
        // Not fatal: the copy is whole; only its owner differs.
    }
}

bool BackUp(HostCopy& c, const std::string& from, const std::string& to) {
    CopyFailure f;
    const int in = OpenRegular(from, O_RDONLY, f);
    if (in < 0) return c.fail("reading", c.sourceName, f);
    std::string temp = to + "-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return c.failErrno("creating a file beside", c.targetName);
    }
    MatchOwnerAndMode(out, in, to);
    // A clone of the source's blocks where the file system offers one: a
    // copy on write, so a later write of either in place leaves the other
    // as it was. Elsewhere the bytes.
    bool ok = ::ioctl(out, FICLONE, in) == 0;
    if (!ok) {
        bool readFailed = false;
        ok = CopyBytes(in, out, SizeOf(in), readFailed) >= 0;
        if (!ok) readFailed ? c.failErrno("reading", c.sourceName) : c.failErrno("writing", c.targetName);
    }
    ::close(in);
    if (ok && ::fsync(out) != 0) ok = c.failErrno("writing", c.targetName);
    if (::close(out) != 0 && ok) ok = c.failErrno("writing", c.targetName);
    if (ok && ::rename(temp.c_str(), to.c_str()) != 0) ok = c.failErrno("replacing", c.targetName);
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    host::SyncFolderOf(to);
    return true;
}

// `size` bytes of `in` written over `to` in place (its owner, mode and
// links stay), which is then cut to what was written.
bool WriteHeldInPlace(HostCopy& c, int in, off_t size, const std::string& to) {
    CopyFailure f;
    const int out = OpenRegular(to, O_WRONLY, f);
    if (out < 0) return c.fail("opening", c.targetName, f);
    c.outcome.targetTouched = true;
    bool readFailed = false;
    const off_t written = CopyBytes(in, out, size, readFailed);
    bool ok = written >= 0;
    if (!ok) {
        readFailed ? c.failErrno("reading", c.sourceName) : c.failErrno("writing", c.targetName);
    }
    if (ok && ::ftruncate(out, written) != 0) ok = c.failErrno("writing", c.targetName);
    if (ok && ::fsync(out) != 0) ok = c.failErrno("writing", c.targetName);
    if (::close(out) != 0 && ok) ok = c.failErrno("writing", c.targetName);
    if (ok) c.outcome.written = written;
    return ok;
}

bool WriteInPlace(HostCopy& c, const std::string& from, const std::string& to) {
    CopyFailure f;
    const int in = OpenRegular(from, O_RDONLY, f);
    if (in < 0) return c.fail("reading", c.sourceName, f);
    const bool ok = WriteHeldInPlace(c, in, SizeOf(in), to);
    ::close(in);
    return ok;
}

using HostCopier = bool (*)(HostCopy&, const std::string&, const std::string&);

CopyOutcome RunCopy(Kestrum& k, const std::string& source, const std::string& target, HostCopier copier) {
    HostCopy c;
    c.sourceName = source;
    c.targetName = target;
    const auto from = k.paths.map(source);
    const auto to = k.paths.map(target);
    if (!from.ok() || !to.ok()) {
        c.fail("finding", from.ok() ? target : source, CopyFailure{ENOENT, "its drive has no folder on this host"});
    } else if (copier(c, from.hostPath, to.hostPath)) {
        c.outcome.ok = true;
    }
    k.backend.trace("COPY " + source + " " + target + (c.outcome.ok ? " ok" : " failed"));
    return c.outcome;
}

}  // namespace

std::string CopyOutcome::inWords() const {
    if (ok) return "";
    return step + " " + path + " failed: " + reason;
}

CopyOutcome CopyToNewFile(Kestrum& k, const std::string& source, const std::string& target) {
    return RunCopy(k, source, target, BackUp);
}

CopyOutcome CopyToNewHostFile(const HostFile& source, const HostFile& target) {
    HostCopy c;
    c.sourceName = source.name;
    c.targetName = target.name;
    c.outcome.ok = BackUp(c, source.hostPath, target.hostPath);
    return c.outcome;
}

CopyOutcome CopyIntoFile(Kestrum& k, const std::string& source, const std::string& target) {
    return RunCopy(k, source, target, WriteInPlace);
}

CopyOutcome CopyHeldIntoFile(Kestrum& k, int sourceFd, long long size, const std::string& sourceName,
                             const std::string& target) {
    HostCopy c;
    c.sourceName = sourceName;
    c.targetName = target;
    const auto to = k.paths.map(target);
    if (!to.ok()) {
        c.fail("finding", target, CopyFailure{ENOENT, "its drive has no folder on this host"});
    } else if (WriteHeldInPlace(c, sourceFd, static_cast<off_t>(size), to.hostPath)) {
        c.outcome.ok = true;
    }
    k.backend.trace("COPY " + sourceName + " " + target + (c.outcome.ok ? " ok" : " failed"));
    return c.outcome;
}

void StartCopyReport(Kestrum& k) {
    k.con.MOVETO(0, 0);
    k.con.SETCOLOR(0, 0);
    k.con.PUTLINE(" ");
}

void FinishCopyReport(Kestrum& k, const CopyOutcome& outcome) {
    k.con.TTYLINE(outcome.ok ? "        1 file(s) copied." : "        0 file(s) copied.");
}

}  // namespace kestrum::lib
