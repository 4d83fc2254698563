/*
 * Load assigns the parse result directly, so a failed parse also drops the previous document.
 */
#include "engine/pages/html_document_loader.h"

#include <utility>

namespace engine {

bool HtmlDocumentLoaderC::Load(std::string_view text, std::string address) {
    document_ = platform::HtmlDocumentC::Parse(text, std::move(address));
    return document_ != nullptr;
}

}  // namespace engine
