#include "engine/util/address_pattern.h"

#include <cstdint>
#include <map>
#include <set>

#include "engine/util/log_file.h"
#include "platform/base/mutex.h"

namespace engine {

namespace {

// The match limit counts backtracking steps at one start position: a million cover a ".*"
// across the largest page that is searched, while a pattern with nested repetition gives up
// within milliseconds. The depth limit bounds the memory of one search. The work limit bounds
// the whole search over all start positions: an ordinary search through the largest page
// counts under two fifths of it, while one that rescans the rest of the page from every
// position gives up within a second, and one that backtracks far at every position within a
// few seconds.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000;
constexpr uint64_t kWorkLimit = uint64_t{1} << 29;

// Patterns come from the user's lists, so the cache stays small; should it ever grow past
// this, it starts afresh.
constexpr size_t kMostCachedPatterns = 1024;

platform::MutexC cacheMutex;
std::map<std::string, std::shared_ptr<const platform::RegexC>, std::less<>> cache
    FM_GUARDED_BY(cacheMutex);
// The patterns whose giving up was logged; bounded like the cache.
std::set<std::string, std::less<>> gaveUp FM_GUARDED_BY(cacheMutex);

}  // namespace

std::shared_ptr<const platform::RegexC> CompileAddressPattern(std::string_view pattern,
                                                              std::string* fault) {
    try {
        return std::make_shared<const platform::RegexC>(
            pattern, platform::RegexOptionsC{.caseless = true,
                                             .matchLimit = kMatchLimit,
                                             .depthLimit = kDepthLimit,
                                             .workLimit = kWorkLimit});
    } catch (const platform::RegexErrorC& error) {
        *fault = std::string(error.what()) + " at " + std::to_string(error.GetOffset());
        return nullptr;
    }
}

std::shared_ptr<const platform::RegexC> FindAddressPattern(const std::string& pattern) {
    {
        platform::MutexLockC lock(cacheMutex);
        const auto found = cache.find(pattern);
        if (found != cache.end()) {
            return found->second;
        }
    }
    std::string fault;
    const std::shared_ptr<const platform::RegexC> compiled = CompileAddressPattern(pattern, &fault);
    {
        platform::MutexLockC lock(cacheMutex);
        if (cache.size() >= kMostCachedPatterns) {
            cache.clear();
        }
        const auto [entry, added] = cache.emplace(pattern, compiled);
        if (!added) {
            // Another thread compiled it meanwhile, and logged it when it was malformed.
            return entry->second;
        }
    }
    if (compiled == nullptr) {
        LogLine("Bad pattern    : %s (%s)", pattern.c_str(), fault.c_str());
    }
    return compiled;
}

void ReportAddressPatternGaveUp(const std::string& pattern) {
    {
        platform::MutexLockC lock(cacheMutex);
        if (gaveUp.size() >= kMostCachedPatterns) {
            gaveUp.clear();
        }
        if (!gaveUp.insert(pattern).second) {
            return;
        }
    }
    LogLine("Pattern gave up: %s", pattern.c_str());
}

}  // namespace engine
