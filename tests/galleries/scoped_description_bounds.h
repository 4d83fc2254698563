// Smaller bounds of the description files read, for one test, so that a file past them is quick
// to write and to read.
#pragma once

#include "galleries/format/gdf_format.h"

namespace gallery_test {

class ScopedDescriptionBoundsC {
public:
    explicit ScopedDescriptionBoundsC(const galleries::DescriptionBoundsC& bounds) {
        galleries::SetDescriptionBounds(bounds);
    }
    ~ScopedDescriptionBoundsC() { galleries::SetDescriptionBounds(before_); }
    ScopedDescriptionBoundsC(const ScopedDescriptionBoundsC&) = delete;
    ScopedDescriptionBoundsC& operator=(const ScopedDescriptionBoundsC&) = delete;

private:
    const galleries::DescriptionBoundsC before_ = galleries::GetDescriptionBounds();
};

}  // namespace gallery_test
