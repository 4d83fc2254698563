/*
 * Keeps the running totals of the downloads. Bit counters are indexed by the position of their
 * bit, and addresses are deduplicated for the already stored count. Reset clears everything except
 * the links in buffer.
 */
#include "manager/download_statistics.h"

#include <bit>

namespace manager {

namespace {

// kStatInBuffer is 32, so its index is 5.
constexpr int kInBufferIndex = std::countr_zero(static_cast<uint32_t>(kStatInBuffer));

}  // namespace

int32_t DownloadStatisticsC::SnapshotC::GetCounter(uint32_t bit) const {
    // The lowest set bit chooses the counter. A bit of 0 gives index 32, and any bit above the
    // thirteenth gives an index of 13 or more; both return 0.
    const int index = std::countr_zero(bit);
    return index < kStatCount ? counters[index] : 0;
}

bool DownloadStatisticsC::SnapshotC::AnyCounterSet() const {
    for (int i = 0; i < kStatCount; ++i) {
        if (i != kInBufferIndex && counters[i] != 0) {
            return true;
        }
    }
    return false;
}

void DownloadStatisticsC::AddToCounters(uint32_t bits, int32_t delta) {
    // Bits 65 add delta to indices 0 and 6; bits from 13 up are ignored.
    for (int i = 0; i < kStatCount; ++i) {
        if ((bits & (1u << i)) != 0) {
            counts_.counters[i] += delta;
        }
    }
}

void DownloadStatisticsC::CountAlreadyStored(const std::string& address) {
    // insert reports true only for a new address, so a repeat leaves the count unchanged.
    if (alreadyStored_.insert(address).second) {
        ++counts_.alreadyStoredFiles;
    }
}

void DownloadStatisticsC::AddStoreFailure(int error) {
    ++counts_.storeFailures;
    counts_.lastStoreError = error;
}

void DownloadStatisticsC::Reset() {
    // Links in buffer survive the reset, so later drops and downloads of waiting items do not take
    // it below zero.
    const int32_t inBuffer = counts_.counters[kInBufferIndex];
    counts_ = SnapshotC();
    counts_.counters[kInBufferIndex] = inBuffer;
    alreadyStored_.clear();
}

}  // namespace manager
