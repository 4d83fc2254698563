// Pages for the HTML document tests.
#pragma once

#include <memory>
#include <string>

#include "platform/html/html_document.h"
#include "tests/support/scratch_dir.h"

namespace html_test {

// Parses a page of tests/fixtures/html with the given address.
inline std::unique_ptr<platform::HtmlDocumentC> LoadPage(const std::string& name,
                                                         const std::string& address) {
    return platform::HtmlDocumentC::Parse(
        test_support::ReadFile(std::string(FM_FIXTURES_DIR) + "/html/" + name), address);
}

}  // namespace html_test
