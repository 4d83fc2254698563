/*
 * Turns the last download snapshot into closing text for the standard output and standard error,
 * plus an exit code. DescribeDownloadEnd first reports the gallery paths, dropped links, unstored
 * files and failed files. It then picks the code in a fixed priority order: a stop signal,
 * unstored files, stopped jobs, stored files, and then nothing new. Only when none of these
 * applies does it explain, through CollectReasons, what became of the followed links, with advice
 * for each reason. DescribeStopWait builds the line shown while a stop waits on open connections.
 */
#include "apps/browser/download_summary.h"

#include <cstdint>
#include <string>
#include <vector>

using controller::DownloadOutcomeC;

namespace apps {

namespace {

std::string Count(int32_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 and 2 both read "files".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string FormatSize(int32_t bytes) {
    // Exact multiples of 1024 are shown in KB: 2048 gives "2 KB" and 1500 gives "1500 bytes".
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB"
                             : std::to_string(bytes) + " bytes";
}

// "150 x 300" of the least picture size; a side without a limit is "any".
std::string FormatPictureSize(const DownloadOutcomeC& outcome) {
    const auto side = [](int32_t pixels) {
        // Zero or a negative value means no limit: width 150 with height 0 gives "150 x any".
        return pixels > 0 ? std::to_string(pixels) : std::string("any");
    };
    return side(outcome.minPictureWidth) + " x " + side(outcome.minPictureHeight);
}

// "2 HTTP 404 Not Found, 1 timed out": why files failed, empty when that is not known.
std::string DescribeFailedFiles(const DownloadSnapshotC& snapshot) {
    std::string text;
    for (const FailedFilesC& failed : snapshot.failures) {
        // Entries keep the order of snapshot.failures, and the separator goes only between them.
        text += (text.empty() ? "" : ", ") + std::to_string(failed.count) + " " + failed.reason;
    }
    return text;
}

// Why the links checked were not kept, each reason with its count, and the advice that goes
// with the reasons found.
struct ReasonsC {
    std::vector<std::string> parts;
    std::vector<std::string> advice;
};

// Why links were stopped before their end: the window went on to another page (the download
// of a window that shows its pictures as they come stops when the window leaves its page).
std::string DescribeStopped(const ShownPageC& page) {
    if (page.leftFor.empty()) {
        return "stopped";
    }
    // A target equal to the refresh address adds that the page's own refresh moved the window.
    return "stopped as the window went on to " + page.leftFor +
           (page.leftFor == page.refresh ? " by the page's refresh" : "");
}

ReasonsC CollectReasons(const DownloadSnapshotC& snapshot, const ShownPageC& page) {
    const DownloadOutcomeC& outcome = snapshot.outcome;
    ReasonsC reasons;
    const auto add = [&](int32_t count, const std::string& why, const std::string& advice) {
        // A count of zero or less adds nothing, so an advice appears only with its reason, and an
        // empty advice adds only the reason.
        if (count > 0) {
            reasons.parts.push_back(std::to_string(count) + " " + why);
            if (!advice.empty()) {
                reasons.advice.push_back(advice);
            }
        }
    };
    // The least file size and the least picture size are the two halves of the options'
    // minimum picture size.
    std::string least;
    if (outcome.minFileSize > 0) {
        least = FormatSize(outcome.minFileSize);
    }
    // With minFileSize 10240 and only a width of 150 set, least reads "10 KB, 150 x any".
    if (outcome.minPictureWidth > 0 || outcome.minPictureHeight > 0) {
        least += (least.empty() ? "" : ", ") + FormatPictureSize(outcome);
    }
    // Both too-small counts are summed under one reason because together they form the single
    // minimum picture size option.
    add(outcome.tooSmall + outcome.pictureTooSmall,
        "smaller than the minimum picture size" + (least.empty() ? "" : " (" + least + ")"),
        "lower the minimum picture size in the Download Settings dialog's options");
    add(outcome.tooLarge,
        "larger than the maximum file size (" + FormatSize(outcome.maxFileSize) + ")",
        "raise the maximum file size in the Download Settings dialog's options");
    add(outcome.pagesRead,
        outcome.pagesRead == 1 ? "page, read for its links" : "pages, read for their links", "");
    // This is wrongType less the pages listed on their own line above; a difference of zero or
    // less adds nothing.
    add(outcome.wrongType - outcome.pagesRead, "of a type not enabled",
        "enable their file types in the Download Settings dialog's options");
    add(outcome.otherServers, "on another server",
        "allow other servers in the Download Settings dialog's options");
    add(outcome.requiredMissing, "without a text that addresses must contain",
        "change the texts that addresses must contain");
    add(outcome.illegalPattern, "with a text that addresses must not contain",
        "change the texts that addresses must not contain");
    const std::string failed = DescribeFailedFiles(snapshot);
    add(snapshot.filesFailed, failed.empty() ? "failed" : "failed (" + failed + ")",
        "see the Download Manager (--print-manager) for the files that failed");
    add(outcome.alreadyStored, "already in the gallery", "");
    // Advice is given only when the window left for a page, and it names that page as the place to
    // start.
    add(outcome.stopped, DescribeStopped(page),
        page.leftFor.empty() ? "" : "start the download at " + page.leftFor);
    add(outcome.endedOtherwise, "ended without a result", "");
    return reasons;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

}  // namespace

DownloadEndC DescribeDownloadEnd(const DownloadSnapshotC& snapshot, int stopSignal,
                                 const ShownPageC& page) {
    const DownloadOutcomeC& outcome = snapshot.outcome;
    DownloadEndC end;
    // The paths are printed whenever something was stored or was already in the gallery, including
    // the cases that still end with code 1.
    if (snapshot.filesDone > 0 || outcome.alreadyStored > 0) {
        end.out = "gallery: " + snapshot.galleryFolder +
                  "\ndescription file: " + snapshot.descriptionFile + "\n";
    }
    if (outcome.bufferFull > 0) {
        end.err += "browser: " + Count(outcome.bufferFull, "link was", "links were") +
                   " dropped: the link buffer holds " + std::to_string(outcome.bufferSize) +
                   " links; raise \"Buffer size\" in the Download Manager's settings (the "
                   "BufferSize setting, up to 16383)\n";
    }
    if (snapshot.filesNotStored > 0) {
        end.err += "browser: " + Count(snapshot.filesNotStored, "file", "files") +
                   " could not be stored: " + snapshot.notStoredReason + "\n";
    }
    // The files that failed otherwise, with why; when nothing was stored, the line that says
    // why tells them among the other reasons.
    const int32_t failed = snapshot.filesFailed - snapshot.filesNotStored;
    // These conditions match the fall-through to CollectReasons below: in that case, the closing
    // line lists the failed files among its reasons, so they are not also reported here.
    const bool storedNothing = stopSignal == 0 && snapshot.filesNotStored == 0 &&
                               snapshot.jobsStopped == 0 && snapshot.filesDone == 0;
    // failed excludes the files already reported as unstored: 5 failed with 2 unstored gives "3
    // files failed".
    if (failed > 0 && !storedNothing) {
        const std::string reasons = DescribeFailedFiles(snapshot);
        end.err += "browser: " + Count(failed, "file", "files") + " failed" +
                   (reasons.empty() ? "" : ": " + reasons) + "\n";
    }
    if (stopSignal != 0) {
        end.out += "stopped\n";
        // A SIGINT, signal 2, gives 130.
        end.code = 128 + stopSignal;
        return end;
    }
    // Unstored files outrank stopped jobs, and their line is already in err.
    if (snapshot.filesNotStored > 0) {
        end.code = 1;
        return end;
    }
    if (snapshot.jobsStopped > 0) {
        end.err += "browser: the download was stopped\n";
        end.code = 1;
        return end;
    }
    // Stored files give code 0 even when failures were reported above.
    if (snapshot.filesDone > 0) {
        return end;
    }
    // "Nothing new" applies only when no file failed; any failure falls through to code 1 and the
    // reasons.
    if (outcome.alreadyStored > 0 && snapshot.filesFailed == 0) {
        end.out += "nothing new: " + Count(outcome.alreadyStored, "file", "files") +
                   " already in the gallery\n";
        return end;
    }
    end.code = 1;
    const ReasonsC reasons = CollectReasons(snapshot, page);
    // Every link checked was a page read, with at most one reason: linksChecked 1, pagesRead 1 and
    // the single part "1 page, read for its links" give "the page has no links to follow".
    if (outcome.linksChecked <= outcome.pagesRead && reasons.parts.size() <= 1) {
        end.err += outcome.pagesRead <= 1
                       ? "browser: the download stored no file: the page has no links to follow"
                       : "browser: the download stored no file: the " +
                             std::to_string(outcome.pagesRead) +
                             " pages read have no links to files";
        // A refresh target is named both as the reason and as the place to restart the download.
        if (!page.refresh.empty()) {
            end.err += ", and a download does not follow the page's refresh to " + page.refresh +
                       "\nbrowser: to follow it, start the download at " + page.refresh;
        }
        end.err += "\n";
        return end;
    }
    end.err +=
        "browser: the download stored no file: " + Count(outcome.linksChecked, "link", "links") +
        " followed, 0 kept";
    if (!reasons.parts.empty()) {
        end.err += ": " + Join(reasons.parts, ", ");
    }
    end.err += "\n";
    if (!reasons.advice.empty()) {
        // Advice items are joined by "; ", whereas reasons are joined by ", ".
        end.err += "browser: to keep them, " + Join(reasons.advice, "; ") + "\n";
    }
    return end;
}

std::string DescribeStopWait(const DownloadSnapshotC& snapshot) {
    // With no open connections nothing is printed, and the caller skips an empty result.
    if (snapshot.connectionsOpen <= 0) {
        return {};
    }
    return "stopping: waiting up to " + std::to_string(snapshot.stopWaitSeconds) + " s for " +
           Count(snapshot.connectionsOpen, "connection", "connections") +
           "; press Ctrl-C again to end at once\n";
}

}  // namespace apps
