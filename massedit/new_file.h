// A file of the user base written whole (a rebuilt index, a pack's copies):
// made beside the one it will replace, with that one's owner and mode,
// hashed as it is written so the journal can say what it holds, and synced
// before a rename puts it in place. FileHash reads a file back the same way,
// for an undo that must know the file is still what was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::massedit {

// FNV-1a, 64 bits, over every byte.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
std::uint64_t HashOn(std::uint64_t hash, const std::uint8_t* bytes, std::size_t n);

class NewFile {
public:
    // `replacing`.NEW, made afresh; whatever stood at that name goes first.
    explicit NewFile(const std::string& replacing);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Gathered in a buffer of a megabyte: a file of small records costs a
    // write per megabyte.
    void write(const std::uint8_t* bytes, std::size_t n);
    // Synced and closed; false when any step failed (errno says why).
    bool finish();
    // Takes the place of the file it replaces.
    bool putInPlace();
    // Gone, when it will not be put in place (as it is when it goes out of
    // scope unplaced).
    void discard();

    const std::string& path() const { return path_; }
    long long size() const { return size_; }
    std::uint64_t hash() const { return hash_; }

private:
    std::string replacing_;
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
    long long size_ = 0;
    std::uint64_t hash_ = kHashStart;
    bool placed_ = false;
    std::vector<std::uint8_t> buffer_;
    void flush();
};

// The hash and length of a file; `readable` false when it cannot be read.
std::uint64_t FileHash(const std::string& hostPath, long long& size, bool& readable);

}  // namespace kestrum::massedit
