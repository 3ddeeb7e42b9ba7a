/*
 * Gathers one check's findings in memory, with the users' texts copied out. A pair check builds a
 * work file, loads it as an image, deletes it and lets its rule search the image, one stretch of
 * first users after another. The garbage check needs no work file: it reads the user file record
 * by record and tests three fields of each. Trouble with the work file ends a pair check early
 * with an empty list.
 */
#include "checks/check_findings.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "checks/garbage_check.h"
#include "checks/pair_pass.h"
#include "checks/work_file.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

namespace {

namespace R = userbase::UserRecord;

std::string_view FieldOf(CheckKind kind) {
    switch (kind) {
        case CheckKind::VoicePhone: return "voice-phone";
        case CheckKind::BirthDate:
        case CheckKind::Birthday: return "birth-date";
        case CheckKind::DataPhone: return "data-phone";
        case CheckKind::Names: return "name";
        case CheckKind::Handles: return "handle";
        case CheckKind::Garbage: return "";
        case CheckKind::Password: return "password";
    }
    return "";
}

// A work record has the name at 0 and the compared field at 36. In a telephone check, with 52
// bytes a record, user 2 therefore has the number at 2 * 52 + 36 = 140.
CheckedUser UserOf(const CheckDefinition& check, const WorkImage& image, long user) {
    const long at = user * image.recordSize();
    CheckedUser u{user, image.textAt(at), {}};
    // The password's CRC is no one's to read; the other fields are texts.
    if (check.kind == CheckKind::Names) {
        u.value = u.name;
    } else if (check.kind == CheckKind::BirthDate || check.kind == CheckKind::Birthday) {
        // The date's eight characters are copied without their length byte.
        if (const std::uint8_t* date = image.bytesAt(at + kNameBytes, 8)) {
            u.value = text::Make(std::string_view(reinterpret_cast<const char*>(date), 8));
        }
    } else if (check.kind != CheckKind::Password) {
        u.value = image.textAt(at + kNameBytes);
    }
    return u;
}

CheckFindings PairFindings(Kestrum& k, const CheckDefinition& check, const FindingsProgress& progress) {
    CheckFindings out;
    const std::string workFileName = WorkFileName(k);
    const WorkFileBuild build = BuildWorkFile(k, workFileName, check.offset, check.bytes);
    out.trouble = build.trouble;
    const int recordSize = WorkRecordSize(check);
    // After a failed build no load is tried and an empty image takes its place. The load can set
    // the trouble itself, which is why it is looked at again below.
    const WorkImage image = out.trouble ? WorkImage(AlignedBytes(), recordSize)
                                        : LoadWorkFile(k, workFileName, recordSize, build, out.trouble);
    // Deleted before the trouble is looked at again, so that a failed build or load takes the same
    // path; the rule works from the image alone.
    k.con.DELFILE(workFileName);
    if (out.trouble) return out;
    const std::unique_ptr<PairRule> rule = MakeRule(check, image);
    const long n = image.count();
    // The last user has no later partner, so three users give the first users 0 and 1. With no
    // user or one the loop does not run, and progress is not called.
    for (long from = 0; from < n - 1; from += kStretch) {
        k.safePoint();
        const long to = std::min(from + kStretch, n - 1);
        for (const Finding& f : rule->Find(from, to, std::numeric_limits<std::size_t>::max())) {
            out.findings.push_back({UserOf(check, image, f.first), UserOf(check, image, f.second), FieldOf(check.kind)});
        }
        progress(to, n - 1);
    }
    return out;
}

// A field's text as the name display shows it (zero bytes dropped, at most
// 80 characters), which the garbage check tests.
text::Text ShownText(const std::uint8_t* record, int offset) {
    text::Text shown;
    for (int i = 1; i <= record[offset]; ++i) text::AppendChar(shown, record[offset + i]);
    return shown;
}

CheckFindings GarbageFindings(Kestrum& k, const FindingsProgress& progress) {
    struct Field {
        GarbageField field;
        int offset;
        std::string_view name;
    };
    // One user's findings come out in this order, which has to stay the report's: name, handle,
    // location.
    static constexpr Field kFields[] = {{GarbageField::Name, R::name, "name"},
                                        {GarbageField::Handle, R::handle, "handle"},
                                        {GarbageField::Location, R::location, "location"}};
    CheckFindings out;
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long n = userbase::UserCount(k, file);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(userbase::kRecordSize));
    for (long u = 0; u < n; ++u) {
        k.safePoint();
        userbase::ReadBytes(k, file, userbase::RecordOffset(u, 0), record.data(), static_cast<int>(record.size()));
        const text::Text name = ShownText(record.data(), R::name);
        for (const Field& f : kFields) {
            const text::Text shown = ShownText(record.data(), f.offset);
            if (!CleanText(shown, f.field)) out.findings.push_back({{u, name, shown}, std::nullopt, f.name});
        }
        progress(u + 1, n);
    }
    userbase::CloseUserFileUnchecked(k, file);
    return out;
}

}  // namespace

CheckFindings FindAllFindings(Kestrum& k, const CheckDefinition& check, const FindingsProgress& progress) {
    if (check.kind == CheckKind::Garbage) return GarbageFindings(k, progress);
    return PairFindings(k, check, progress);
}

}  // namespace kestrum::checks
