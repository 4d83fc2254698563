/*
 * Tests TaskSetC with a task that records its name each time it runs and counts its own
 * destruction. Together the tests show that tasks run in name order, that adding a second task
 * with a name already present drops it at once, that a task added during RunAll is run too, and
 * that a set destroyed before running destroys its tasks unrun.
 */
#include "engine/util/task_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

namespace {

class RecordingTaskC : public NamedTaskC {
public:
    // ran is held by reference, so the vector must outlive the task. destroyed and addTo are
    // optional and ignored when null.
    RecordingTaskC(std::string name, std::vector<std::string>& ran, int* destroyed = nullptr,
                   TaskSetC* addTo = nullptr)
        : NamedTaskC(std::move(name)), ran_(ran), destroyed_(destroyed), addTo_(addTo) {}
    ~RecordingTaskC() override {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }
    void Run() override {
        ran_.push_back(GetName());
        if (addTo_ != nullptr) {
            // "0-added" sorts before "z" yet runs after it, so a task added while the set runs is
            // still picked up.
            addTo_->Add(std::make_unique<RecordingTaskC>("0-added", ran_));
        }
    }

private:
    std::vector<std::string>& ran_;
    int* destroyed_;
    TaskSetC* addTo_;
};

TEST(TaskSet, RunsInNameOrderOncePerName) {
    std::vector<std::string> ran;
    int destroyed = 0;
    TaskSetC set;
    set.Add(std::make_unique<RecordingTaskC>("b", ran, &destroyed));
    set.Add(std::make_unique<RecordingTaskC>("a", ran, &destroyed));
    set.Add(std::make_unique<RecordingTaskC>("c", ran, &destroyed));
    set.Add(std::make_unique<RecordingTaskC>("a", ran, &destroyed));
    // The count is already 1 before anything has run, so the duplicate was destroyed on Add rather
    // than kept.
    EXPECT_EQ(1, destroyed);  // the second "a" went at once
    set.RunAll();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ran);
    // All four are destroyed once RunAll returns: the three that ran and the duplicate.
    EXPECT_EQ(4, destroyed);
}

TEST(TaskSet, RunsTasksAddedWhileRunning) {
    std::vector<std::string> ran;
    TaskSetC set;
    set.Add(std::make_unique<RecordingTaskC>("z", ran, nullptr, &set));
    set.RunAll();
    EXPECT_EQ((std::vector<std::string>{"z", "0-added"}), ran);
}

TEST(TaskSet, DestroyingTheSetDropsTasksWithoutRunningThem) {
    std::vector<std::string> ran;
    int destroyed = 0;
    {
        TaskSetC set;
        set.Add(std::make_unique<RecordingTaskC>("x", ran, &destroyed));
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(1, destroyed);
}

}  // namespace

}  // namespace engine
