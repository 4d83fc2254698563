#include "engine/pages/browser_links.h"

#include <optional>
#include <utility>

#include "engine/pages/document_links.h"

namespace {

void AppendText(std::string* text, const std::string& more) {
    if (more.empty()) {
        return;
    }
    if (!text->empty()) {
        *text += ' ';
    }
    *text += more;
}

}  // namespace

bool IsInSelection(platform::HtmlDocumentC& document, const platform::HtmlElementC& element) {
    std::unique_ptr<platform::HtmlTextRangeC> selection = document.GetSelection().CreateRange();
    std::unique_ptr<platform::HtmlTextRangeC> range = document.CreateBodyRange();
    if (selection == nullptr || range == nullptr || !range->MoveToElementText(element)) {
        return false;
    }
    int empty = 0, start = 0, end = 0;
    return selection->CompareEndPoints(platform::HtmlEndPoints::kStartToEnd, *selection, &empty) &&
           selection->CompareEndPoints(platform::HtmlEndPoints::kStartToStart, *range, &start) &&
           selection->CompareEndPoints(platform::HtmlEndPoints::kEndToEnd, *range, &end) &&
           empty != 0 && start <= 0 && end >= 0;
}

bool ParseShownDocument(platform::HtmlDocumentC* document, FrameDocumentsI& frames,
                        LinkKind rootKind, std::unique_ptr<LinkNodeC>* tree, std::string* text) {
    if (tree != nullptr) {
        tree->reset();
    }
    if (text != nullptr) {
        text->clear();
    }
    if (document == nullptr) {
        return false;
    }
    std::unique_ptr<LinkNodeC> root;
    if (tree != nullptr) {
        root = std::make_unique<LinkNodeC>(rootKind, document->GetAddress(), false);
    }
    std::string framesText;
    CollectBrowserLinks(*document, frames, root.get(), &framesText);
    if (tree != nullptr) {
        *tree = std::move(root);
    }
    if (text != nullptr) {
        *text = GetBodyText(*document);
        AppendText(text, framesText);
    }
    return true;
}

void CollectBrowserLinks(platform::HtmlDocumentC& document, FrameDocumentsI& frames,
                         LinkNodeC* parent, std::string* framesText) {
    if (parent != nullptr) {
        LinkChainC chain(*parent);
        for (const platform::HtmlElementC* element : document.GetAll()) {
            if (std::optional<ElementLinkC> link = GetElementLink(*element, LinkRulesC{})) {
                chain.Append(std::make_unique<LinkNodeC>(link->kind, link->address,
                                                         IsInSelection(document, *element)));
            }
        }
    }
    CollectFrameLinks(document, frames, parent, framesText);
}

void CollectFrameLinks(platform::HtmlDocumentC& document, FrameDocumentsI& frames,
                       LinkNodeC* parent, std::string* framesText) {
    for (platform::HtmlDocumentC* frame : frames.GetFrameDocuments(document)) {
        std::unique_ptr<LinkNodeC> frameRoot;
        std::string frameText;
        if (!ParseShownDocument(frame, frames, LinkKind::kFrame,
                                parent != nullptr ? &frameRoot : nullptr, &frameText)) {
            continue;
        }
        if (parent != nullptr) {
            parent->AddChild(std::move(frameRoot));
        }
        AppendText(framesText, frameText);
    }
}
