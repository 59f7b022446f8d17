// The record beside a recovery copy: what is written reads back, and a torn or foreign record
// is refused with a reason.
#include "RecoveryRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tandel {
namespace {

// The record's raw bytes, sizeof RecoveryRecord of them, which is what the parser takes as input.
std::vector<std::uint8_t> bytesOf(const RecoveryRecord& record) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&record);
    return {first, first + sizeof record};
}

TEST(RecoveryRecord, WhatIsWrittenReadsBack) {
    // An empty path, a negative time and a path of kRecoveryPathCapacity - 1 bytes, the longest
    // accepted, must all read back unchanged.
    const RecoveryInfo cases[] = {
        {"/home/li/皮肤/水墨.tdskn", 4242, 1765600000},
        {"", 1, 0},  // a new skin
        {std::string(kRecoveryPathCapacity - 1, 'a'), 99999, -5},
    };
    for (const RecoveryInfo& info : cases) {
        const std::optional<RecoveryRecord> record = makeRecoveryRecord(info);
        // On failure, prints the path length of the case that was refused.
        ASSERT_TRUE(record) << info.skinPath.size();
        std::string why;
        const std::optional<RecoveryInfo> read = parseRecoveryRecord(bytesOf(*record), &why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->skinPath, info.skinPath);
        EXPECT_EQ(read->processId, info.processId);
        EXPECT_EQ(read->writtenAt, info.writtenAt);
    }
}

TEST(RecoveryRecord, APathLongerThanAnyLinuxPathIsNotRecorded) {
    // kRecoveryPathCapacity bytes is one more than the longest path that round-trips in the test
    // above.
    EXPECT_FALSE(makeRecoveryRecord({std::string(kRecoveryPathCapacity, 'a'), 1, 0}));
}

TEST(RecoveryRecord, RefusesWhatItDidNotWrite) {
    const RecoveryRecord good = *makeRecoveryRecord({"/a.tdskn", 77, 1});
    struct Case {
        const char* what;
        void (*spoil)(std::vector<std::uint8_t>&);
        const char* reason;
    };
    // Each case spoils one field of a good record; the reasons place the 4120-byte record's
    // processId at offset 8, pathSize at 12 and the path at 24, and a wrong version is reported
    // like a wrong magic.
    const Case cases[] = {
        {"torn", [](std::vector<std::uint8_t>& b) { b.resize(100); },
         "record is 100 bytes long, not 4120"},
        {"longer", [](std::vector<std::uint8_t>& b) { b.push_back(0); },
         "record is 4121 bytes long, not 4120"},
        {"another magic", [](std::vector<std::uint8_t>& b) { b[0] ^= 1; },
         "not a recovery record of this editor (offset 0)"},
        {"another version", [](std::vector<std::uint8_t>& b) { b[4] = 2; },
         "not a recovery record of this editor (offset 0)"},
        {"path size beyond the record",
         [](std::vector<std::uint8_t>& b) {
             const std::uint32_t size = 4096;
             // Writes pathSize in place in the machine's byte order.
             std::memcpy(b.data() + 12, &size, 4);
         },
         "pathSize 4096 does not fit the record (offset 12)"},
        {"no process", [](std::vector<std::uint8_t>& b) { std::memset(b.data() + 8, 0, 4); },
         "processId 0 is no process (offset 8)"},
        {"zero inside the path", [](std::vector<std::uint8_t>& b) { b[24 + 3] = 0; },
         "path holds a zero byte (offset 24)"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one spoiling never carries into the next.
        std::vector<std::uint8_t> bytes = bytesOf(good);
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(parseRecoveryRecord(bytes, &why)) << c.what;
        EXPECT_EQ(why, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace tandel
