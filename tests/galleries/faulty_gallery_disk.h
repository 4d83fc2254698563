// A gallery disk that works on the real disk and counts the changes it is asked for as steps,
// from 1 upward, so that a test can make any step fail as a full disk would, or end the process
// there as a kill would, without limits on the test process.
#pragma once

#include <string>
#include <vector>

#include "galleries/disk/direct_gallery_disk.h"

namespace gallery_test {

class FaultyGalleryDiskC final : public galleries::GalleryDiskI {
public:
    // Thrown by the step at which the process ends.
    struct StoppedC {};

    // Step `step` and the `count` - 1 after it fail with `error` as their errno value, changing
    // nothing.
    void FailSteps(int step, int error, int count = 1);
    // The next change fails so.
    void FailNextStep(int error) { FailSteps(static_cast<int>(steps_.size()) + 1, error); }
    // Step `step` ends the process: it is not done (an append leaves the first half of its
    // bytes, as a write cut short does), the call throws StoppedC, and every later change fails
    // with nothing done.
    void StopAt(int step);
    bool IsStopped() const { return stopped_; }
    // The changes asked for so far, each as the operation's name and its path.
    const std::vector<std::string>& GetSteps() const { return steps_; }

    galleries::GalleryDiskEntryC Look(const std::string& path) const override;
    bool List(const std::string& folder,
              std::vector<galleries::GalleryDiskEntryC>* entries) const override;
    bool CreateFolder(const std::string& path) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    bool AppendToFile(const std::string& path, std::string_view bytes) override;
    bool Move(const std::string& source, const std::string& target) override;
    bool DeleteFile(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool Recycle(const std::string& path) override;

private:
    enum class OutcomeC { kDo, kFail, kStop };
    // Counts the step and tells what becomes of it; a failing step sets errno.
    OutcomeC Take(const char* operation, const std::string& path);
    // Throws StoppedC for kStop; true for kDo.
    static bool Proceed(OutcomeC outcome);

    galleries::DirectGalleryDiskC disk_;
    std::vector<std::string> steps_;
    int failStep_ = 0;
    int failCount_ = 0;
    int failError_ = 0;
    int stopStep_ = 0;
    bool stopped_ = false;
};

}  // namespace gallery_test
