// node-player: a DOS node under an emulator, as far as USERS.BBS sees it,
// for the tests. It takes record locks the way dosemu2 does (flock around
// an OFD lock change) or the way DOSBox-X does (a classic POSIX lock),
// writes whole records under them, and says what lock it sees over a range.
//
//   node-player hold FILE START LENGTH ofd|posix
//       takes a write lock, says "held", keeps it until standard input ends
//   node-player probe FILE START LENGTH
//       "free", or "write START LENGTH" / "read START LENGTH" for the first
//       lock another holder has over the range (F_OFD_GETLK)
//   node-player write-loop FILE FIELD RECORD...
//       until standard input ends: for each record in turn, lock it, read
//       it whole, read it again after a pause (nobody may write under the
//       lock), put the pass's number in the 4 bytes at FIELD and write the
//       record back whole; then "record R pass N" for each, and
//       "written under lock R" for every record that changed under its lock
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long kRecordSize = 1016;

int Usage() {
    std::fprintf(stderr,
                 "usage: node-player hold FILE START LENGTH ofd|posix\n"
                 "       node-player probe FILE START LENGTH\n"
                 "       node-player write-loop FILE FIELD RECORD...\n");
    return 2;
}

int Open(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) std::fprintf(stderr, "node-player: %s: %s\n", path, std::strerror(errno));
    return fd;
}

struct flock Range(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// As dosemu2 changes a lock: flock(LOCK_EX), F_OFD_SETLK, flock(LOCK_UN).
bool OfdLock(int fd, short type, off_t start, off_t length) {
    if (::flock(fd, LOCK_EX) != 0) return false;
    struct flock range = Range(type, start, length);
    const bool ok = ::fcntl(fd, F_OFD_SETLK, &range) == 0;
    ::flock(fd, LOCK_UN);
    return ok;
}

bool InputEnded() {
    struct pollfd p {0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c = 0;
    return ::read(0, &c, 1) <= 0;
}

bool ReadAll(int fd, std::uint8_t* into, long at) {
    return ::pread(fd, into, kRecordSize, at) == kRecordSize;
}

int Hold(const char* path, off_t start, off_t length, const std::string& kind) {
    const int fd = Open(path);
    if (fd < 0) return 1;
    bool ok = false;
    if (kind == "ofd") {
        ok = OfdLock(fd, F_WRLCK, start, length);
    } else if (kind == "posix") {
        struct flock range = Range(F_WRLCK, start, length);
        ok = ::fcntl(fd, F_SETLK, &range) == 0;
    } else {
        return Usage();
    }
    if (!ok) {
        std::printf("refused %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

int Probe(const char* path, off_t start, off_t length) {
    const int fd = Open(path);
    if (fd < 0) return 1;
    struct flock range = Range(F_WRLCK, start, length);
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0) {
        std::fprintf(stderr, "node-player: F_OFD_GETLK: %s\n", std::strerror(errno));
        return 1;
    }
    if (range.l_type == F_UNLCK) {
        std::printf("free\n");
    } else {
        std::printf("%s %lld %lld\n", range.l_type == F_WRLCK ? "write" : "read", static_cast<long long>(range.l_start),
                    static_cast<long long>(range.l_len));
    }
    return 0;
}

int WriteLoop(const char* path, long field, const std::vector<long>& records) {
    const int fd = Open(path);
    if (fd < 0) return 1;
    std::vector<unsigned> passes(records.size(), 0);
    std::vector<long> writtenUnder;
    std::printf("started\n");
    std::fflush(stdout);
    for (unsigned pass = 1; !InputEnded(); ++pass) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const long at = records[i] * kRecordSize;
            // A lock refused is what DOS hears as access denied: the BBS
            // tries again.
            while (!OfdLock(fd, F_WRLCK, at, kRecordSize)) std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::uint8_t first[kRecordSize];
            std::uint8_t again[kRecordSize];
            const bool read = ReadAll(fd, first, at);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (read && ReadAll(fd, again, at)) {
                if (std::memcmp(first, again, kRecordSize) != 0) writtenUnder.push_back(records[i]);
                for (int b = 0; b < 4; ++b) again[field + b] = static_cast<std::uint8_t>(pass >> (8 * b));
                if (::pwrite(fd, again, kRecordSize, at) == kRecordSize) passes[i] = pass;
            }
            OfdLock(fd, F_UNLCK, at, kRecordSize);
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) std::printf("record %ld pass %u\n", records[i], passes[i]);
    for (long r : writtenUnder) std::printf("written under lock %ld\n", r);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string verb = argv[1];
    const char* path = argv[2];
    if (verb == "hold" && argc == 6) return Hold(path, std::atoll(argv[3]), std::atoll(argv[4]), argv[5]);
    if (verb == "probe" && argc == 5) return Probe(path, std::atoll(argv[3]), std::atoll(argv[4]));
    if (verb == "write-loop" && argc >= 5) {
        std::vector<long> records;
        for (int i = 4; i < argc; ++i) records.push_back(std::atol(argv[i]));
        return WriteLoop(path, std::atol(argv[3]), records);
    }
    return Usage();
}
