/*
 * Finds the host library's handle from the address of a static inside it. The file's path and
 * folder are worked out once, on the first request, and kept in a function-local static.
 */
#include "host/host_module.h"

namespace host {

namespace {

struct HostModuleC {
    std::string path;
    std::string folder;
};

const HostModuleC& GetHostModule() {
    static const HostModuleC module = [] {
        HostModuleC result;
        result.path = platform::GetModuleFileName(GetHostModuleHandle());
        // The folder is the path before its last '/', e.g. "/opt/a/host.so" gives "/opt/a". A path
        // without '/' leaves the folder empty.
        const size_t slash = result.path.rfind('/');
        if (slash != std::string::npos) {
            result.folder = result.path.substr(0, slash);
        }
        return result;
    }();
    return module;
}

}  // namespace

platform::ModuleHandle GetHostModuleHandle() {
    // The address of this static lies inside the library's own image, so it names the module that
    // holds this code.
    static int anchor;
    return platform::GetModuleHandleFromAddress(&anchor);
}

const std::string& GetHostModulePath() {
    return GetHostModule().path;
}

const std::string& GetHostModuleFolder() {
    return GetHostModule().folder;
}

}  // namespace host
