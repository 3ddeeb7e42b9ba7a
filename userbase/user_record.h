// The one place that fixes the layout of a USERS.BBS record as this program
// uses it: 1016 bytes a user, record i at byte i x 1016, little-endian
// numbers, length-prefixed texts. Only these bytes are ever read or written.
#pragma once

#include <array>
#include <cstdint>

namespace kestrum::userbase {

constexpr long kRecordSize = 1016;

namespace UserRecord {
constexpr int name = 0;
constexpr int location = 36;
constexpr int handle = 266;
constexpr int passwordCrc = 383;
constexpr int dataPhone = 387;
constexpr int voicePhone = 403;
// The characters MM-DD-YY of the last call at 426-433; the length byte at
// 425 is not read.
constexpr int lastDate = 426;
constexpr int attributes1 = 434;
constexpr int attributes2 = 435;
constexpr int flagsA = 436;
constexpr int flagsB = 437;
constexpr int flagsC = 438;
constexpr int flagsD = 439;
constexpr int credits = 440;
constexpr int pending = 444;
constexpr int security = 450;
constexpr int screenLength = 482;
constexpr int group = 485;
// The characters MM-DD-YY at 897-904; the length byte at 896 is not read.
constexpr int birthDate = 897;
constexpr int language = 915;
constexpr int lastDobCheck = 960;
}  // namespace UserRecord

// An attribute switch: one bit of attributes1 or attributes2.
struct AttributeSwitch {
    int offset;
    std::uint8_t mask;
};

namespace Switches {
constexpr AttributeSwitch deleted{UserRecord::attributes1, 1};
constexpr AttributeSwitch clearScreen{UserRecord::attributes1, 2};
constexpr AttributeSwitch morePrompt{UserRecord::attributes1, 4};
constexpr AttributeSwitch ansi{UserRecord::attributes1, 8};
constexpr AttributeSwitch noKill{UserRecord::attributes1, 16};
constexpr AttributeSwitch transferPriority{UserRecord::attributes1, 32};
constexpr AttributeSwitch fullScreenEditor{UserRecord::attributes1, 64};
constexpr AttributeSwitch quiet{UserRecord::attributes1, 128};
constexpr AttributeSwitch hotKeys{UserRecord::attributes2, 1};
constexpr AttributeSwitch avatar{UserRecord::attributes2, 2};
constexpr AttributeSwitch fullScreenViewer{UserRecord::attributes2, 4};
constexpr AttributeSwitch hidden{UserRecord::attributes2, 8};
constexpr AttributeSwitch pagePriority{UserRecord::attributes2, 16};
constexpr AttributeSwitch noEcho{UserRecord::attributes2, 32};
constexpr AttributeSwitch guest{UserRecord::attributes2, 64};
constexpr AttributeSwitch postBilling{UserRecord::attributes2, 128};
}  // namespace Switches

// Flags A-D: four bytes from 436; flag n (1-8) of a letter is bit n - 1.
constexpr std::array<int, 4> kFlagOffsets{UserRecord::flagsA, UserRecord::flagsB, UserRecord::flagsC,
                                          UserRecord::flagsD};
constexpr std::array<std::uint8_t, 8> kBitMasks{1, 2, 4, 8, 16, 32, 64, 128};

constexpr long RecordOffset(long index, int field) { return index * kRecordSize + field; }

}  // namespace kestrum::userbase
