// The tree stays layered. The whole tree: each folder includes headers only of the folders that
// its row of kTreeLayers names (and its build names only the resource folders that the row
// names), and the rows name no cycle, so no arrow leads up. The subsystems built as a library for
// each of their folders (the engine, the galleries): a file includes headers of another folder of
// its subsystem only when its own folder's library links that folder's library, the libraries
// link in no cycle, and every source of the subsystem lies in a folder that has a library.
#include <gtest/gtest.h>

#include <cstring>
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

// One include of a header of another folder.
struct CrossIncludeC {
    std::string file;  // the including file, from the subsystem's folder ("crawl/crawler.cpp")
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
// of a folder that the including folder's library does not link (`refusal` ends that line: how
// the including folder's layer fails to allow it).
std::vector<std::string> FindLayerFaults(const LayersC& layers,
                                         const std::vector<CrossIncludeC>& includes,
                                         const std::string& refusal = "library does not link") {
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
                             include.from + "'s " + refusal);
        }
    }
    return faults;
}

// The includes of other folders of the subsystem in every source below its folder
// (`subsystem`, "engine"); the sources that lie in no folder go to `loose`.
std::vector<CrossIncludeC> ReadCrossIncludes(const std::string& subsystem,
                                             std::vector<std::string>* loose) {
    const fs::path top = fs::path(FM_SOURCE_DIR) / subsystem;
    const std::regex include("^\\s*#\\s*include\\s*\"" + subsystem + "/([A-Za-z0-9_]+)/");
    std::vector<CrossIncludeC> includes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        const fs::path relative = path.lexically_relative(top);
        if (relative.parent_path().empty()) {
            loose->push_back(relative.string());
            continue;
        }
        const std::string folder = relative.begin()->string();
        std::ifstream in(path);
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, include) && match[1] != folder) {
                includes.push_back({relative.string(), folder, match[1]});
            }
        }
    }
    return includes;
}

// The layers of the whole tree, lowest first: each folder, the folders whose headers it may
// include (and, for resources/..., whose files its CMakeLists.txt may name), and why it stands
// where it does. "platform" stands for every folder of the platform: it is one shared library
// that every part above it links whole, as "galleries" stands for every folder of the
// galleries in the rows above the galleries. The engine's folders are one row here; the test
// below keeps them layered among themselves, as it does the galleries' folders.
struct TreeLayerC {
    const char* folder;
    const char* uses;  // separated by blanks
    const char* why;
};

constexpr TreeLayerC kTreeLayers[] = {
    {"platform/base", "", "the process's primitives (threads, locks, messages, modules, files)"},
    {"platform/registry", "platform/base", "a system service on the primitives alone"},
    {"platform/xml", "platform/base", "a system service on the primitives alone"},
    {"platform/inet", "platform/base", "a system service on the primitives alone"},
    {"platform/shell", "platform/base", "a system service on the primitives alone"},
    {"platform/regex", "platform/base", "a system service on the primitives alone"},
    {"platform/ui", "platform/base platform/xml",
     "windows and controls; dialogs are described in XML"},
    {"platform/html", "platform/base platform/inet platform/xml",
     "HTML documents, addresses resolved, parsed by the XML service's library with its bounds"},
    {"platform/com", "platform/base platform/registry platform/xml",
     "component objects, registered in the registry, type libraries in XML"},
    {"platform/browser",
     "platform/base platform/com platform/html platform/inet platform/registry platform/shell "
     "platform/ui platform/xml",
     "the browser: pages loaded from the net, shown in windows, reached through components"},
    {"engine", "platform", "crawling and fetching on the platform; no product part below it"},
    {"resources/host", "", "the host's own files: its layout, dialog, pictures and registration"},
    {"host", "platform resources/host",
     "the toolbar host, which loads any plug-in: it knows nothing of what the plug-ins do"},
    {"galleries/disk", "engine platform",
     "what a gallery does on disk, in one place: directly, or through the broker program"},
    {"galleries/model", "galleries/disk engine platform",
     "a gallery's files, their set, download records and names, and the contents value that the "
     "formats read and write: no disk but the files' own"},
    {"galleries/format", "galleries/model galleries/disk engine platform",
     "the file formats (description files, the journal, the older list) and the XML helpers: "
     "bytes to contents values and back"},
    {"galleries/gallery", "galleries/format galleries/model galleries/disk engine platform",
     "one gallery on disk: its folder, lock, description file and journal, kept in step by "
     "GalleryC"},
    {"galleries/store", "galleries/gallery galleries/model galleries/disk engine platform",
     "the galleries of one gallery location, and the listener that stores a crawl's files"},
    {"galleries/search",
     "galleries/store galleries/gallery galleries/format galleries/model galleries/disk engine "
     "platform",
     "the index of a gallery location, read from its galleries' description files, and the "
     "search over it"},
    {"galleries/view",
     "galleries/store galleries/gallery galleries/format galleries/model galleries/disk engine "
     "platform",
     "what the browser shows of galleries: the slideshow navigator, the picture view and its "
     "pages, description documents"},
    {"manager", "galleries engine platform",
     "the downloads of the process: jobs that crawl into galleries"},
    {"resources/plugin", "", "the plug-in's pages, dialogs and pictures"},
    {"controller", "galleries engine platform resources/plugin",
     "the options and dialogs of a download, apart from any toolbar; builds the plug-in"},
    {"controller/plugin", "controller manager galleries engine host platform",
     "the plug-in: the host's commands for one browser window, driving all of the above"},
    {"resources/presets", "", "the option presets that the package installs"},
    {"setup/package", "engine platform resources/presets",
     "what an install writes, from the engine's registry and file helpers"},
    {"setup/access", "platform", "a tool of the package that lets every user read a file"},
    {"setup/inner", "setup/package engine platform", "the installer run inside the package"},
    {"setup/outer", "setup/inner setup/package engine platform",
     "the installer the user starts, which runs the inner one"},
    {"apps/browser", "controller/plugin host engine platform",
     "the browser program: presses the host's toolbar commands, follows downloads through the "
     "plug-in's progress file, shows addresses as the engine's log lines do"},
    {"apps/ferrule", "platform", "a program on the platform alone"},
    {"apps/regsvr", "platform", "a program on the platform alone"},
    {"apps/demo-site", "platform", "a program on the platform alone"},
};

