/*
 * Formats download figures as one line. On a terminal that line is redrawn in place with \r;
 * elsewhere plain lines are written, throttled. Show is meant for repeated calls while the
 * download runs and Finish for the last figures. EndLine goes before other output breaks into a
 * terminal line.
 */
#include "apps/browser/progress_printer.h"

namespace apps {

namespace {

std::string FormatBytes(double bytes) {
    static constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    size_t unit = 0;
    // Divides by 1024 until the value is below 1024 or the unit is TB, the largest. For example,
    // 1572864 bytes becomes 1536 KB, then 1.5 MB.
    while (bytes >= 1024.0 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024.0;
        ++unit;
    }
    char text[48];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%.0f bytes", bytes);
    } else {
        std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    }
    return text;
}

}  // namespace

std::string FormatProgress(const DownloadSnapshotC& snapshot, uint32_t elapsedMs) {
    char text[160];
    std::snprintf(text, sizeof text, "%d file%s, %d link%s waiting, %s", snapshot.filesDone,
                  snapshot.filesDone == 1 ? "" : "s", snapshot.linksWaiting,
                  snapshot.linksWaiting == 1 ? "" : "s", FormatBytes(snapshot.bytes).c_str());
    std::string line = text;
    if (elapsedMs > 0) {
        const double seconds = elapsedMs / 1000.0;
        // Rates are averages since the start: 12 files over 4000 ms give 3.0 files/s.
        std::snprintf(text, sizeof text, ", %.1f files/s, %s/s", snapshot.filesDone / seconds,
                      FormatBytes(snapshot.bytes / seconds).c_str());
        line += text;
    }
    if (snapshot.filesFailed > 0) {
        line += ", " + std::to_string(snapshot.filesFailed) + " failed";
    }
    return line;
}

ProgressPrinterC::ProgressPrinterC(std::FILE* out, bool terminal, uint32_t startMs)
    : out_(out), terminal_(terminal), startMs_(startMs) {}

// An elapsed time of 0 leaves out the rates, which move at every call, so comparing two of these
// strings sees only the counts.
std::string ProgressPrinterC::Counts(const DownloadSnapshotC& snapshot) {
    return FormatProgress(snapshot, 0);
}

void ProgressPrinterC::Show(const DownloadSnapshotC& snapshot, uint32_t nowMs) {
    const std::string counts = Counts(snapshot);
    const std::string line = FormatProgress(snapshot, nowMs - startMs_);
    if (terminal_) {
        // Blanks over what is left of a longer line before.
        const size_t width = line.size();
        // The %*s pads with spaces: a 30-character line drawn after a 34-character one adds 4
        // blanks.
        std::fprintf(out_, "\r%s%*s", line.c_str(),
                     static_cast<int>(lastWidth_ > width ? lastWidth_ - width : 0), "");
        lastWidth_ = width;
    } else {
        // Off a terminal, a line is skipped when the counts are unchanged or kPipedIntervalMs has
        // not passed since the last written line. The first call always writes, since printed_ is
        // still false.
        if ((printed_ && counts == lastCounts_) ||
            (printed_ && nowMs - lastLineMs_ < kPipedIntervalMs)) {
            return;
        }
        std::fprintf(out_, "%s\n", line.c_str());
    }
    printed_ = true;
    lastCounts_ = counts;
    lastLineMs_ = nowMs;
    std::fflush(out_);
}

void ProgressPrinterC::Finish(const DownloadSnapshotC& snapshot, uint32_t nowMs) {
    const std::string line = FormatProgress(snapshot, nowMs - startMs_);
    if (terminal_) {
        Show(snapshot, nowMs);
        std::fputs("\n", out_);
    } else if (!printed_ || Counts(snapshot) != lastCounts_) {
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
}

void ProgressPrinterC::EndLine() {
    if (terminal_ && lastWidth_ > 0) {
        std::fputs("\n", out_);
        std::fflush(out_);
        lastWidth_ = 0;
    }
}

}  // namespace apps
