// HTML link extraction: a page that parses gives links that all have an address, one that does
// not leaves nothing behind, and the same page gives the same result again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "fuzz/fuzz_check.h"

using engine::CreateHtmlParser;
using engine::HtmlParserI;
using engine::LinkNodeC;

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

// The links of the page; none when it does not parse, and then neither tree nor text is left.
std::optional<std::vector<std::string>> Parse(HtmlParserI& parser, std::string_view page,
                                              std::string* text) {
    std::unique_ptr<LinkNodeC> tree;
    if (!parser.Parse("http://fuzz.example/dir/page.htm", page, false, &tree, text)) {
        FUZZ_CHECK(tree == nullptr);
        FUZZ_CHECK(text->empty());
        return std::nullopt;
    }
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
    const std::optional<std::vector<std::string>> links = Parse(*parser, page, &text);
    for (const std::string& link : links.value_or(std::vector<std::string>())) {
        FUZZ_CHECK(!link.empty());
    }
    std::string textAgain = "left over";
    FUZZ_CHECK(Parse(*parser, page, &textAgain) == links);
    FUZZ_CHECK(textAgain == text);
    return 0;
}
