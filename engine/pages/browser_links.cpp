/*
 * Builds a link tree and body text from documents that a browser shows. ParseShownDocument makes
 * the root and calls CollectBrowserLinks, which adds the document's own links, marking those the
 * selection covers, and then calls CollectFrameLinks. That function calls ParseShownDocument on
 * each frame document from FrameDocumentsI, so the three recurse as deep as the frames nest. Text
 * is gathered the same way: the body's text first, then each frame's text.
 */
#include "engine/pages/browser_links.h"

#include <optional>
#include <utility>

#include "engine/pages/document_links.h"
#include "platform/html/html_selection.h"

namespace engine {

namespace {

// Joins with one blank and skips empty parts: "" then "a" gives "a", "a" then "b" gives "a b", and
// "a" then "" stays "a".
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

std::unique_ptr<platform::HtmlTextRangeC> GetSelectedRange(platform::HtmlDocumentC& document) {
    platform::HtmlSelectionC& selection = document.GetSelection();
    // Only a selection whose type is exactly "Text" gives a range.
    return selection.GetType() == "Text" ? selection.CreateRange() : nullptr;
}

bool IsInSelection(const platform::HtmlTextRangeC& selection, platform::HtmlTextRangeC& range,
                   const platform::HtmlElementC& element) {
    if (!range.MoveToElementText(element)) {
        return false;
    }
    int start = 0, end = 0;
    // Both comparisons must succeed. Then start <= 0 puts the selection's start at or before the
    // element's start, and end >= 0 puts its end at or after the element's end.
    return selection.CompareEndPoints(platform::HtmlEndPoints::kStartToStart, range, &start) &&
           selection.CompareEndPoints(platform::HtmlEndPoints::kEndToEnd, range, &end) &&
           start <= 0 && end >= 0;
}

bool ParseShownDocument(platform::HtmlDocumentC* document, FrameDocumentsI& frames,
                        LinkKind rootKind, std::unique_ptr<LinkNodeC>* tree, std::string* text) {
    // Outputs are cleared before the null check, so a false return leaves them empty.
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
    // Frame texts go to a separate string so that the body's text can be put in front of them
    // afterwards.
    CollectBrowserLinks(*document, frames, root.get(), text != nullptr ? &framesText : nullptr);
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
    // Without a parent no links are wanted, so the selection and the element walk are skipped; the
    // frames are still visited below for their text.
    if (parent != nullptr) {
        const std::unique_ptr<platform::HtmlTextRangeC> selection = GetSelectedRange(document);
        const std::unique_ptr<platform::HtmlTextRangeC> range =
            selection != nullptr ? document.CreateBodyRange() : nullptr;
        const PictureHoldersC pictures(document);
        LinkChainC chain(*parent);
        for (const platform::HtmlElementC* element : document.GetAll()) {
            // The default rules take no frames and no redirect marker; frames reach the tree
            // through CollectFrameLinks instead.
            if (std::optional<ElementLinkC> link =
                    GetElementLink(*element, LinkRulesC{}, pictures)) {
                const bool marked = range != nullptr && IsInSelection(*selection, *range, *element);
                chain.Append(std::make_unique<LinkNodeC>(link->kind, link->address, marked));
            }
        }
    }
    CollectFrameLinks(document, frames, parent, framesText);
}

void CollectFrameLinks(platform::HtmlDocumentC& document, FrameDocumentsI& frames,
                       LinkNodeC* parent, std::string* framesText) {
    // Each frame goes behind the one before it, not to the end of a walk along all the links.
    std::optional<LinkChainC> chain;
    if (parent != nullptr) {
        chain.emplace(*parent);
    }
    for (platform::HtmlDocumentC* frame : frames.GetFrameDocuments(document)) {
        std::unique_ptr<LinkNodeC> frameRoot;
        std::string frameText;
        // A frame whose document is null makes this call return false, and that frame is skipped.
        if (!ParseShownDocument(frame, frames, LinkKind::kFrame,
                                parent != nullptr ? &frameRoot : nullptr,
                                framesText != nullptr ? &frameText : nullptr)) {
            continue;
        }
        if (chain) {
            // A null frameRoot, which is what remains when there is no parent, is ignored by
            // Append.
            chain->Append(std::move(frameRoot));
        }
        if (framesText != nullptr) {
            AppendText(framesText, frameText);
        }
    }
}

}  // namespace engine
