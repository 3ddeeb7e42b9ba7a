// The changed line over a scan of a few hundred users: after every selected
// record the screen holds what plain console verbs draw for the name as the
// file's bytes give it, whatever the name's bytes are and wherever the read
// cache's refills fall.
#include "massedit/status_lines.h"

#include <gtest/gtest.h>

#include <functional>

#include "massedit/selection_scan.h"
#include "massedit/age_rule.h"
#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using rig::At;
using rig::FixtureUser;
namespace R = userbase::UserRecord;

constexpr long kUsers = 400;  // some 400 KB: several refills of the read cache

// The name as the status line shows it, straight from the file's bytes:
// zero bytes dropped, 80 kept, padded to 24, 0 past the end of the file.
std::string PlainName(const std::string& file, long offset) {
    auto at = [&](long o) { return o < static_cast<long>(file.size()) ? static_cast<std::uint8_t>(file[o]) : 0; };
    std::string name;
    for (long i = 1; i <= at(offset); ++i) {
        if (at(offset + i) != 0 && name.size() < 80) name.push_back(static_cast<char>(at(offset + i)));
    }
    if (name.size() < 24) name.append(24 - name.size(), ' ');
    return name;
}

struct NameShape {
    const char* what;
    // The length byte and the characters behind it for record r.
    std::function<std::string(long r)> nameBytes;
};

void PrintTo(const NameShape& c, std::ostream* os) { *os << c.what; }

class ChangedLine : public ::testing::TestWithParam<NameShape> {};

TEST_P(ChangedLine, EveryRecordShowsWhatPlainDrawingShows) {
    std::vector<FixtureUser> users(kUsers);
    // Every third user falls outside the selection (security above 6).
    for (long r = 0; r < kUsers; ++r) users[static_cast<std::size_t>(r)].security = r % 3 == 0 ? 5 : 10;
    std::string bytes = rig::EncodeFile(users);
    for (long r = 0; r < kUsers; ++r) bytes = rig::WithBytes(bytes, At(r, R::name), GetParam().nameBytes(r));

    rig::Installation inst("", bytes);
    Kestrum& k = inst.k();
    testkit::HeadlessContext plain;
    for (Kestrum* each : {&k, &plain.k}) {
        each->con.CLEARSCR();
        each->con.SETCOLOR(7, 1);
        each->con.MOVETO(5, 5);
    }
    const auto cells = [](const Kestrum& c) {
        return std::string(reinterpret_cast<const char*>(c.con.screen()), console::kScreenBytes);
    };
    long shown = 0;
    long firstDifferent = -1;
    const Selection everyoneAboveSix{{Source::Security, Comparison::Greater}, 6, ""};
    userbase::UserFile file = userbase::OpenUserFile(k, 2);
    ScanSelected(
        k, file, PredicateOf(everyoneAboveSix.criterion, everyoneAboveSix.value), DateOfToday(k.con.TODAY()),
        RecordRead::Asked, [&](long record, const std::uint8_t*) {
            ShowChangedLine(k, file, record);
            plain.k.con.MOVETO(23, 0);
            plain.k.con.SETCOLOR(15, 0);
            plain.k.con.PUTSTR("Changed ");
            plain.k.con.SETCOLOR(14, 0);
            plain.k.con.PUTLINE(PlainName(bytes, At(record, R::name)));
            ++shown;
            const bool same = cells(k) == cells(plain.k) && k.con.row() == plain.k.con.row() &&
                              k.con.col() == plain.k.con.col() && k.con.attribute() == plain.k.con.attribute();
            if (!same && firstDifferent < 0) firstDifferent = record;
        });
    userbase::CloseUserFile(k, file);
    EXPECT_EQ(shown, kUsers - (kUsers + 2) / 3);
    EXPECT_EQ(firstDifferent, -1) << "the first record whose screen differs";
    EXPECT_EQ(rig::Difference(bytes, inst.Users()), "") << "showing names writes nothing";
}

std::string Text(int length, const std::string& chars) { return std::string(1, static_cast<char>(length)) + chars; }

INSTANTIATE_TEST_SUITE_P(
    Names, ChangedLine,
    ::testing::Values(
        NameShape{"names within the field, 1 to 35 characters",
                  [](long r) {
                      const std::string name = ("User " + std::to_string(r) + std::string(35, 'x')).substr(0, 1 + r % 35);
                      return Text(static_cast<int>(name.size()), name);
                  }},
        // The text runs on into the location and the fields behind it,
        // filler bytes with zeros among them; past 72 characters the line
        // wraps to row 24 and its line break scrolls the screen.
        NameShape{"length bytes past the field, up to 255", [](long r) { return Text(static_cast<int>(r * 37 % 256), ""); }},
        NameShape{"zero bytes inside, and length 0",
                  [](long r) {
                      if (r % 5 == 0) return Text(0, "Stale Name");
                      return Text(12, std::string("Zo\0e\0 ", 6) + std::to_string(r));
                  }}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
}  // namespace kestrum::massedit
