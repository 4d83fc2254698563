/*
 * Wraps a DirectGalleryDiskC and counts each change it is asked for as a step, so that a test can
 * make chosen steps fail or end the run partway. Look and List pass straight through uncounted.
 * Every change method first calls Take, which records the step and picks an outcome, then calls
 * Proceed, which throws for a stop and otherwise returns whether the real disk should be called.
 * The stop check comes before the fail window, so a step set both to stop and to fail stops.
 */
#include "tests/galleries/faulty_gallery_disk.h"

#include <cerrno>

using galleries::GalleryDiskEntryC;

namespace gallery_test {

void FaultyGalleryDiskC::FailSteps(int step, int error, int count) {
    failStep_ = step;
    failError_ = error;
    failCount_ = count;
}

void FaultyGalleryDiskC::StopAt(int step) {
    stopStep_ = step;
}

FaultyGalleryDiskC::OutcomeC FaultyGalleryDiskC::Take(const char* operation,
                                                      const std::string& path) {
    // The step is recorded before any outcome is chosen, so GetSteps also lists the steps that
    // failed or stopped.
    steps_.push_back(std::string(operation) + " " + path);
    const int step = static_cast<int>(steps_.size());
    // Once stopped, each later step fails with EIO whatever FailSteps set, as if the process were
    // gone.
    if (stopped_) {
        errno = EIO;
        return OutcomeC::kFail;
    }
    // stopStep_ starts at 0 and steps count from 1, so nothing stops until StopAt is called.
    if (step == stopStep_) {
        stopped_ = true;
        return OutcomeC::kStop;
    }
    // With failStep_ 3 and failCount_ 2, steps 3 and 4 fail and step 5 runs. The 0/0 defaults
    // never fail: step - 0 < 0 never holds.
    if (step >= failStep_ && step - failStep_ < failCount_) {
        errno = failError_;
        return OutcomeC::kFail;
    }
    return OutcomeC::kDo;
}

bool FaultyGalleryDiskC::Proceed(OutcomeC outcome) {
    if (outcome == OutcomeC::kStop) {
        throw StoppedC();
    }
    return outcome == OutcomeC::kDo;
}

GalleryDiskEntryC FaultyGalleryDiskC::Look(const std::string& path) const {
    return disk_.Look(path);
}

bool FaultyGalleryDiskC::List(const std::string& folder,
                              std::vector<GalleryDiskEntryC>* entries) const {
    return disk_.List(folder, entries);
}

bool FaultyGalleryDiskC::CreateFolder(const std::string& path) {
    // The && short-circuits, so a failed step never reaches disk_ and returns false with errno set
    // by Take.
    return Proceed(Take("CreateFolder", path)) && disk_.CreateFolder(path);
}

bool FaultyGalleryDiskC::WriteFile(const std::string& path, std::string_view bytes) {
    return Proceed(Take("WriteFile", path)) && disk_.WriteFile(path, bytes);
}

bool FaultyGalleryDiskC::AppendToFile(const std::string& path, std::string_view bytes) {
    const OutcomeC outcome = Take("AppendToFile", path);
    // On a stop, half the bytes are appended before Proceed throws. Seven bytes leave three on
    // disk. The real disk's result is ignored.
    if (outcome == OutcomeC::kStop) {
        disk_.AppendToFile(path, bytes.substr(0, bytes.size() / 2));
    }
    return Proceed(outcome) && disk_.AppendToFile(path, bytes);
}

bool FaultyGalleryDiskC::Move(const std::string& source, const std::string& target) {
    // Only the source path goes into the step's label.
    return Proceed(Take("Move", source)) && disk_.Move(source, target);
}

bool FaultyGalleryDiskC::DeleteFile(const std::string& path) {
    return Proceed(Take("DeleteFile", path)) && disk_.DeleteFile(path);
}

bool FaultyGalleryDiskC::RemoveFolder(const std::string& path) {
    return Proceed(Take("RemoveFolder", path)) && disk_.RemoveFolder(path);
}

bool FaultyGalleryDiskC::Recycle(const std::string& path) {
    return Proceed(Take("Recycle", path)) && disk_.Recycle(path);
}

}  // namespace gallery_test
