/*
 * Walks a built work file and collects the pairs a check reports. A check that lists compared
 * positions matches raw bytes of the field after the name; without them, a text is put into
 * comparison form and judged by likeness. Both ways read through the one open file, which is
 * closed before the findings are returned.
 */
#include "checks/plain_pass.h"

#include <algorithm>
#include <array>

#include "checks/exact_checks.h"
#include "checks/similarity_rule.h"
#include "checks/work_file.h"
#include "lib/fatal.h"
#include "userbase/user_file.h"

namespace kestrum::checks {

namespace {

constexpr int kFieldBytes = 8;  // the compared positions lie in 0..7

// Seeks once and then reads in sequence, so compared positions 0 and 3 take four bytes. Positions
// not read stay zero.
std::array<std::uint8_t, kFieldBytes> ReadField(Kestrum& k, const userbase::UserFile& file, long offset, int bytes) {
    std::array<std::uint8_t, kFieldBytes> field{};
    lib::FileError seek = 0;
    k.files.FSEEK(file.handle, static_cast<std::int32_t>(offset), 0, seek);
    for (int b = 0; b < bytes && b < kFieldBytes; ++b) {
        std::int16_t value = 0;
        lib::FileError ignored = 0;
        k.files.FGETCHR(file.handle, value, ignored);
        field[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value);
    }
    return field;
}

text::Text FormAt(Kestrum& k, const userbase::UserFile& file, long offset) {
    return ComparisonForm(userbase::ShowName(k, file, offset));
}

}  // namespace

std::vector<Finding> PlainPairFindings(Kestrum& k, const CheckDefinition& check, const std::string& workFileName) {
    // FormAt goes through ShowName for each text, so names are silenced here and the caller's
    // setting is put back before returning.
    const bool silent = k.silentNames;
    k.silentNames = true;
    auto [file, size] = OpenWorkFile(k, workFileName);
    const long s = WorkRecordSize(check);
    // The division drops a partial last record: 350 bytes of 100-byte records give 3 users.
    const long n = size / s;
    const bool exact = !check.compared.empty();
    // Read up to the last compared position, as the check was first written.
    const int compared = exact ? 1 + *std::max_element(check.compared.begin(), check.compared.end()) : 0;
    const long textAt = check.comparesName ? 0 : kNameBytes;
    std::vector<Finding> found;
    for (long i = 0; i < n - 1; ++i) {
        if (exact) {
            const auto a = ReadField(k, file, i * s + kNameBytes, compared);
            for (long j = i + 1; j < n; ++j) {
                const auto b = ReadField(k, file, j * s + kNameBytes, compared);
                if (ExactPairMatches(check, a.data(), b.data())) found.push_back({i, j});
            }
            continue;
        }
        // A zero byte right after the name rules out the first user, even when names are compared;
        // the second user is not tested here.
        if (userbase::ReadByte(k, file, i * s + kNameBytes) == 0) continue;
        const text::Text a = FormAt(k, file, i * s + textAt);
        for (long j = i + 1; j < n; ++j) {
            if (SimilarPair(a, FormAt(k, file, j * s + textAt), check.likeness)) found.push_back({i, j});
        }
    }
    userbase::CloseUserFileUnchecked(k, file);
    k.silentNames = silent;
    return found;
}

}  // namespace kestrum::checks
