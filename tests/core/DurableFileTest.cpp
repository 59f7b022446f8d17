// Replacing files durably: the new bytes reach the disk before they take the target's name, and
// a failure at any step leaves the old file and no temporary file behind.
#include "DurableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "TestFiles.h"

namespace tandel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// kNew is kHead followed by kTail, the bytes replaceFile must produce from its two parts; kOld
// marks a target left untouched.
const Bytes kOld{1, 2, 3};
const Bytes kHead{7, 7};
const Bytes kTail{8, 8, 8};
const Bytes kNew{7, 7, 8, 8, 8};

// Stands in for the disk: records what is flushed and when, and fails where told to.
class RecordingSync : public DiskSync {
public:
    // Records the call and runs the hook, then returns the injected error or really flushes the
    // descriptor, so the success path still reaches the disk.
    int syncFile(int descriptor) override {
        events.push_back("file");
        if (onFile) {
            onFile();
        }
        return fileError != 0 ? fileError : systemDiskSync().syncFile(descriptor);
    }
    // Never flushes for real: returns folderError, 0 unless a test sets it.
    int syncFolder(const std::filesystem::path& folder) override {
        events.push_back("folder " + folder.string());
        if (onFolder) {
            onFolder();
        }
        return folderError;
    }

    std::vector<std::string> events;
    std::function<void()> onFile, onFolder;
    int fileError = 0;
    int folderError = 0;
};

// Directory order is unspecified, so tests with more than one name sort the list.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(DurableFile, TheNewBytesAreOnDiskBeforeTheyReplaceTheTarget) {
    testing::TemporaryFolder folder;
    const std::filesystem::path target = folder / "skin.tdskn";
    testing::writeFile(target, kOld);
    RecordingSync sync;
    // At the file flush the target must still hold the old bytes and exactly one file in the
    // folder, the temporary, must hold the complete new ones.
    sync.onFile = [&] {
        // Flushed while the target still holds the old bytes, the new ones complete beside it.
        EXPECT_EQ(testing::readFile(target), kOld);
        int complete = 0;
        for (const std::string& name : namesIn(folder.path())) {
            complete += testing::readFile(folder / name) == kNew;
        }
        EXPECT_EQ(complete, 1);
    };
    // By the folder flush the rename has happened.
    sync.onFolder = [&] { EXPECT_EQ(testing::readFile(target), kNew); };
    std::string why;
    ASSERT_TRUE(replaceFile(target, kHead, kTail, &why, sync)) << why;
    // Exactly one file flush, then one flush of the target's parent folder, in that order.
    EXPECT_EQ(sync.events, (std::vector<std::string>{"file", "folder " + folder.path().string()}));
    EXPECT_EQ(testing::readFile(target), kNew);
    // The temporary is gone after success.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"skin.tdskn"});
}

TEST(DurableFile, FailuresKeepTheOldFileAndLeaveNoTemporary) {
    struct Case {
        const char* what;
        const char* target;  // below the test's folder
        int fileError;
        const char* reason;  // part of why
        bool written;        // the new bytes were complete and flushed before the failure
    };
    // The cases fail at three steps: the flush of the new file (EIO), the rename onto a folder
    // after a good flush, and the creation of the temporary in a folder that does not exist,
    // before any flush.
    const Case cases[] = {
        {"the flush fails", "skin.tdskn", EIO, "cannot flush the new file to disk: Input/output",
         true},
        {"a folder is in the way", "taken", 0, "cannot replace the file", true},
        {"no such folder", "missing/skin.tdskn", 0, "cannot create a file in", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryFolder folder;
        testing::writeFile(folder / "skin.tdskn", kOld);
        // The folder named taken, with an entry inside, is the target of the second case; every
        // case then checks it is left as it was.
        std::filesystem::create_directories(folder / "taken" / "inside");
        RecordingSync sync;
        sync.fileError = c.fileError;
        std::string why;
        EXPECT_FALSE(replaceFile(folder / c.target, kHead, kTail, &why, sync));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(testing::readFile(folder / "skin.tdskn"), kOld);
        EXPECT_TRUE(std::filesystem::exists(folder / "taken" / "inside"));
        std::vector<std::string> names = namesIn(folder.path());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"skin.tdskn", "taken"}));
        // The recorded events show how far each case got: one file flush when the new bytes were
        // written, none otherwise.
        EXPECT_EQ(sync.events,
                  c.written ? std::vector<std::string>{"file"} : std::vector<std::string>{});
    }
}

TEST(DurableFile, ContentMadeWhileWritingReplacesTheTargetOnlyWhenComplete) {
    struct Case {
        const char* what;
        const char* problem;  // the source's reason, empty when it made all of the content
    };
    const Case cases[] = {
        {"made in parts", ""},
        {"given up after a part", "not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TemporaryFolder folder;
        const std::filesystem::path target = folder / "skin.tdskn";
        testing::writeFile(target, kOld);
        RecordingSync sync;
        std::string why;
        // The source writes the content in parts through the sink and returns an empty string when
        // done or its reason when it gives up; that reason becomes why.
        const bool replaced = replaceFileFrom(
            target,
            [&](const ContentSink& write) {
                EXPECT_TRUE(write(kHead));
                // The failing case stops after the head, so only part of the content is ever
                // written.
                if (*c.problem != '\0') {
                    return std::string(c.problem);
                }
                EXPECT_TRUE(write(kTail));
                return std::string();
            },
            &why, sync);
        EXPECT_EQ(replaced, *c.problem == '\0');
        EXPECT_EQ(why, c.problem);
        EXPECT_EQ(testing::readFile(target), replaced ? kNew : kOld);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"skin.tdskn"});
        // A source that gives up causes no flush at all, and its temporary is removed.
        EXPECT_EQ(sync.events.size(), replaced ? 2u : 0u);
    }
}

TEST(DurableFile, AFolderThatCannotBeFlushedIsReported) {
    testing::TemporaryFolder folder;
    const std::filesystem::path target = folder / "skin.tdskn";
    testing::writeFile(target, kOld);
    RecordingSync sync;
    sync.folderError = EIO;
    std::string why;
    // The whole new content as the head with an empty tail.
    EXPECT_FALSE(replaceFile(target, kNew, {}, &why, sync));
    EXPECT_NE(why.find("folder cannot be flushed to disk: Input/output"), std::string::npos) << why;
    // The rename is done and cannot be taken back: the target has its new content.
    EXPECT_EQ(testing::readFile(target), kNew);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"skin.tdskn"});
}

TEST(DurableFile, TheSystemFlushesFilesAndFolders) {
    testing::TemporaryFolder folder;
    DiskSync& sync = systemDiskSync();
    // The real sync returns errno values: 0 for an existing folder, ENOENT for a missing one,
    // EBADF for an invalid descriptor.
    EXPECT_EQ(sync.syncFolder(folder.path()), 0);
    EXPECT_EQ(sync.syncFolder(folder / "missing"), ENOENT);
    EXPECT_EQ(sync.syncFile(-1), EBADF);

    const std::filesystem::path target = folder / "skin.tdskn";
    std::string why;
    // Uses the default system sync and creates a target that did not exist.
    ASSERT_TRUE(replaceFile(target, kHead, kTail, &why)) << why;
    EXPECT_EQ(testing::readFile(target), kNew);
    // Two empty parts give an empty file.
    ASSERT_TRUE(replaceFile(target, {}, {}, &why)) << why;
    EXPECT_TRUE(testing::readFile(target).empty());
}

}  // namespace
}  // namespace tandel
