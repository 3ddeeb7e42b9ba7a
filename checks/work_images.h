// Where a pair check's work image comes from. The checks menu builds each
// check's work file and reads it back, as a check always has; the command
// line reads USERS.BBS once for all the checks it runs and gives each a view
// that reads as that check's work file would, byte for byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/aligned_bytes.h"
#include "checks/check_definition.h"
#include "checks/file_trouble.h"
#include "checks/garbage_check.h"
#include "checks/work_file.h"
#include "lib/context.h"

namespace kestrum::checks {

// What a check of each user by itself knows of every user without reading
// its record: which fields hold a character they do not allow, whether the
// name runs past its field, every user's name as stored, and the whole
// records of the first users marked, enough for the report's findings.
struct MarkedUsers {
    static constexpr std::uint8_t kNameRunsOn = 0x80;
    // By user: bit f, field f of the check holds a character it does not
    // allow; kNameRunsOn, the name's length byte passes its field (or the
    // record could not be read whole): only its record shows its name.
    std::vector<std::uint8_t> marks;
    // The first users marked, in order, and their records one after another.
    std::vector<long> held;
    std::vector<std::uint8_t> heldRecords;

    // A held user's record, or nothing.
    const std::uint8_t* Held(long user) const;
};

struct UserMarks {
    const MarkedUsers* users;
    WorkImage names;  // the 36 bytes of each name, as a work file would hold them
};

class WorkImageSource {
public:
    virtual ~WorkImageSource() = default;
    // The check's work image; `trouble` tells why it is not whole, and
    // then it is not to be used.
    virtual WorkImage ImageFor(Kestrum& k, const CheckDefinition& check, std::optional<FileTrouble>& trouble) = 0;
    // For a check of each user by itself: its marks when this source has
    // them; else the check reads every record itself.
    virtual std::optional<UserMarks> MarksFor(Kestrum& k, const CheckDefinition& check) {
        (void)k, (void)check;
        return std::nullopt;
    }
    // At the end of every check, pair check or not: what was made for it
    // goes.
    virtual void Finished(Kestrum& k) = 0;
};

// The work file, made afresh for each check in the current directory and
// deleted at its end.
class WorkFileImages : public WorkImageSource {
public:
    explicit WorkFileImages(std::string fileName) : fileName_(std::move(fileName)) {}
    WorkImage ImageFor(Kestrum& k, const CheckDefinition& check, std::optional<FileTrouble>& trouble) override;
    void Finished(Kestrum& k) override;
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

// Each user's name and the bytes every one of `checks` copies, read from
// USERS.BBS once, at the first check that asks, and kept together: each
// field once however many checks share it (the date of birth and the
// birthday); and for each check of each user by itself its marks, made in
// the same read when there is a pair check to share it with. Nothing is
// written.
class SharedWorkImages : public WorkImageSource {
public:
    explicit SharedWorkImages(const std::vector<const CheckDefinition*>& checks);
    WorkImage ImageFor(Kestrum& k, const CheckDefinition& check, std::optional<FileTrouble>& trouble) override;
    std::optional<UserMarks> MarksFor(Kestrum& k, const CheckDefinition& check) override;
    void Finished(Kestrum&) override {}

    // The bytes kept of each user.
    int stride() const { return stride_; }

private:
    // A run of the user record's bytes, and where it is kept in a stored record.
    struct Range {
        int from;
        int to;
        int storedAt;
    };
    void AddRange(int from, int to);
    void Read(Kestrum& k);

    std::vector<Range> ranges_;
    // The checks of each user by itself, their fields' characters, and
    // their marks once read.
    std::vector<const CheckDefinition*> eachUser_;
    std::vector<std::vector<AllowedCharacters>> allowed_;
    std::vector<MarkedUsers> marked_;
    bool pairs_ = false;  // a pair check among them
    int stride_ = kNameBytes;
    std::shared_ptr<const AlignedBytes> records_;
    long count_ = 0;
};

}  // namespace kestrum::checks
