// A scratch folder of plug-in libraries for the tests of plug-in loading, with the log that the
// test plug-in writes.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace host_test {

class PluginFolderC {
public:
    // The folder is called `name` (inside a scratch folder).
    explicit PluginFolderC(std::string name = "plugins")
        : log_("FM_TEST_PLUGIN_LOG", scratch_.File("plugin.log")), name_(std::move(name)) {
        std::filesystem::create_directory(Folder());
    }

    std::string Folder() const { return scratch_.File(name_); }

    // Copies a library into the folder under `name`; gives its path.
    std::string Add(const char* library, const std::string& name) const {
        const std::string path = Folder() + "/" + name;
        std::filesystem::copy_file(library, path);
        return path;
    }

    // The lines the test plug-in wrote.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        std::string text;
        if (std::filesystem::exists(scratch_.File("plugin.log"))) {
            text = test_support::ReadFile(scratch_.File("plugin.log"));
        }
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    // Whether the library at that path is loaded in the process.
    static bool IsLoaded(const std::string& path) {
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

private:
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC log_;
    std::string name_;
};

}  // namespace host_test