// The top folders whose sources the table covers.
constexpr const char* kProductFolders[] = {"platform",   "engine", "galleries", "manager",  "host",
                                           "controller", "setup",  "apps",      "resources"};

// The rows that a name of a row's uses stands for: the row of that name, or when there is none,
// every row in that folder ("platform" for "platform/base", ...).
std::vector<std::string> RowsOf(const std::string& name) {
    std::vector<std::string> rows;
    for (const TreeLayerC& layer : kTreeLayers) {
        const std::string_view folder = layer.folder;
        if (folder == name) {
            return {name};
        }
        if (folder.starts_with(name) && folder[name.size()] == '/') {
            rows.emplace_back(folder);
        }
    }
    return rows;
}

// The table as layers: each folder with the folders it may use, "platform" and "galleries"
// spelt out.
LayersC TreeLayers() {
    LayersC layers;
    for (const TreeLayerC& layer : kTreeLayers) {
        std::set<std::string>& uses = layers[layer.folder];
        std::istringstream names(layer.uses);
        for (std::string name; names >> name;) {
            const std::vector<std::string> rows = RowsOf(name);
            uses.insert(rows.begin(), rows.end());
        }
    }
    return layers;
}

// The folder of the table that holds `path` (from the top of the tree): the longest that is a
// prefix of it; empty for none.
std::string TreeFolderOf(const LayersC& layers, const std::string& path) {
    std::string best;
    for (const auto& [folder, uses] : layers) {
        if (path.starts_with(folder + "/") && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

// Every use across folders of the table: the includes of the product's sources, and the
// resource folders that each CMakeLists.txt names. The sources in no folder of the table go to
// `loose`.
std::vector<CrossIncludeC> ReadTreeIncludes(const fs::path& top, const LayersC& layers,
                                            std::vector<std::string>* loose) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex kResource(R"re((?:^|[/\s"])resources/([A-Za-z0-9_-]+)/)re");
    std::vector<CrossIncludeC> uses;
    std::set<std::string> seen;  // "file folder": one use of a folder per file
    for (const char* product : kProductFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top / product)) {
            const fs::path& path = entry.path();
            const std::string name = path.filename().string();
            const bool source = path.extension() == ".h" || path.extension() == ".cpp";
            if (!entry.is_regular_file() || (!source && name != "CMakeLists.txt")) {
                continue;
            }
            const std::string relative = path.lexically_relative(top).string();
            const std::string folder = TreeFolderOf(layers, relative);
            if (folder.empty()) {
                if (source) {
                    loose->push_back(relative);
                }
                continue;
            }
            std::ifstream in(path);
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                std::string used;
                if (source && std::regex_search(line, match, kInclude)) {
                    used = TreeFolderOf(layers, match[1]);
                    // Product code includes nothing of the tests, benchmarks or tools.
                    for (const char* outside : {"tests/", "bench/", "fuzz/", "tools/"}) {
                        if (match[1].str().starts_with(outside)) {
                            used = std::string(outside, std::strlen(outside) - 1);
                        }
                    }
                } else if (!source && std::regex_search(line, match, kResource)) {
                    used = "resources/" + match[1].str();
                }
                if (!used.empty() && used != folder && seen.insert(relative + " " + used).second) {
                    uses.push_back({relative, folder, used});
                }
            }
        }
    }
    return uses;
}

