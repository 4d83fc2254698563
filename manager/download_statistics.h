// The statistics of the downloads since they were last reset: thirteen counters by their bits,
// the bytes stored, the pages read, the links that ended in no counted way, the files that the
// galleries held already, the files that
// could not be stored, and the failed downloads by their failure code. The download model holds
// one, under the download manager's global mutex; a reader takes a snapshot, a plain value
// whose copy costs the same however long the crawl.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace manager {

// The statistics counters by their bits.
enum DownloadStatBits : uint32_t {
    kStatLinksChecked = 1,
    kStatOtherServers = 2,
    kStatTooSmall = 4,
    kStatTooLarge = 8,
    kStatDownloaded = 16,
    kStatInBuffer = 32,
    kStatFailed = 64,
    kStatPictureTooSmall = 128,
    kStatRequiredMissing = 256,
    kStatIllegalPattern = 512,
    kStatWrongType = 1024,
    kStatBufferFull = 2048,
    kStatAlreadyDownloaded = 4096,
};
constexpr int kStatCount = 13;

class DownloadStatisticsC {
public:
    // What the statistics held at one moment.
    struct SnapshotC {
        std::array<int32_t, kStatCount> counters{};  // by the index of their bit
        int64_t storedBytes = 0;
        int32_t pagesRead = 0;
        int32_t stoppedLinks = 0;  // links checked that ended as the download was stopped
        int32_t otherEnds = 0;     // links checked that ended for a reason no counter tells
        int32_t alreadyStoredFiles = 0;
        int32_t storeFailures = 0;
        int lastStoreError = 0;                // an errno value; 0 when none failed
        std::map<uint32_t, int32_t> failures;  // failure code -> downloads that failed with it

        // The counter of that bit; 0 for a bit that is none.
        int32_t GetCounter(uint32_t bit) const;
        // True when a counter other than links in buffer is not 0.
        bool AnyCounterSet() const;
    };

    // Adds `delta` to every counter whose bit is set in `bits`.
    void AddToCounters(uint32_t bits, int32_t delta);
    // The bytes of a file stored.
    void AddStoredBytes(int64_t bytes) { counts_.storedBytes += bytes; }
    // A page read for its links; the links checked and the files of a type not enabled count
    // it too.
    void CountPageRead() { ++counts_.pagesRead; }
    // A link checked that ended with a reason that none of the counters but the links checked
    // tells: stopped (killed as its download stopped), or another.
    void CountUntoldEnd(bool stopped) { ++(stopped ? counts_.stoppedLinks : counts_.otherEnds); }
    // A file that the galleries held already, each address once (a file linked twice is
    // skipped twice).
    void CountAlreadyStored(const std::string& address);
    // A finished download whose file could not be stored (counted as failed as well), with its
    // cause, an errno value: the cause told is the last one.
    void AddStoreFailure(int error);
    // A download that failed, by the failure code the crawl gave it (DownloadItemI::
    // GetFailureCode; 0 when it gave none). A file that could not be stored is not counted
    // here.
    void CountFailure(uint32_t code) { ++counts_.failures[code]; }
    // Zeroes everything but the links in buffer, which tell what waits now.
    void Reset();

    SnapshotC Snapshot() const { return counts_; }

private:
    SnapshotC counts_;
    std::set<std::string> alreadyStored_;  // the addresses that alreadyStoredFiles counts
};

}  // namespace manager
