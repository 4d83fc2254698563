// robots.txt bodies: any bytes are read, and every rule read refuses the path it names and
// what lies below it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/fetch/robots_rules.h"
#include "fuzz/fuzz_check.h"

using engine::RobotsRulesC;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RobotsRulesC rules;
    rules.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& prefix : rules.GetDisallowed().GetStrings()) {
        FUZZ_CHECK(prefix.size() < RobotsRulesC::kMaxLineLength);
        FUZZ_CHECK(rules.IsDisallowed(prefix));
        FUZZ_CHECK(rules.IsDisallowed(prefix + "/below"));
    }
    return 0;
}
