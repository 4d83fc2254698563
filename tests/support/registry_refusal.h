// Makes one hive of the registry refuse every change while the object lives, as a full or
// read-only disk would: keys still open and values still read, only writes fail.
#pragma once

#include "platform/registry/hive_location.h"

namespace test_support {

class RegistryRefusalC {
public:
    // The hive's file must exist (something was written to it before).
    explicit RegistryRefusalC(platform::RegHive hive);
    ~RegistryRefusalC();
    RegistryRefusalC(const RegistryRefusalC&) = delete;
    RegistryRefusalC& operator=(const RegistryRefusalC&) = delete;

    // The refusal stands: every table of the hive has its triggers.
    bool IsActive() const { return active_; }

private:
    // Runs the statements that the query makes, one row each; false when any fails.
    bool RunGenerated(const char* query);

    const platform::RegHive hive_;
    bool active_ = false;
};

}  // namespace test_support
