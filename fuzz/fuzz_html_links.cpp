// HTML link extraction: any bytes parse as a page, every link found has an address, and the
// same page gives the same links again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/html_parser.h"
#include "engine/link_node.h"
#include "fuzz/fuzz_check.h"

namespace {

std::vector<std::string> LinksOf(const LinkNodeC& root) {
    std::vector<std::string> links;
    for (const LinkNodeC* node = root.GetFirstChild(); node != nullptr;
         node = node->GetNextSibling()) {
        links.push_back(node->GetUrl().GetText());
        for (const std::string& below : LinksOf(*node)) {
            links.push_back(below);
        }
    }
    return links;
}

std::vector<std::string> Parse(HtmlParserI& parser, std::string_view page, std::string* text) {
    std::unique_ptr<LinkNodeC> tree;
    FUZZ_CHECK(parser.Parse("http://fuzz.example/dir/page.htm", page, false, &tree, text));
    FUZZ_CHECK(tree != nullptr);
    return LinksOf(*tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<HtmlParserI> parser = [] {
        fuzz::PrivateFolder();
        std::unique_ptr<HtmlParserI> made = CreateHtmlParser();
        FUZZ_CHECK(made->Init());
        return made;
    }();
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    std::string text;
    const std::vector<std::string> links = Parse(*parser, page, &text);
    for (const std::string& link : links) {
        FUZZ_CHECK(!link.empty());
    }
    std::string textAgain;
    FUZZ_CHECK(Parse(*parser, page, &textAgain) == links);
    FUZZ_CHECK(textAgain == text);
    return 0;
}
