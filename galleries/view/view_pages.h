// The pages of the picture view: a frameset with an information frame and a picture frame, and
// the placeholder picture of files that are no pictures. They are resources of the plug-in
// library and are written into the per-user data folder, where the browser shows them.
//
// The data folder may lie on a file system that tells case apart: the pages are written and
// referred to with these spellings only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/module.h"

namespace galleries {

inline constexpr char kViewPageName[] = "view.htm";
inline constexpr char kInfoPageName[] = "info.htm";
inline constexpr char kMainPageName[] = "main.htm";
inline constexpr char kRunPictureName[] = "run.png";

// The ids of the pages among the module's "BINARY" resources.
inline constexpr uint32_t kViewPageResource = 5172;
inline constexpr uint32_t kInfoPageResource = 5173;
inline constexpr uint32_t kMainPageResource = 5174;
inline constexpr uint32_t kRunPictureResource = 5175;

// Makes sure that the folder holds the four pages as the module's resources have them: a page
// that is missing, or whose content differs from the resource, is written again; a page that is
// right is left alone. True when all four are right afterwards.
bool WriteViewPages(platform::ModuleHandle module, const std::string& folder);

}  // namespace galleries
