// Smaller bounds of the description files read, for one test, so that a file past them is quick
// to write and to read.
#pragma once

#include "galleries/description_file.h"

namespace gallery_test {

class ScopedDescriptionBoundsC {
public:
    explicit ScopedDescriptionBoundsC(const DescriptionBoundsC& bounds) {
        SetDescriptionBounds(bounds);
    }
    ~ScopedDescriptionBoundsC() { SetDescriptionBounds(before_); }
    ScopedDescriptionBoundsC(const ScopedDescriptionBoundsC&) = delete;
    ScopedDescriptionBoundsC& operator=(const ScopedDescriptionBoundsC&) = delete;

private:
    const DescriptionBoundsC before_ = GetDescriptionBounds();
};

}  // namespace gallery_test
