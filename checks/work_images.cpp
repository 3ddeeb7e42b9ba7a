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

SharedWorkImages::SharedWorkImages(const std::vector<const CheckDefinition*>& checks) {
    ranges_.push_back({userbase::UserRecord::name, kNameBytes, 0});
    for (const CheckDefinition* check : checks) {
        if (check->pairs()) AddRange(check->offset(), check->offset() + check->bytes);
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
    RecordBlock block;
    lib::FileError ignored = 0;
    for (long first = 0; first < count_; first += kBlockUsers) {
        const long last = std::min(first + kBlockUsers, count_);
        const bool whole = block.Read(k, file.handle, first, last - first);
        for (long u = first; u < last; ++u) {
            std::uint8_t* stored = records.data() + static_cast<std::size_t>(u) * static_cast<std::size_t>(stride_);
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
