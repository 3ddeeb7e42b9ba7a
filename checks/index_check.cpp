#include "checks/index_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/error_words.h"
#include "host/open_file.h"
#include "userbase/user_index.h"

namespace kestrum::checks {

namespace {

namespace L = userbase::RecordLayout;

// Index entries read at a time: 32 KB.
constexpr long kEntriesPerRead = 4096;

std::string Hex(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}


// A companion file of USERS.BBS as found: open for reading, or why not.
// A link is never followed and a folder never read: either is said, as the
// file cannot be what the BBS keeps there.
class Companion {
public:
    Companion(Kestrum& k, std::string name) : name_(std::move(name)) {
        const host::MappedPath mapped = k.paths.map(k.ra.userBase + name_);
        struct stat st {};
        if (!mapped.ok() || ::lstat(mapped.hostPath.c_str(), &st) != 0) {
            if (mapped.ok() && errno != ENOENT && errno != ENOTDIR) trouble_ = "cannot be read: " + host::ErrnoInWords(errno);
            missing_ = !trouble_;
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            trouble_ = "is a symbolic link, not followed";
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            trouble_ = "is a folder, not a file";
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            trouble_ = "is not a plain file";
            return;
        }
        fd_ = host::OpenNoFollow(mapped.hostPath, O_RDONLY, 0);
        // Something else may have been put at the name since it was looked at.
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            trouble_ = "cannot be read: " + host::ErrnoInWords(fd_ < 0 ? errno : EACCES);
            return;
        }
        size_ = static_cast<long long>(st.st_size);
    }
    ~Companion() {
        if (fd_ >= 0) ::close(fd_);
    }
    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;

    const std::string& name() const { return name_; }
    bool missing() const { return missing_; }
    // Why the file cannot be used, when it is there but no file to read.
    const std::optional<std::string>& trouble() const { return trouble_; }
    bool readable() const { return fd_ >= 0; }
    long long size() const { return size_; }

    // Up to `count` bytes from `offset`; how many came (fewer at the end),
    // or -1 with errno set.
    long Read(long long offset, std::uint8_t* into, long count) const {
        long got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd_, into + got, static_cast<std::size_t>(count - got), offset + got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            got += n;
        }
        return got;
    }

private:
    std::string name_;
    int fd_ = -1;
    long long size_ = 0;
    bool missing_ = false;
    std::optional<std::string> trouble_;
};

std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "800 bytes, 1200 for 3 users": the file's size beside the one its users
// need.
std::string SizeWords(long long size, long long expected, long users) {
    return Count(size, "byte", "bytes") + ", " + std::to_string(expected) + " for " + Count(users, "user", "users");
}

FindingWords Words(const std::string& file, const std::string& what) {
    return {text::Text(file + " " + what), text::Text(" " + what)};
}

class IndexRule final : public UserRule {
public:
    IndexRule(Kestrum& k, const CheckDefinition& check, long users)
        : check_(check),
          users_(users), index_(k, "USERSIDX.BBS"), lastRead_(k, "LASTREAD.BBS"), extensions_(k, "USERSXI.BBS") {
        if (index_.readable()) indexed_ = std::min<long long>(users, index_.size() / userbase::kIndexEntrySize);
        if (extensions_.readable()) {
            extensionRecords_ = extensions_.size() / userbase::kExtensionRecordSize;
            owners_.reserve(static_cast<std::size_t>(users));
        }
    }

    void FileFindings(const std::function<void(const FileFinding&)>& take) override {
        const auto file = [&](int field, const Companion& c, const std::string& what) {
            take({field, text::Text(c.name()), Words(c.name(), what)});
        };
        if (index_.missing()) {
            file(kIndexFile, index_, "is missing");
        } else if (index_.trouble()) {
            file(kIndexFile, index_, *index_.trouble());
        } else {
            const long long expected = users_ * userbase::kIndexEntrySize;
            // A BBS rebuilds a short index at its next start, but meanwhile
            // finds no one past its end; a long one it keeps, out of step.
            if (index_.size() < expected) file(kIndexFile, index_, "is short: " + SizeWords(index_.size(), expected, users_));
            if (index_.size() > expected) file(kIndexFile, index_, "is long: " + SizeWords(index_.size(), expected, users_));
        }
        if (lastRead_.trouble()) {
            file(kLastReadFile, lastRead_, *lastRead_.trouble());
        } else if (lastRead_.readable() && lastRead_.size() != users_ * userbase::kLastReadSize) {
            file(kLastReadFile, lastRead_, "is " + SizeWords(lastRead_.size(), users_ * userbase::kLastReadSize, users_));
        }
        if (extensions_.trouble()) file(kExtension, extensions_, *extensions_.trouble());
    }

