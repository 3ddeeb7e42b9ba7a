// A file of the user base written whole (a rebuilt index, a pack's copies):
// made beside the one it will replace, with that one's owner and mode,
// hashed as it is written so the journal can say what it holds, and synced
// before a rename puts it in place. FileHash reads a file back the same way,
// for an undo that must know the file is still what was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::massedit {

// What a journal's FILE line says a file holds: XXH3 (64 bits) since the
// pack, whose files are large; FNV-1a in the lines of earlier versions,
// still read so that their changes can be undone.
enum class HashKind { Xxh3, Fnv1a };
// The hash of no bytes at all, for a file that was removed.
std::uint64_t HashOfNothing();

// A hash fed piece by piece.
class StreamingHash {
public:
    explicit StreamingHash(HashKind kind = HashKind::Xxh3);
    ~StreamingHash();
    StreamingHash(const StreamingHash&) = delete;
    StreamingHash& operator=(const StreamingHash&) = delete;
    void add(const std::uint8_t* bytes, std::size_t n);
    std::uint64_t value() const;

private:
    HashKind kind_;
    std::uint64_t fnv_;
    struct Xxh3;  // the library's state, kept out of this header
    std::unique_ptr<Xxh3> xxh3_;
};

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
    // The XXH3 of what was written.
    std::uint64_t hash() const { return hash_.value(); }

private:
    std::string replacing_;
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
    long long size_ = 0;
    StreamingHash hash_;
    bool placed_ = false;
    std::vector<std::uint8_t> buffer_;
    void flush();
};

// The hash and length of a file; `readable` false when it cannot be read.
std::uint64_t FileHash(const std::string& hostPath, long long& size, bool& readable, HashKind kind = HashKind::Xxh3);

}  // namespace kestrum::massedit
