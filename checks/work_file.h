// The work file of the pair checks: for each user, in file order, the 36
// bytes of the name and the bytes of the one field the check compares. It
// is built from USERS.BBS at the start of a pair check and read back into
// memory once, so the pair pass never goes back to the disk.
//
// Its usual name, USERS.VEK in the current directory, is also the name of
// the backup of the user file in the user-base directory. When the two
// resolve to the same host file (the program runs in the user-base
// directory), the work file is KESTRUM.WRK instead, so that no check ever
// deletes, overwrites or reads the backup.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "checks/aligned_bytes.h"
#include "checks/check_definition.h"
#include "checks/file_trouble.h"
#include "console/text.h"
#include "lib/context.h"
#include "userbase/user_file.h"

namespace kestrum::checks {

constexpr std::string_view kWorkFileName = "USERS.VEK";
constexpr std::string_view kSeparateWorkFileName = "KESTRUM.WRK";

// The name the checks use for their work file.
std::string WorkFileName(Kestrum& k);

struct WorkFileBuild {
    std::int32_t bytes = 0;  // what the work file should hold
    // What failed: the copying stopped there and the file is not whole.
    std::optional<FileTrouble> trouble;
};

// Deletes and creates the work file, then copies the name and the `bytes`
// bytes at `offset` of every whole record of USERS.BBS into it. Every byte
// is known to have reached the file, or the result says why not.
WorkFileBuild BuildWorkFile(Kestrum& k, const std::string& workFileName, int offset, int bytes);

// The text a name display shows, written into a buffer of its own so that
// a pass showing every user makes no text value per user.
struct ShownText {
    std::array<char, text::kMaxLength> chars{};
    std::size_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
};

// A work file's bytes in memory. Offsets are those of the work file; what
// lies past its end reads as 0, as a read there gives.
class WorkImage {
public:
    // A work file as it stands: its records one after another.
    WorkImage(std::string_view bytes, int recordSize);
    WorkImage(AlignedBytes bytes, int recordSize);
    // Records kept `stride` bytes apart, each the 36 bytes of a name at its
    // start and a check's copied bytes at `fieldAt`, read as that check's
    // work file of `count` records of `recordSize` bytes would be: byte for
    // byte, a text that runs past its field running on into what the file
    // holds there. Several checks' views share one copy of the records.
    WorkImage(std::shared_ptr<const AlignedBytes> records, long count, int stride, int fieldAt, int recordSize);

    long count() const { return count_; }
    int recordSize() const { return recordSize_; }
    // Where a user's name and copied field start.
    long nameAt(long user) const { return user * recordSize_; }
    long fieldAt(long user) const { return user * recordSize_ + kNameBytes; }

    std::uint8_t byteAt(long offset) const {
        if (offset < 0 || offset >= size_) return 0;
        return bytes_->data()[static_cast<std::size_t>(plain_ ? offset : Stored(offset))];
    }
    // The `count` bytes from `offset` in place, or nothing when they do not
    // all lie in the file, or not side by side in memory (then byteAt
    // reads them).
    const std::uint8_t* bytesAt(long offset, long count) const;
    // The length-prefixed text at `offset` as the name display reads it:
    // zero bytes add nothing, the first 80 characters are kept.
    text::Text textAt(long offset) const;
    // The same, padded with spaces to 24 characters as it is shown.
    text::Text shownAt(long offset) const;
    std::string_view shownInto(long offset, ShownText& shown) const;
    // The length of shownAt(offset), found without making it.
    int shownLengthAt(long offset) const;

private:
    long Stored(long offset) const {
        const long user = offset / recordSize_;
        const long at = offset - user * recordSize_;
        return user * stride_ + (at < kNameBytes ? at : fieldAt_ + at - kNameBytes);
    }

    std::shared_ptr<const AlignedBytes> bytes_;
    int recordSize_;
    int stride_;
    int fieldAt_;
    long count_;
    long size_;  // of the work file it reads as
    bool plain_;  // stored as the work file holds it
};

// Opens the work file for reading as the user file and gives its size; a
// failed open or size query is fatal.
struct OpenedWorkFile {
    userbase::UserFile file;
    std::int32_t size = 0;
};
OpenedWorkFile OpenWorkFile(Kestrum& k, const std::string& workFileName);

// Reads the whole work file (opened as above) and closes it.
WorkImage LoadWorkFile(Kestrum& k, const std::string& workFileName, int recordSize);
// The same for a pass: `trouble` says why the image is not the file as it
// was built (a failed read, or another size than `build` wrote).
WorkImage LoadWorkFile(Kestrum& k, const std::string& workFileName, int recordSize, const WorkFileBuild& build,
                       std::optional<FileTrouble>& trouble);

}  // namespace kestrum::checks
