// Where the parts of the Download Manager find the product's settings and pages: the product key
// under which the connection settings, the window's choices and the last gallery are kept, and
// the path of the plug-in module whose pages the gallery and file addresses open. Safe from any
// thread; the first call that sets a value wins, and the values outlive the download manager.
#pragma once

#include <string>

namespace manager {

void SetDownloadManagerModulePath(const std::string& path);
void SetDownloadManagerRegistryKey(const std::string& keyPath);
// Empty until set.
std::string GetDownloadManagerModulePath();
std::string GetDownloadManagerRegistryKey();

}  // namespace manager
