/*
 * Tests DownloadBufferC, a reference-counted body store that keeps a small body in memory and
 * moves a larger one into a temporary file. It also tests the temp-folder sweep and the
 * disk-reserve check beside it. The fixture points TMPDIR at a scratch folder for each test and
 * keeps SaveAs targets in a second folder, so TempFileCount sees only buffer files. Bodies are
 * read back in two ReadAll calls: a null probe for the size, then a copy of exactly that many
 * bytes. The tests check where bytes land, what outlives a release or a failed save, and which
 * error code a refused write keeps.
 */
#include "engine/http/download_buffer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/disk_space.h"
#include "engine/util/temp_file.h"
#include "platform/base/owner_lock.h"
#include "tests/support/child_lock_holder.h"
#include "tests/support/dead_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

// Releases the buffer's last reference when it goes.
struct BufferReleaseS {
    // The buffer is reference-counted, so the smart pointer calls Release instead of delete.
    // Resetting it drops the test's reference, and for the last reference that removes an unsaved
    // temp file.
    void operator()(DownloadBufferC* buffer) const { buffer->Release(); }
};
using BufferPtrT = std::unique_ptr<DownloadBufferC, BufferReleaseS>;

// Gives a fixed body whose bytes cycle through 23 values from first, so a chunk that is lost or
// moved changes the content. Bytes(25) is 'a' through 'w', then 'a', 'b'.
std::string Bytes(size_t count, char first = 'a') {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(first + static_cast<char>(i % 23));
    }
    return bytes;
}

class DownloadBufferTest : public testing::Test {
protected:
    // Appends the whole body in one call. EXPECT_TRUE is used instead of ASSERT_TRUE because
    // gtest's ASSERT macros need a void function. With the default limit of 25600, a body over
    // 1024 bytes still goes to a file, as the first test shows.
    BufferPtrT Filled(const std::string& bytes, size_t limit = 25600) {
        BufferPtrT buffer(new DownloadBufferC(limit));
        EXPECT_TRUE(buffer->Append(bytes.data(), bytes.size()));
        return buffer;
    }
    // The files in the process's temporary folder but its lock file.
    size_t TempFileCount() const {
        // The owner lock file is left out of the count, so a count of 0 means no buffer file is
        // left.
        const fs::path folder = GetTempFileFolder();
        return std::count_if(fs::directory_iterator(folder), fs::directory_iterator(),
                             [](const fs::directory_entry& entry) {
                                 return entry.path().filename() != platform::kOwnerLockFileName;
                             });
    }
    std::string ReadBack(DownloadBufferC& buffer) {
        // A null destination returns the size, or -1 for an empty buffer. The second call must
        // copy that same count.
        const int64_t size = buffer.ReadAll(nullptr, 0);
        if (size < 0) {
            return {};
        }
        std::string bytes(static_cast<size_t>(size), '\0');
        EXPECT_EQ(buffer.ReadAll(bytes.data(), bytes.size()), size);
        return bytes;
    }

    // scratch_ is declared before tmpDir_ because members are built in order, and tmpDir_ reads
    // its path. They are destroyed in reverse, so TMPDIR is restored before the scratch folder
    // goes.
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC tmpDir_{"TMPDIR", scratch_.Path().string()};
    // Saved files go here, apart from TMPDIR, so temp-file counts never include them.
    test_support::ScratchDirC target_;
};

TEST_F(DownloadBufferTest, KeepsUpTo1024BytesInMemoryAndSpillsTheRest) {
    // 1024 bytes is the largest body that makes no file.
    BufferPtrT small = Filled(Bytes(1024));
    EXPECT_EQ(TempFileCount(), 0u);

    const std::string body = Bytes(1025);
    BufferPtrT large(new DownloadBufferC(25600));
    // Neither 600 nor 425 passes 1024 alone, but their total of 1025 does. The spill therefore
    // follows the running total, not the size of one call.
    EXPECT_TRUE(large->Append(body.data(), 600));
    EXPECT_TRUE(large->Append(body.data() + 600, 425));
    EXPECT_EQ(TempFileCount(), 1u);
    EXPECT_EQ(large->GetSize(), 1025);
    EXPECT_EQ(ReadBack(*large), body);
    // Reading the spilled body first shows that the two buffers share no state.
    EXPECT_EQ(ReadBack(*small), Bytes(1024));
}

