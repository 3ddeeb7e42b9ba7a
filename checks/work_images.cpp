#include "checks/work_images.h"

#include <algorithm>

#include "checks/record_block.h"
#include "lib/fatal.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

WorkImage WorkFileImages::ImageFor(Kestrum& k, const CheckDefinition& check, std::optional<FileTrouble>& trouble) {
    const WorkFileBuild build = BuildWorkFile(k, fileName_, check.offset(), check.bytes);
    trouble = build.trouble;
    const int recordSize = WorkRecordSize(check);
    if (trouble) return WorkImage(AlignedBytes(), recordSize);
    return LoadWorkFile(k, fileName_, recordSize, build, trouble);
}

void WorkFileImages::Finished(Kestrum& k) { k.con.DELFILE(fileName_); }

const std::uint8_t* MarkedUsers::Held(long user) const {
    const auto at = std::lower_bound(held.begin(), held.end(), user);
    if (at == held.end() || *at != user) return nullptr;
    return heldRecords.data() + static_cast<std::size_t>(at - held.begin()) * userbase::kRecordSize;
}

namespace {

// Records held for a check of each user by itself: each marked user gives
// at least one finding, so these cover the report's 801 (a name that runs
// on takes a place too; a user past them is read when it is needed).
constexpr std::size_t kHeldUsers = 801;

std::uint8_t MarksOf(const std::vector<AllowedCharacters>& fields, const std::uint8_t* record) {
    std::uint8_t marks = record[userbase::UserRecord::name] >= kNameBytes ? MarkedUsers::kNameRunsOn : 0;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (FieldHasGarbage(record, fields[f])) marks |= static_cast<std::uint8_t>(1u << f);
    }
    return marks;
}

}  // namespace

SharedWorkImages::SharedWorkImages(const std::vector<const CheckDefinition*>& checks) {
    ranges_.push_back({userbase::UserRecord::name, kNameBytes, 0});
    for (const CheckDefinition* check : checks) {
        if (check->pairs()) {
            AddRange(check->offset(), check->offset() + check->bytes);
            pairs_ = true;
        } else if (check->testsCharacters()) {
            eachUser_.push_back(check);
            allowed_.emplace_back(check->fields.begin(), check->fields.end());
        }
    }
}

void SharedWorkImages::AddRange(int from, int to) {
    ranges_.push_back({from, to, 0});
    std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    // Overlapping and touching runs become one; the name's comes first.
    std::vector<Range> merged;
    for (const Range& r : ranges_) {
        if (!merged.empty() && r.from <= merged.back().to) {
            merged.back().to = std::max(merged.back().to, r.to);
        } else {
            merged.push_back(r);
        }
    }
    stride_ = 0;
    for (Range& r : merged) {
        r.storedAt = stride_;
        stride_ += r.to - r.from;
    }
    ranges_ = std::move(merged);
    records_.reset();
}

void SharedWorkImages::Read(Kestrum& k) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    count_ = userbase::UserCount(k, file);
    AlignedBytes records(static_cast<std::size_t>(count_) * static_cast<std::size_t>(stride_));
    marked_.assign(eachUser_.size(), MarkedUsers{});
    for (MarkedUsers& m : marked_) {
        m.marks.assign(static_cast<std::size_t>(count_), 0);
        m.heldRecords.reserve(std::min<std::size_t>(kHeldUsers, static_cast<std::size_t>(count_)) *
                              userbase::kRecordSize);
    }
    RecordBlock block;
    lib::FileError ignored = 0;
    for (long first = 0; first < count_; first += kBlockUsers) {
        const long last = std::min(first + kBlockUsers, count_);
        const bool whole = block.Read(k, file.handle, first, last - first);
        for (long u = first; u < last; ++u) {
            std::uint8_t* stored = records.data() + static_cast<std::size_t>(u) * static_cast<std::size_t>(stride_);
            // A user whose block did not come whole is read by its check
            // itself: marked, it is one the check reads again.
            const std::uint8_t* record = whole ? block.Record(u) : nullptr;
            for (std::size_t c = 0; c < eachUser_.size(); ++c) {
                MarkedUsers& m = marked_[c];
                const std::uint8_t marks = record ? MarksOf(allowed_[c], record) : MarkedUsers::kNameRunsOn;
                m.marks[static_cast<std::size_t>(u)] = marks;
                if (marks != 0 && record && m.held.size() < kHeldUsers) {
                    m.held.push_back(u);
                    m.heldRecords.insert(m.heldRecords.end(), record, record + userbase::kRecordSize);
                }
            }
            for (const Range& r : ranges_) {
                if (whole) {
                    std::copy(block.Record(u) + r.from, block.Record(u) + r.to, stored + r.storedAt);
                    continue;
                }
                // A block that did not come whole is read a byte at a time,
                // as the work file is built: each byte what its read gave.
                k.files.FSEEK(file.handle, static_cast<std::int32_t>(userbase::RecordOffset(u, r.from)), 0, ignored);
                for (int b = r.from; b < r.to; ++b) {
                    std::int16_t value = 0;
                    k.files.FGETCHR(file.handle, value, ignored);
                    stored[r.storedAt + b - r.from] = static_cast<std::uint8_t>(value);
                }
            }
        }
    }
    userbase::CloseUserFileUnchecked(k, file);
    records_ = std::make_shared<const AlignedBytes>(std::move(records));
}

std::optional<UserMarks> SharedWorkImages::MarksFor(Kestrum& k, const CheckDefinition& check) {
    // Without a pair check there is no read to share: the check reads the
    // records itself, as fast.
    if (!pairs_) return std::nullopt;
    const auto c = std::find(eachUser_.begin(), eachUser_.end(), &check);
    if (c == eachUser_.end()) return std::nullopt;
    if (!records_) Read(k);
    return UserMarks{&marked_[static_cast<std::size_t>(c - eachUser_.begin())],
                     WorkImage(records_, count_, stride_, 0, kNameBytes)};
}

WorkImage SharedWorkImages::ImageFor(Kestrum& k, const CheckDefinition& check, std::optional<FileTrouble>& trouble) {
    trouble.reset();
    const int from = check.offset();
    const int to = from + check.bytes;
    const auto covering = [&] {
        return std::find_if(ranges_.begin(), ranges_.end(), [&](const Range& r) { return r.from <= from && to <= r.to; });
    };
    // A check it was not made for is added, at the cost of a second read.
    if (covering() == ranges_.end()) AddRange(from, to);
    if (!records_) Read(k);
    const Range& r = *covering();
    return WorkImage(records_, count_, stride_, r.storedAt + from - r.from, WorkRecordSize(check));
}

}  // namespace kestrum::checks
