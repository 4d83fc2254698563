// Reading the link tree of a page that a browser shows: its frames' pages included, and the
// links inside the user's selection marked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pages/link_node.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/html/html_text_range.h"

namespace engine {

// Where the documents of a shown page's frames come from (the frames' browsers).
class FrameDocumentsI {
public:
    virtual ~FrameDocumentsI() = default;
    // The documents of the frames embedded in `document`, in order. A frame without a document
    // is left out. The documents stay owned by whoever shows them.
    virtual std::vector<platform::HtmlDocumentC*> GetFrameDocuments(
        platform::HtmlDocumentC& document) = 0;
};

// The document's selection as a range when something is selected; none otherwise. With nothing
// selected no range is made at all: a range makes the document read the whole text of its body.
std::unique_ptr<platform::HtmlTextRangeC> GetSelectedRange(platform::HtmlDocumentC& document);

// Whether the selection covers the element's text from its start to its end. `range` is any
// range of the selection's document; it is moved to the element, so that one range serves a
// whole page. False on any failure (an element outside the body).
bool IsInSelection(const platform::HtmlTextRangeC& selection, platform::HtmlTextRangeC& range,
                   const platform::HtmlElementC& element);

// Reads a shown document: `tree` (when not null) receives a root of `rootKind` with the
// document's address, its links below it and then a kFrame node for each frame with the
// frame's links below that; `text` (when not null) the body's text followed by the frames'
// texts, one blank between each. Both are cleared first. False without a document.
bool ParseShownDocument(platform::HtmlDocumentC* document, FrameDocumentsI& frames,
                        LinkKind rootKind, std::unique_ptr<LinkNodeC>* tree, std::string* text);

// Adds the document's anchors, images and areas below `parent` (none: they are skipped),
// each as the document resolved it and marked when it lies inside the selection, then the
// frames as `CollectFrameLinks` does. Frame elements themselves give no node. The frames' texts
// are read only when `framesText` is not null.
void CollectBrowserLinks(platform::HtmlDocumentC& document, FrameDocumentsI& frames,
                         LinkNodeC* parent, std::string* framesText);

// Reads every frame document of the document as `ParseShownDocument` does with the root kind
// kFrame, adds each frame's root below `parent` (when there is one) and appends each frame's
// text to `framesText` (when there is one), one blank between texts.
void CollectFrameLinks(platform::HtmlDocumentC& document, FrameDocumentsI& frames,
                       LinkNodeC* parent, std::string* framesText);

}  // namespace engine