TEST_F(DownloadBufferTest, TinyLimitSpillsEarlyAndKeepsAppending) {
    const std::string body = Bytes(5000);
    // A limit of 16 makes the first 700-byte piece spill. The loop makes 8 appends: seven of 700
    // bytes and a last one of 5000 - 4900 = 100.
    BufferPtrT buffer(new DownloadBufferC(16));
    for (size_t at = 0; at < body.size(); at += 700) {
        ASSERT_TRUE(buffer->Append(body.data() + at, std::min<size_t>(700, body.size() - at)));
    }
    EXPECT_EQ(ReadBack(*buffer), body);
    // Bytes that arrive after a read-back go to the file, and the next read sees them.
    ASSERT_TRUE(buffer->Append("tail", 4));
    EXPECT_EQ(ReadBack(*buffer), body + "tail");
    // The probe now reports 5000 + 4 bytes.
    EXPECT_EQ(buffer->ReadAll(nullptr, 0), 5004);
    std::string tooSmall(10, '\0');
    // A capacity of 10, below the size of 5004, makes ReadAll return -1.
    EXPECT_EQ(buffer->ReadAll(tooSmall.data(), tooSmall.size()), -1);
}

TEST_F(DownloadBufferTest, EmptyBufferHasNoDataNoTypeAndNoFile) {
    BufferPtrT buffer(new DownloadBufferC(25600));
    // An empty buffer reports -1, has no type and no file, and SaveAs creates nothing.
    EXPECT_EQ(buffer->ReadAll(nullptr, 0), -1);
    EXPECT_EQ(buffer->SniffMimeType(), "");
    EXPECT_EQ(buffer->GetFilePath(), "");
    EXPECT_FALSE(buffer->SaveAs(target_.File("x.bin"), nullptr));
    EXPECT_FALSE(fs::exists(target_.File("x.bin")));
}

TEST_F(DownloadBufferTest, SniffsTheHeadOfASpilledBody) {
    // The filler starts at '\x01', so after the 6-byte GIF signature no byte is plain text. The
    // 5000 bytes spill, so the type comes from the file's head.
    std::string gif = "GIF89a" + Bytes(4994, '\x01');
    BufferPtrT buffer = Filled(gif, 25600);
    EXPECT_EQ(buffer->SniffMimeType(), "image/gif");
    // This page spills too, while the small page below stays in memory. Sniffing works from both.
    BufferPtrT page = Filled("<html><body>" + Bytes(3000) + "</body></html>");
    EXPECT_EQ(page->SniffMimeType(), "text/html");
    BufferPtrT small = Filled("<html>hello</html>");
    EXPECT_EQ(small->SniffMimeType(), "text/html");
}

