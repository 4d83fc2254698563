// One element of an HTML document.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace platform {

class HtmlDocumentC;

// An element as the browser shows it to code. Owned by its document (see HtmlDocumentC);
// the kinds that have operations of their own (forms, inputs, selects, options) are
// subclasses, found with dynamic_cast.
class HtmlElementC {
public:
    virtual ~HtmlElementC();
    HtmlElementC(const HtmlElementC&) = delete;
    HtmlElementC& operator=(const HtmlElementC&) = delete;

    HtmlDocumentC& GetDocument() const { return document_; }

    // The tag name in upper case, as the browser gives it ("A", "IMG").
    std::string GetTagName() const;
    bool HasTagName(std::string_view tag) const;

    // Attribute names compare without regard to case. A value holds its entities decoded.
    // An attribute written without a value has the empty value, but for the boolean ones of
    // HTML (checked, selected, disabled, ...), whose value is their own name.
    std::optional<std::string> GetAttribute(std::string_view name) const;
    // Values set count against the document's growth limit: false, changing nothing, when the
    // value would add to a document that is full.
    bool SetAttribute(std::string_view name, std::string_view value);
    // False when the element has no such attribute.
    bool RemoveAttribute(std::string_view name);

    std::string GetId() const;
    std::string GetName() const;

    // The href and src attributes resolved as the browser resolves them: against the
    // document's base address (RFC 3986), leading and trailing white space dropped. Empty
    // when the attribute is missing or empty; kept as written when it cannot be resolved.
    std::string GetHref() const;
    std::string GetSrc() const;

    // The text of the element as the browser renders it (see HtmlTextMapC), lines ending
    // in "\r\n".
    std::string GetInnerText() const;
    // The element's content as HTML text in UTF-8.
    std::string GetInnerHtml() const;
    // Replaces the content by `html` parsed as a fragment. False for elements that cannot
    // hold content (img, br, input and the like) and when the document is full.
    bool SetInnerHtml(std::string_view html);

    // The parent element; null at the top and for an element out of the tree.
    HtmlElementC* GetParent() const;
    // The child elements in order.
    std::vector<HtmlElementC*> GetChildren() const;

protected:
    HtmlElementC(HtmlDocumentC& document, _xmlNode* node);

    // The nearest ancestor of a tag; null when there is none.
    HtmlElementC* FindAncestor(std::string_view tag) const;
    // The descendants, in document order, whose tag is one of `tags`.
    std::vector<HtmlElementC*> FindDescendants(std::initializer_list<std::string_view> tags) const;

private:
    friend class HtmlDocumentC;
    friend class HtmlTextRangeC;
    friend class HtmlSelectElementC;
    friend class HtmlOptionElementC;

    bool IsInTree() const;
    // The text of every text node below the element, as it stands.
    std::string GetTextContent() const;
    // Replaces the content by one text node holding `text` as it is; false, changing nothing,
    // when that would add to a document that is full.
    bool SetTextContent(std::string_view text);
    // Links `child`, which is in no tree, below this element before `next` (one of its
    // children), or at the end when `next` is null.
    void InsertChild(HtmlElementC* child, HtmlElementC* next);
    // Takes this element out of its tree; it stays valid, detached.
    void Detach();

    std::string GetResolvedAttribute(std::string_view name) const;
    // Tells the document when an attribute that it keeps worked out has changed.
    void NoteAttributeChanged();

    HtmlDocumentC& document_;
    _xmlNode* node_;
};

}  // namespace platform
