#include "checks/work_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "checks/check_definition.h"
#include "checks/record_block.h"
#include "lib/fatal.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

namespace {

namespace fs = std::filesystem;

bool SameNameIgnoringCase(const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string();
    const std::string y = b.filename().string();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
    });
}

// Whether two host paths name the same file, existing or not: the same
// inode when both exist, else the same folder and a name that differs at
// most in case (the program matches names as DOS does).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
    const fs::path pa = fs::absolute(a, ec);
    const fs::path pb = fs::absolute(b, ec);
    if (!SameNameIgnoringCase(pa, pb)) return false;
    if (fs::equivalent(pa.parent_path(), pb.parent_path(), ec)) return true;
    return fs::weakly_canonical(pa.parent_path(), ec) == fs::weakly_canonical(pb.parent_path(), ec);
}

FileTrouble WorkFileTrouble(std::string_view action, const std::string& workFileName, lib::FileError err,
                            int systemError) {
    return FileTrouble{action, "the work file", workFileName, FileErrorInWords(err, systemError)};
}

AlignedBytes CopyOf(std::string_view bytes) {
    AlignedBytes copy(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.data());
    return copy;
}

}  // namespace

std::string WorkFileName(Kestrum& k) {
    const std::string here = k.paths.map(kWorkFileName).hostPath;
    const std::string backup = k.paths.map(k.ra.usersVek()).hostPath;
    if (here.empty() || backup.empty() || !SameFile(here, backup)) return std::string(kWorkFileName);
    return std::string(kSeparateWorkFileName);
}

WorkFileBuild BuildWorkFile(Kestrum& k, const std::string& workFileName, int offset, int bytes) {
    k.con.DELFILE(workFileName);
    lib::Handle users = 0;
    lib::Handle work = 0;
    lib::FileError err = 0;
    lib::FileError ignored = 0;
    k.files.FOPEN(k.ra.usersBbs(), 0, users, ignored);
    // Created for writing, so the bytes are collected in the slot's buffer
    // rather than written one at a time; a temporary, so its owner alone may
    // read the users' passwords and phone numbers in it. A failed creation
    // is not the verdict: the open for reading and writing that follows it
    // is, and its code is the one the operator is shown.
    k.files.FCREATETEMP(workFileName, work, err);
    if (err != 0) {
        k.files.FOPEN(workFileName, 2, work, err);
        lib::Check(k, err);
    }
    std::int32_t size = 0;
    k.files.FSIZE(users, size, err);
    lib::Check(k, err);
    const long count = size / userbase::kRecordSize;
    WorkFileBuild build;
    build.bytes = static_cast<std::int32_t>(count * (kNameBytes + bytes));
    // Runs one write-side call; the first that fails ends the copying, as
    // the pass must not run on a work file with users missing.
    const auto attempt = [&](const auto& operation) {
        lib::FileError e = 0;
        const int systemError = SystemErrorOf([&] { operation(e); });
        if (e != 0 && !build.trouble) build.trouble = WorkFileTrouble("write", workFileName, e, systemError);
    };
    // A byte at a time, for users whose block did not come whole: the read
    // errors are not looked at and each byte is what its read gave.
    const auto copy = [&](long from, int length) {
        k.files.FSEEK(users, static_cast<std::int32_t>(from), 0, ignored);
        for (int i = 0; i < length && !build.trouble; ++i) {
            std::int16_t value = 0;
            k.files.FGETCHR(users, value, ignored);
            attempt([&](lib::FileError& e) { k.files.FPUTCHR(work, value, e); });
        }
    };
    const auto copyUser = [&](long u) {
        copy(userbase::RecordOffset(u, userbase::UserRecord::name), kNameBytes);
        copy(userbase::RecordOffset(u, offset), bytes);
    };
    // The work records of a block are made in memory and written as one
    // block: the created file's buffer cuts them into the same writes the
    // byte-at-a-time copying gave.
    const bool insideRecord = offset >= 0 && bytes >= 0 && offset + bytes <= userbase::kRecordSize;
    RecordBlock block;
    std::vector<std::uint8_t> records;
    for (long first = 0; first < count && !build.trouble; first += kBlockUsers) {
        const long last = std::min(first + kBlockUsers, count);
        if (!insideRecord || !block.Read(k, users, first, last - first)) {
            for (long u = first; u < last && !build.trouble; ++u) copyUser(u);
            continue;
        }
        records.clear();
        for (long u = first; u < last; ++u) {
            const std::uint8_t* record = block.Record(u);
            records.insert(records.end(), record, record + kNameBytes);
            records.insert(records.end(), record + offset, record + offset + bytes);
        }
        attempt([&](lib::FileError& e) {
            k.files.FWRITE(work, records.data(), static_cast<std::int32_t>(records.size()), e);
        });
    }
    // The last bytes wait in the slot's buffer, and the close does not tell
    // when writing them fails: they are committed first.
    if (!build.trouble) attempt([&](lib::FileError& e) { k.files.fflush(work, e); });
    attempt([&](lib::FileError& e) { k.files.FCLOSE(work, e); });
    k.files.FCLOSE(users, ignored);
    return build;
}

WorkImage::WorkImage(AlignedBytes bytes, int recordSize)
    : WorkImage(std::make_shared<const AlignedBytes>(std::move(bytes)), 0, recordSize, kNameBytes, recordSize) {}