TEST_F(DownloadBufferTest, FilePathOfASmallBodyIsANewZeqTempFile) {
    // A 500-byte body lives in memory, so asking for its path writes it out to a new temp file.
    BufferPtrT buffer = Filled(Bytes(500));
    const std::string path = buffer->GetFilePath();
    const std::string name = fs::path(path).filename().string();
    // rfind with position 0 checks only the prefix.
    EXPECT_EQ(name.rfind("tmp00000.", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".zeq") << name;
    EXPECT_EQ(ReadFile(path), Bytes(500));
    // A second call returns the same path, so the file is made once.
    EXPECT_EQ(buffer->GetFilePath(), path);
    EXPECT_EQ(ReadBack(*buffer), Bytes(500));
}

TEST_F(DownloadBufferTest, ReleasingTheLastReferenceDeletesTheUnsavedFile) {
    // 3000 bytes spill at once, so the path exists before any save.
    BufferPtrT buffer = Filled(Bytes(3000));
    const std::string path = buffer->GetFilePath();
    ASSERT_TRUE(fs::exists(path));
    // An AddRef and Release pair leaves the count where it was, so the file stays.
    buffer->AddRef();
    buffer->Release();
    EXPECT_TRUE(fs::exists(path));
    buffer.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DownloadBufferTest, SaveMovesTheFileIntoANewFolder) {
    const std::string body = Bytes(3000);
    BufferPtrT buffer = Filled(body);
    const std::string temp = buffer->GetFilePath();
    const std::string target = target_.File("new/deeper/picture.jpg");

    // SaveAs creates the missing folders "new" and "deeper". The temp file then disappears, so the
    // body is moved rather than left behind.
    ASSERT_TRUE(buffer->SaveAs(target, nullptr));
    EXPECT_EQ(ReadFile(target), body);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(buffer->GetFilePath(), target);
    // After one save, the buffer refuses both another save and more bytes.
    EXPECT_FALSE(buffer->SaveAs(target_.File("again.jpg"), nullptr));
    EXPECT_FALSE(buffer->Append("x", 1));
    // Releasing a saved buffer leaves the saved file in place.
    buffer.reset();
    EXPECT_EQ(ReadFile(target), body);
}

TEST_F(DownloadBufferTest, SaveOfABodyInMemoryTakesTheSameRoad) {
    BufferPtrT buffer = Filled("small body");
    const std::string target = target_.File("made/by/save/small.txt");
    ASSERT_TRUE(buffer->SaveAs(target, nullptr));
    EXPECT_EQ(ReadFile(target), "small body");
    // No temp file is left after a body in memory is saved.
    EXPECT_EQ(TempFileCount(), 0u);
    buffer.reset();
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(DownloadBufferTest, FailedSaveLeavesNoPartialFile) {
    const std::string existing = target_.Write("taken.jpg", "old");
    const std::string blocker = target_.Write("blocker", "a file, not a folder");
    // The loop runs once for a body in memory and once for a 4000-byte spilled body. SaveAs
    // refuses to overwrite "taken.jpg". It cannot write under "blocker", which is a file and not a
    // folder.
    for (const std::string& body : {std::string("in memory"), Bytes(4000)}) {
        BufferPtrT buffer = Filled(body);
        EXPECT_FALSE(buffer->SaveAs(existing, nullptr));
        EXPECT_EQ(ReadFile(existing), "old");
        EXPECT_FALSE(buffer->SaveAs(blocker + "/inside.jpg", nullptr));
        EXPECT_FALSE(fs::exists(blocker + "/inside.jpg"));
        // The body is still there and can be saved elsewhere.
        EXPECT_EQ(ReadBack(*buffer), body);
        buffer.reset();
    }
    // Both buffers left no temp file, and target_ still holds only its two files.
    EXPECT_EQ(TempFileCount(), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(target_.Path()), fs::directory_iterator()), 2);
}

// What an ended process left in the temporary folder goes with the next sweep, whatever its
// age: the files of the temporary pattern in the folder of each process that no process holds,
// and the folder once empty. The folders that live processes hold, and files that the product
// did not name, stay: also a folder held by a process whose id cannot be seen here (one in
// another PID namespace), until it ends.
TEST_F(DownloadBufferTest, TemporaryFilesOfAKilledProcessAreSweptAtOnce) {
    BufferPtrT running = Filled(Bytes(3000));
    const std::string runningPath = running->GetFilePath();
    // Each process's temp folder sits in this parent folder, named by a process id.
    const std::string user = fs::path(GetTempFileFolder()).parent_path().string();
    const pid_t gone = test_support::DeadProcessId();
    ASSERT_GT(gone, 0);
    const pid_t unseen = test_support::DeadProcessId();
    ASSERT_GT(unseen, 0);
    const std::string dead = user + "/" + std::to_string(gone);
    const std::string held = user + "/" + std::to_string(unseen);
    // Each swept name is "tmp", five digits, a dot, digits, and an optional extension. Each kept
    // case breaks one part of that shape or sits outside a dead process's own folder.
    const std::vector<std::string> swept = {dead + "/tmp00000.77.zeq", dead + "/tmp00001.77.xml",
                                            dead + "/tmp00002.77"};
    const std::vector<std::string> kept = {
        dead + "/notes.txt",          dead + "/tmp0003.77.zeq",
        dead + "/tmp00003.x.zeq",     dead + "/tmp00004.77.",
        dead + "/xtmp00005.77.zeq",   held + "/tmp00000.5.zeq",
        user + "/tmp00009.1.zeq",     user + "/0" + std::to_string(gone) + "/tmp00000.1.zeq",
        user + "/name/tmp00000.1.zeq"};
    for (const std::vector<std::string>* files : {&swept, &kept}) {
        for (const std::string& file : *files) {
            fs::create_directories(fs::path(file).parent_path());
            std::ofstream(file) << "x";
        }
    }
    // A child process takes the owner lock in the folder named after "unseen", so that folder
    // counts as held.
    test_support::ChildLockHolderC holder(held + "/" + platform::kOwnerLockFileName);
    ASSERT_TRUE(holder.IsHolding());
    // A killed process whose folder holds nothing else goes whole.
    const pid_t other = test_support::DeadProcessId();
    ASSERT_GT(other, 0);
    const std::string otherFolder = user + "/" + std::to_string(other);
    fs::create_directories(otherFolder);
    std::ofstream(otherFolder + "/tmp00000.9.zeq") << "x";

    // 4 is the three files of swept plus the one file in otherFolder. The dead folder stays
    // because it still holds kept files, while otherFolder is left empty and goes.
    EXPECT_EQ(SweepLeftoverTempFiles(), 4);
    for (const std::string& file : swept) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (const std::string& file : kept) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    EXPECT_FALSE(fs::exists(otherFolder));
    // This process's own folder is held, so the running buffer's file stays readable.
    EXPECT_EQ(ReadBack(*running), Bytes(3000));
    EXPECT_TRUE(fs::exists(runningPath));

    // Once its holder has ended, the folder goes as any other.
    holder.End();
    // Only the held folder's one temp file is counted, and the folder goes with it.
    EXPECT_EQ(SweepLeftoverTempFiles(), 1);
    EXPECT_FALSE(fs::exists(held));
    EXPECT_TRUE(fs::exists(runningPath));
}

// A disk that runs low takes no more of any body: neither a body that spills into a file nor one
// that goes on growing in its file.
TEST_F(DownloadBufferTest, NoBodyIsWrittenOnceItsDiskRunsLow) {
    // This buffer has already spilled 3000 bytes before the reserve is raised.
    BufferPtrT growing = Filled(Bytes(3000));
    // A reserve of half the 64-bit range makes every disk look short.
    SetDiskReserve(UINT64_MAX / 2);
    BufferPtrT spilling(new DownloadBufferC(DownloadBufferC::kMaxMemoryLimit));
    // Even the largest memory limit spills 3000 bytes, and that spill is refused with the
    // reserve's code.
    EXPECT_FALSE(spilling->Append(Bytes(3000).data(), 3000));
    EXPECT_EQ(spilling->GetWriteError(), kErrorBelowDiskReserve);
    const std::string piece = Bytes(64 << 10);
    bool kept = true;
    // The loop writes 64 KiB pieces. It expects a refusal within about twice kDiskCheckBytes, not
    // on the first piece.
    for (int64_t written = 0; kept && written <= 2 * DownloadBufferC::kDiskCheckBytes;
         written += static_cast<int64_t>(piece.size())) {
        kept = growing->Append(piece.data(), piece.size());
    }
    // The reserve is process-wide, so it is reset to the default right after the writes.
    SetDiskReserve(kDefaultDiskReserve);
    EXPECT_FALSE(kept);
    EXPECT_EQ(growing->GetWriteError(), kErrorBelowDiskReserve);
    // After one refusal, every later append fails too.
    EXPECT_FALSE(growing->Append("x", 1));
}

// A refusal for the reserve tells whether the disk has less than the reserve free or the bytes
// would leave less; neither is a full disk.
TEST_F(DownloadBufferTest, TheReserveTellsWhyItRefuses) {
    const std::string folder = GetTempFileFolder();
    ASSERT_FALSE(folder.empty());
    SetDiskReserve(0);
    // errno is cleared, so the check below sees only the value HasRoomOnDisk sets.
    errno = 0;
    // With no reserve, asking for more bytes than the disk holds gives the "would pass" code.
    EXPECT_FALSE(HasRoomOnDisk(folder, UINT64_MAX / 2));
    EXPECT_EQ(errno, kErrorWouldPassDiskReserve);
    SetDiskReserve(UINT64_MAX / 2);
    errno = 0;
    // With a huge reserve, even 0 bytes gives the "below" code.
    EXPECT_FALSE(HasRoomOnDisk(folder, 0));
    EXPECT_EQ(errno, kErrorBelowDiskReserve);
    SetDiskReserve(kDefaultDiskReserve);
}

TEST_F(DownloadBufferTest, ShortWriteFailsTheAppendAndEveryLaterOne) {
    BufferPtrT buffer = Filled(Bytes(1500));
    {
        // Within this scope, files are limited to 2048 bytes, and 1500 + 1000 = 2500 passes that.
        test_support::FileSizeLimitC limit(2048);
        EXPECT_FALSE(buffer->Append(Bytes(1000).data(), 1000));
        // One byte would still fit at 1501, so this refusal comes from the earlier failure, not
        // from the limit.
        EXPECT_FALSE(buffer->Append("x", 1));
    }
    // The failed append added nothing to the size.
    EXPECT_EQ(buffer->GetSize(), 1500);
    // The cause is kept for the user: a full disk says so.
    EXPECT_EQ(buffer->GetWriteError(), EFBIG);
}

TEST_F(DownloadBufferTest, ABodyThatCannotSpillIntoAFileTellsWhy) {
    BufferPtrT buffer(new DownloadBufferC(DownloadBufferC::kMaxMemoryLimit));
    // A fresh buffer reports error 0.
    EXPECT_EQ(buffer->GetWriteError(), 0);
    test_support::FileSizeLimitC limit(512);
    // The 512-byte limit makes the spill of 4000 bytes fail.
    EXPECT_FALSE(buffer->Append(Bytes(4000).data(), 4000));
    EXPECT_EQ(buffer->GetWriteError(), EFBIG);
}

}  // namespace

}  // namespace engine
