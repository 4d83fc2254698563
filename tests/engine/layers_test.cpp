// The engine's folders stay layered: a file includes headers of another engine folder only when
// its own folder's library links that folder's library, the libraries link in no cycle, and
// every source of the engine lies in a folder that has a library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder with the folders whose libraries its library links.
using LayersC = std::map<std::string, std::set<std::string>>;

// One include of a header of another engine folder.
struct CrossIncludeC {
    std::string file;  // the including file, from the engine folder ("crawl/crawler.cpp")
    std::string from;  // its folder
    std::string to;    // the included header's folder
};

// Reads "util: http:util crawl:pages,http,util": a folder, ":", the folders it links.
LayersC ParseLayers(std::string_view text) {
    LayersC layers;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        const size_t colon = word.find(':');
        std::set<std::string>& uses = layers[word.substr(0, colon)];
        std::istringstream names(colon == std::string::npos ? "" : word.substr(colon + 1));
        for (std::string name; std::getline(names, name, ',');) {
            if (!name.empty()) {
                uses.insert(name);
            }
        }
    }
    return layers;
}

// The first cycle of links found, as "a -> b -> a"; empty when there is none.
std::string FindCycle(const LayersC& layers) {
    std::map<std::string, int> state;  // 1 on the path being walked, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> walk = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        const auto found = layers.find(folder);
        if (found != layers.end()) {
            for (const std::string& next : found->second) {
                if (state[next] == 1) {
                    auto start = path.begin();
                    while (*start != next) {
                        ++start;
                    }
                    for (auto at = start; at != path.end(); ++at) {
                        cycle += *at + " -> ";
                    }
                    cycle += next;
                    return true;
                }
                if (state[next] == 0 && walk(next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const auto& [folder, uses] : layers) {
        if (state[folder] == 0 && walk(folder)) {
            break;
        }
    }
    return cycle;
}

// One line for each fault: a cycle of links, a folder whose library is not known, an include
// of a folder that the including folder's library does not link.
std::vector<std::string> FindLayerFaults(const LayersC& layers,
                                         const std::vector<CrossIncludeC>& includes) {
    std::vector<std::string> faults;
    const std::string cycle = FindCycle(layers);
    if (!cycle.empty()) {
        faults.push_back("the libraries link in a cycle: " + cycle);
    }
    for (const CrossIncludeC& include : includes) {
        const auto from = layers.find(include.from);
        if (from == layers.end()) {
            faults.push_back(include.file + ": the folder " + include.from + " has no library");
        } else if (from->second.count(include.to) == 0) {
            faults.push_back(include.file + ": includes a header of " + include.to + ", which " +
                             include.from + "'s library does not link");
        }
    }
    return faults;
}

// The includes of other engine folders in every source below `engineDir`; the sources that lie
// in no folder go to `loose`.
std::vector<CrossIncludeC> ReadCrossIncludes(const fs::path& engineDir,
                                             std::vector<std::string>* loose) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"engine/([A-Za-z0-9_]+)/)");
    std::vector<CrossIncludeC> includes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engineDir)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        const fs::path relative = path.lexically_relative(engineDir);
        if (relative.parent_path().empty()) {
            loose->push_back(relative.string());
            continue;
        }
        const std::string folder = relative.begin()->string();
        std::ifstream in(path);
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, kInclude) && match[1] != folder) {
                includes.push_back({relative.string(), folder, match[1]});
            }
        }
    }
    return includes;
}

TEST(EngineLayersTest, EveryFolderIncludesOnlyWhatItsLibraryLinksAndNoneLinksInACycle) {
    const LayersC layers = ParseLayers(FM_ENGINE_LAYERS);
    ASSERT_GE(layers.size(), 2u) << FM_ENGINE_LAYERS;
    std::vector<std::string> loose;
    const std::vector<CrossIncludeC> includes =
        ReadCrossIncludes(fs::path(FM_SOURCE_DIR) / "engine", &loose);
    EXPECT_FALSE(includes.empty());
    EXPECT_EQ(FindLayerFaults(layers, includes), std::vector<std::string>());
    EXPECT_EQ(loose, std::vector<std::string>()) << "every source of the engine lies in a folder";
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(FM_SOURCE_DIR) / "engine")) {
        if (entry.is_directory()) {
            EXPECT_EQ(layers.count(entry.path().filename().string()), 1u)
                << entry.path() << " has no library";
        }
    }
}

TEST(EngineLayersTest, FaultsNameTheCycleAndTheIncludeThatNoLinkAllows) {
    struct Case {
        const char* layers;
        std::vector<CrossIncludeC> includes;
        std::vector<std::string> faults;
    } cases[] = {
        {"util: http:util crawl:http,util", {{"crawl/a.cpp", "crawl", "util"}}, {}},
        {"util:crawl http:util crawl:http",
         {},
         {"the libraries link in a cycle: crawl -> http -> util -> crawl"}},
        {"util: crawl:util",
         {{"util/a.h", "util", "crawl"}},
         {"util/a.h: includes a header of crawl, which util's library does not link"}},
        // Linked through another library is not enough: a folder links what it includes.
        {"util: http:util crawl:http",
         {{"crawl/a.cpp", "crawl", "util"}},
         {"crawl/a.cpp: includes a header of util, which crawl's library does not link"}},
        {"util:", {{"new/a.cpp", "new", "util"}}, {"new/a.cpp: the folder new has no library"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLayerFaults(ParseLayers(c.layers), c.includes), c.faults) << c.layers;
    }
}

}  // namespace
