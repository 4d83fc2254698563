/*
 * Serves the maker's site from a loopback test server. Start brings the server up and registers
 * two fixed responses under the paths of the style sheet address and the no-toolbar page address.
 * It then adds a hosts entry that maps the style sheet address's host to the server's host. The
 * style sheet renders any document as a page whose meta refresh leads on to the no-toolbar page,
 * and that page's body carries the text that GetNoToolbarText returns, so a test can tell where
 * the browser ended up.
 */
#include "tests/support/maker_site.h"

#include <string>
#include <utility>
#include <vector>

#include "galleries/format/style_sheet_address.h"

using galleries::kGdfStyleSheetAddress;
using galleries::kNoToolbarPageAddress;

namespace test_support {

namespace {

constexpr char kNoToolbarText[] = "This file describes a picture gallery.";

// The host and the path of an "http://host/path" address.
std::pair<std::string, std::string> SplitAddress(const std::string& address) {
    const size_t host = address.find("//") + 2;
    const size_t path = address.find('/', host);
    return {address.substr(host, path - host), address.substr(path)};
}

std::string MakeStyleSheet() {
    return std::string(
               "<?xml version=\"1.0\"?>\n"
               "<xsl:stylesheet version=\"1.0\" "
               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
               "<xsl:output method=\"html\"/>\n"
               "<xsl:template match=\"/\">\n"
               "<html><head><title>Gallery description</title>\n"
               "<meta http-equiv=\"refresh\" content=\"0; url=") +
           kNoToolbarPageAddress +
           "\"/></head>\n"
           "<body><p>On to the maker's page.</p></body></html>\n"
           "</xsl:template>\n"
           "</xsl:stylesheet>\n";
}

}  // namespace

bool MakerSiteC::Start() {
    if (!server_.Start()) {
        return false;
    }
    const auto [host, sheetPath] = SplitAddress(kGdfStyleSheetAddress);
    server_.SetResponse(sheetPath, HttpTestResponseC::Ok(MakeStyleSheet(), "text/xsl"));
    server_.SetResponse(SplitAddress(kNoToolbarPageAddress).second,
                        HttpTestResponseC::Ok(std::string("<html><head><title>No toolbar</title>"
                                                          "</head><body><p>") +
                                              kNoToolbarText + "</p></body></html>"));
    // The hosts entry is made only after both responses are in place, and it lasts exactly as long
    // as hosts_.
    hosts_ = std::make_unique<ScopedHostsFileC>(
        std::vector<std::pair<std::string, std::string>>{{host, server_.GetHost()}});
    return true;
}

const char* MakerSiteC::GetNoToolbarText() {
    return kNoToolbarText;
}

}  // namespace test_support
