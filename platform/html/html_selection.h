// The document's selection.
#pragma once

#include <memory>
#include <string>

namespace platform {

class HtmlDocumentC;
class HtmlTextRangeC;

// The selection of a document: a text range or none. HtmlTextRangeC::Select sets it.
// Owned by its document.
class HtmlSelectionC {
public:
    explicit HtmlSelectionC(HtmlDocumentC& document);
    ~HtmlSelectionC();

    // "Text" when a non-empty range is selected, "None" otherwise.
    std::string GetType() const;
    // A new range over the selection; with nothing selected a collapsed range at the start
    // of the body. Null when the document has no body.
    std::unique_ptr<HtmlTextRangeC> CreateRange() const;
    // Selects nothing.
    void Empty();

private:
    friend class HtmlTextRangeC;

    HtmlDocumentC& document_;
    std::unique_ptr<HtmlTextRangeC> range_;  // none when nothing is selected
};

}  // namespace platform