TEST(TreeLayersTest, EveryFolderUsesOnlyTheFoldersBelowItThatItsRowNames) {
    const LayersC layers = TreeLayers();
    std::vector<std::string> loose;
    const std::vector<CrossIncludeC> uses = ReadTreeIncludes(FM_SOURCE_DIR, layers, &loose);
    EXPECT_GT(uses.size(), 100u);
    EXPECT_EQ(FindLayerFaults(layers, uses, "row does not name"), std::vector<std::string>());
    EXPECT_EQ(loose, std::vector<std::string>()) << "every source lies in a folder of the table";
    for (const TreeLayerC& layer : kTreeLayers) {
        EXPECT_TRUE(fs::is_directory(fs::path(FM_SOURCE_DIR) / layer.folder)) << layer.folder;
        for (const std::string& used : layers.at(layer.folder)) {
            EXPECT_EQ(layers.count(used), 1u) << layer.folder << " uses " << used;
        }
    }
}

// A row names only rows above it: the table reads bottom up.
TEST(TreeLayersTest, EachRowNamesOnlyRowsBeforeIt) {
    std::set<std::string> below;
    for (const TreeLayerC& layer : kTreeLayers) {
        std::istringstream names(layer.uses);
        for (std::string name; names >> name;) {
            EXPECT_FALSE(RowsOf(name).empty()) << layer.folder << " uses " << name;
            for (const std::string& row : RowsOf(name)) {
                EXPECT_EQ(below.count(row), 1u) << layer.folder << " uses " << row;
            }
        }
        below.insert(layer.folder);
    }
}

TEST(TreeLayersTest, TheFolderOfAPathIsTheLongestRowThatHoldsIt) {
    const LayersC layers = TreeLayers();
    EXPECT_EQ(TreeFolderOf(layers, "controller/plugin/play_menu.cpp"), "controller/plugin");
    EXPECT_EQ(TreeFolderOf(layers, "controller/option_set.h"), "controller");
    EXPECT_EQ(TreeFolderOf(layers, "engine/crawl/crawler.h"), "engine");
    EXPECT_EQ(TreeFolderOf(layers, "platform/browser/duktape/duktape.c"), "platform/browser");
    EXPECT_EQ(TreeFolderOf(layers, "hostile/a.h"), "");
    EXPECT_EQ(TreeFolderOf(layers, "host"), "");
    EXPECT_EQ(TreeFolderOf(layers, "galleries/gallery/gallery.h"), "galleries/gallery");
    EXPECT_EQ(TreeFolderOf(layers, "galleries/gallery.h"), "");
    EXPECT_EQ(layers.at("host").count("platform/ui"), 1u);
    EXPECT_EQ(layers.at("host").count("engine"), 0u);
    EXPECT_EQ(layers.at("manager").count("galleries/view"), 1u);
    EXPECT_EQ(layers.at("galleries/gallery").count("galleries/store"), 0u);
}

// The faults of one subsystem's folders against their libraries' links (`layersText`, as
// FM_ENGINE_LAYERS gives them).
void ExpectLayeredFolders(const std::string& subsystem, const char* layersText) {
    const LayersC layers = ParseLayers(layersText);
    ASSERT_GE(layers.size(), 2u) << layersText;
    std::vector<std::string> loose;
    const std::vector<CrossIncludeC> includes = ReadCrossIncludes(subsystem, &loose);
    EXPECT_FALSE(includes.empty());
    EXPECT_EQ(FindLayerFaults(layers, includes), std::vector<std::string>());
    EXPECT_EQ(loose, std::vector<std::string>()) << "every source lies in a folder";
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(FM_SOURCE_DIR) / subsystem)) {
        if (entry.is_directory()) {
            EXPECT_EQ(layers.count(entry.path().filename().string()), 1u)
                << entry.path() << " has no library";
        }
    }
}

TEST(EngineLayersTest, EveryFolderIncludesOnlyWhatItsLibraryLinksAndNoneLinksInACycle) {
    ExpectLayeredFolders("engine", FM_ENGINE_LAYERS);
}

TEST(GalleriesLayersTest, EveryFolderIncludesOnlyWhatItsLibraryLinksAndNoneLinksInACycle) {
    ExpectLayeredFolders("galleries", FM_GALLERIES_LAYERS);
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
