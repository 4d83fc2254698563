// When a gallery folds its journal (journal_file.h) into its description file while a download
// stores files into it: once this many of its stored files wait in the journal, or once the
// first of them has waited this long.
#pragma once

#include <cstdint>

namespace galleries {

struct JournalLimitsC {
    using ClockFn = uint32_t (*)();  // milliseconds

    int32_t maxFiles = 1000;  // 1 or less: every file
    uint32_t maxMilliseconds = 2000;
    ClockFn clock = nullptr;  // none: platform::GetTickCount
};

}  // namespace galleries