WorkImage::WorkImage(std::string_view bytes, int recordSize) : WorkImage(CopyOf(bytes), recordSize) {}

WorkImage::WorkImage(std::shared_ptr<const AlignedBytes> records, long count, int stride, int fieldAt, int recordSize)
    : bytes_(std::move(records)),
      recordSize_(recordSize),
      stride_(stride),
      fieldAt_(fieldAt),
      plain_(stride == recordSize && fieldAt == kNameBytes) {
    // A work file as it stands holds as many whole records as its size
    // gives, and reads byte for byte up to its very end.
    if (plain_) {
        size_ = static_cast<long>(bytes_->size());
        count_ = recordSize > 0 ? size_ / recordSize : 0;
    } else {
        count_ = count;
        size_ = count * recordSize;
    }
}

const std::uint8_t* WorkImage::bytesAt(long offset, long count) const {
    if (offset < 0 || count < 0 || offset + count > size_) return nullptr;
    if (plain_) return bytes_->data() + offset;
    const long user = offset / recordSize_;
    const long at = offset - user * recordSize_;
    const bool inName = at + count <= kNameBytes;
    const bool inField = at >= kNameBytes && at + count <= recordSize_;
    if (!inName && !inField) return nullptr;
    return bytes_->data() + Stored(offset);
}

text::Text WorkImage::textAt(long offset) const {
    const int length = byteAt(offset);
    text::Text t;
    for (int i = 1; i <= length; ++i) text::AppendChar(t, byteAt(offset + i));
    return t;
}

text::Text WorkImage::shownAt(long offset) const {
    text::Text t = textAt(offset);
    if (t.size() < 24) t.append(24 - t.size(), ' ');
    return t;
}

std::string_view WorkImage::shownInto(long offset, ShownText& shown) const {
    const int length = byteAt(offset);
    const std::uint8_t* text = bytesAt(offset + 1, length);
    shown.size = 0;
    for (int i = 0; i < length && shown.size < shown.chars.size(); ++i) {
        const std::uint8_t c = text != nullptr ? text[i] : byteAt(offset + 1 + i);
        if (c != 0) shown.chars[shown.size++] = static_cast<char>(c);
    }
    while (shown.size < 24) shown.chars[shown.size++] = ' ';
    return shown.view();
}

int WorkImage::shownLengthAt(long offset) const {
    const int length = byteAt(offset);
    int characters = 0;
    if (const std::uint8_t* text = bytesAt(offset + 1, length)) {
        // Zero bytes add nothing; what passes 80 characters is cut.
        for (int i = 0; i < length; ++i) characters += text[i] != 0;
        characters = std::min(characters, static_cast<int>(text::kMaxLength));
    } else {
        for (int i = 1; i <= length && characters < static_cast<int>(text::kMaxLength); ++i) {
            if (byteAt(offset + i) != 0) ++characters;
        }
    }
    return characters < 24 ? 24 : characters;
}

OpenedWorkFile OpenWorkFile(Kestrum& k, const std::string& workFileName) {
    OpenedWorkFile opened;
    lib::FileError err = 0;
    k.files.FOPEN(workFileName, 0, opened.file.handle, err);
    lib::Check(k, err);
    k.files.FSIZE(opened.file.handle, opened.size, err);
    lib::Check(k, err);
    return opened;
}

namespace {

// The whole work file in memory; `trouble` is set by a failed read, and by
// another size than `expected` when one is given.
WorkImage ReadWorkImage(Kestrum& k, const std::string& workFileName, int recordSize,
                        std::optional<std::int32_t> expected, std::optional<FileTrouble>& trouble) {
    // Not a structured binding: clang before 16 cannot capture one below.
    OpenedWorkFile opened = OpenWorkFile(k, workFileName);
    userbase::UserFile& file = opened.file;
    const std::int32_t size = opened.size;
    if (expected && size != *expected) {
        trouble = FileTrouble{"read", "the work file", workFileName, "it does not hold what was written to it"};
    }
    AlignedBytes bytes(static_cast<std::size_t>(std::max<std::int32_t>(size, 0)));
    lib::FileError err = 0;
    std::int32_t got = 0;
    const int systemError = SystemErrorOf([&] { k.files.FREAD(file.handle, bytes.data(), size, got, err); });
    // Bytes past the end stay 0, as a read there gives.
    if (err != 0) {
        if (!trouble) trouble = WorkFileTrouble("read", workFileName, err, systemError);
        // What a failed read leaves in memory is what reading the file a
        // byte at a time gives.
        k.files.FSEEK(file.handle, 0, 0, err);
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            std::int16_t value = 0;
            k.files.FGETCHR(file.handle, value, err);
            bytes.data()[b] = static_cast<std::uint8_t>(value);
        }
    }
    userbase::CloseUserFileUnchecked(k, file);
    return WorkImage(std::move(bytes), recordSize);
}

}  // namespace

WorkImage LoadWorkFile(Kestrum& k, const std::string& workFileName, int recordSize) {
    std::optional<FileTrouble> unused;
    return ReadWorkImage(k, workFileName, recordSize, std::nullopt, unused);
}

WorkImage LoadWorkFile(Kestrum& k, const std::string& workFileName, int recordSize, const WorkFileBuild& build,
                       std::optional<FileTrouble>& trouble) {
    return ReadWorkImage(k, workFileName, recordSize, build.bytes, trouble);
}

}  // namespace kestrum::checks
