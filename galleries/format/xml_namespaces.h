// The namespace names of the plug-in's XML formats and the selection-namespace texts that
// bind prefixes to them for XPath.
#pragma once

namespace galleries {

// Gallery description files, the gallery index and search results.
inline constexpr char kGdfNamespace[] = "http://www.tervik.com/fetchmere/gdf";

// Option preset files.
inline constexpr char kOptionsNamespace[] = "http://www.tervik.com/fetchmere/options";

// The gallery text: prefix gdf for the gallery description namespace, then prefix ms.
inline constexpr char kGallerySelectionNamespaces[] =
    "xmlns:gdf='http://www.tervik.com/fetchmere/gdf' "
    "xmlns:ms='urn:schemas-microsoft-com:xslt'";

// The options text: prefix options for the options namespace, then prefix ms.
inline constexpr char kOptionsSelectionNamespaces[] =
    "xmlns:options='http://www.tervik.com/fetchmere/options' "
    "xmlns:ms='urn:schemas-microsoft-com:xslt'";

}  // namespace galleries