    unsigned Examine(long user, RecordBytes record) override {
        unsigned found = 0;
        if (user < indexed_) {
            if (!Entry(user)) {
                found |= 1u << kIndexFile;  // said once: no entry after it is compared
            } else {
                const userbase::IndexEntry& e = *entry_;
                if (!userbase::IndexCrcFits(e.nameCrc, userbase::StoredText(record, L::name))) {
                    found |= 1u << kIndexName;
                }
                if (!userbase::IndexCrcFits(e.handleCrc, userbase::StoredText(record, L::handle))) {
                    found |= 1u << kIndexHandle;
                }
            }
        }
        if (extensions_.readable()) found |= ExamineExtension(user, userbase::Le32(record.data() + L::extensionRecord.offset));
        return found;
    }

    FindingWords Describe(long user, RecordBytes record, int field) const override {
        const std::string rec = " rec " + std::to_string(user) + ":";
        const std::string label(check_.fields[static_cast<std::size_t>(field)].entryLabel);
        if (field == kIndexFile) {
            return {text::Text("USERSIDX.BBS cannot be read from entry " + std::to_string(user) + " on: " + readError_),
                    text::Text(rec + " " + label + " unreadable from here")};
        }
        if (field == kIndexName || field == kIndexHandle) {
            const bool name = field == kIndexName;
            const std::string_view stored = userbase::StoredText(record, name ? L::name : L::handle);
            const std::uint32_t held = name ? entry_->nameCrc : entry_->handleCrc;
            const std::uint32_t ascii = userbase::IndexCrc(stored, userbase::IndexCasing::Ascii);
            const std::uint32_t cp437 = userbase::IndexCrc(stored, userbase::IndexCasing::Cp437);
            const std::string expected = Hex(ascii) + (cp437 != ascii ? " or " + Hex(cp437) : "");
            return {text::Text("USERSIDX.BBS holds " + Hex(held) + " for the " + (name ? "name" : "handle") + ", " +
                               expected + " expected"),
                    text::Text(rec + label + ", CRC " + Hex(held))};
        }
        const std::string pointer = std::to_string(pointer_);
        if (sharedWith_ >= 0) {
            const std::string owner = std::to_string(sharedWith_);
            return {text::Text("USERSXI.BBS record " + pointer + " is record " + owner + "'s too"),
                    text::Text(rec + label + " " + pointer + " is rec " + owner + "'s too")};
        }
        return {text::Text("USERSXI.BBS record " + pointer + " is past its end: " +
                           Count(extensionRecords_, "record", "records")),
                text::Text(rec + label + " " + pointer + " past its end")};
    }

private:
    // The user's index entry, from the block read last or a new block;
    // false when it could not be read.
    bool Entry(long user) {
        if (user < blockFirst_ || user >= blockFirst_ + blockCount_) {
            blockFirst_ = user;
            blockCount_ = std::min<long long>(kEntriesPerRead, indexed_ - user);
            block_.resize(static_cast<std::size_t>(blockCount_ * userbase::kIndexEntrySize));
            const long want = static_cast<long>(block_.size());
            const long got = index_.Read(user * userbase::kIndexEntrySize, block_.data(), want);
            if (got < want) {
                // Cut short since its size was taken, or a read error: the
                // entries from here on are not compared.
                readError_ = got < 0 ? host::ErrnoInWords(errno) : "the file ends early";
                indexed_ = user;
                blockCount_ = 0;
                return false;
            }
        }
        const std::size_t at = static_cast<std::size_t>((user - blockFirst_) * userbase::kIndexEntrySize);
        entry_ = userbase::DecodeIndexEntry(std::span<const std::uint8_t, userbase::kIndexEntrySize>(
            block_.data() + at, userbase::kIndexEntrySize));
        return true;
    }

    // A pointer of 0 is taken for "no extension record": a record that
    // never had one holds 0, as do bases written by tools that knew no
    // USERSXI.BBS, and reporting every such user as sharing record 0
    // would bury the real findings. So 0 is neither past the end nor
    // shared; any other pointer is a record number counted from 0.
    unsigned ExamineExtension(long user, std::uint32_t pointer) {
        sharedWith_ = -1;
        pointer_ = pointer;
        if (pointer == 0) return 0;
        if (pointer >= extensionRecords_) return 1u << kExtension;
        const auto [at, added] = owners_.try_emplace(pointer, static_cast<std::uint32_t>(user));
        if (added) return 0;
        sharedWith_ = at->second;
        return 1u << kExtension;
    }

    const CheckDefinition& check_;
    long users_;
    Companion index_;
    Companion lastRead_;
    Companion extensions_;
    // The users with an entry to compare: those the index reaches.
    long long indexed_ = 0;
    std::vector<std::uint8_t> block_;
    long long blockFirst_ = 0;
    long long blockCount_ = 0;
    std::string readError_;
    std::optional<userbase::IndexEntry> entry_;
    long long extensionRecords_ = 0;
    // The first user of each extension record pointed at: a user each at
    // most, however many findings there are.
    std::unordered_map<std::uint32_t, std::uint32_t> owners_;
    // The user examined last: its pointer, and whose record it is too.
    std::uint32_t pointer_ = 0;
    long sharedWith_ = -1;
};

}  // namespace

std::unique_ptr<UserRule> MakeIndexRule(Kestrum& k, const CheckDefinition& check, long users) {
    return std::make_unique<IndexRule>(k, check, users);
}

}  // namespace kestrum::checks
