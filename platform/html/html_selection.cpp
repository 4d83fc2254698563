/*
 * Holds the document's selection as an owned text range or none. HtmlTextRangeC::Select stores a
 * duplicate here, and CreateRange hands out another copy, so no outside range ever aliases the
 * stored one.
 */
#include "platform/html/html_selection.h"

#include "platform/html/html_document.h"
#include "platform/html/html_text_range.h"

namespace platform {

HtmlSelectionC::HtmlSelectionC(HtmlDocumentC& document) : document_(document) {}

HtmlSelectionC::~HtmlSelectionC() = default;

std::string HtmlSelectionC::GetType() const {
    int compared = 0;
    // A collapsed range has a start equal to its end and so counts as None; a range whose document
    // is gone fails the comparison and is None too.
    bool text = range_ &&
                range_->CompareEndPoints(HtmlEndPoints::kStartToEnd, *range_, &compared) &&
                compared != 0;
    return text ? "Text" : "None";
}

std::unique_ptr<HtmlTextRangeC> HtmlSelectionC::CreateRange() const {
    if (range_) {
        return range_->Duplicate();
    }
    std::unique_ptr<HtmlTextRangeC> range = document_.CreateBodyRange();
    if (range) {
        range->Collapse(true);
    }
    return range;
}

void HtmlSelectionC::Empty() {
    range_.reset();
}

}  // namespace platform
