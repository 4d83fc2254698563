// The download's progress as one line of text: on a terminal the line is redrawn in place, into
// a pipe or file a plain line is written when the figures changed, at most one a second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/browser/download_watch.h"

namespace apps {

// "12 files, 30 links waiting, 1.5 MB, 3.0 files/s, 512.0 KB/s": the rates over `elapsedMs`
// (none while no time has passed).
std::string FormatProgress(const DownloadSnapshotC& snapshot, uint32_t elapsedMs);

class ProgressPrinterC {
public:
    static constexpr uint32_t kPipedIntervalMs = 1000;

    // `startMs` is when the download started, on the clock of the times given later.
    ProgressPrinterC(std::FILE* out, bool terminal, uint32_t startMs);

    void Show(const DownloadSnapshotC& snapshot, uint32_t nowMs);
    // The last figures, on a line of their own.
    void Finish(const DownloadSnapshotC& snapshot, uint32_t nowMs);
    // Ends the line redrawn on a terminal, so that other lines can follow it; the next figures
    // start a line of their own.
    void EndLine();

private:
    // The figures without the rates, to tell whether anything changed.
    static std::string Counts(const DownloadSnapshotC& snapshot);

    std::FILE* out_;
    const bool terminal_;
    const uint32_t startMs_;
    uint32_t lastLineMs_ = 0;
    bool printed_ = false;
    std::string lastCounts_;
    size_t lastWidth_ = 0;  // of the line on the terminal
};

}  // namespace apps
