// Reading the links of a parsed page into a link tree.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/pages/link_node.h"
#include "engine/pages/picture_holders.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

namespace engine {

// The text of the one link of the page that the HTTP client makes for a server redirect.
inline constexpr std::string_view kRedirectMarker = "TERVIKREDIRECT";

// Appends nodes below a parent in the order they come: the first with `AddChild`, every later
// one behind the node appended before it, so that a long list costs no walk along the chain.
class LinkChainC {
public:
    explicit LinkChainC(LinkNodeC& parent) : parent_(parent) {}
    void Append(std::unique_ptr<LinkNodeC> node);

private:
    LinkNodeC& parent_;
    LinkNodeC* last_ = nullptr;
};

// The link that an element stands for: its kind and its address as the document resolved it.
struct ElementLinkC {
    LinkKind kind = LinkKind::kAnchor;
    std::string address;
};

// Which elements count as links, and how.
struct LinkRulesC {
    // Frames and inline frames give links of kind LinkKind::kFrame.
    bool takeFrames = false;
    // The page is the one the HTTP client made for a redirect: its anchor with the marker
    // text is the redirect link (LinkKind::kRedirect). On any other page the marker is
    // ordinary text.
    bool isRedirectPage = false;
};

// The kind of an anchor: 4 for the marker anchor of a redirect page, 2 when an image lies
// anywhere inside it, else 0. It walks through the anchor's content.
LinkKind GetAnchorKind(const platform::HtmlElementC& anchor, bool isRedirectPage);

// The link of an anchor, image, area or (when the rules take them) frame; none for any other
// element, for an empty href or src, and for an address longer than kMostAddressLength (logged,
// so that a page cannot make each of its links cost the crawl an address of any size).
// `pictures` are those of the element's document: on any page but a redirect page they give
// an anchor's kind (as GetAnchorKind would) without a walk through its content.
std::optional<ElementLinkC> GetElementLink(const platform::HtmlElementC& element,
                                           const LinkRulesC& rules,
                                           const PictureHoldersC& pictures);

// A node for a link of an off-screen page: a leading "about:blank", then a leading "about:",
// is cut from the link text (a document read without an address resolves relative links
// against "about:blank"), and the rest is resolved against `baseAddress`; when that cannot be
// done the cut text is used.
std::unique_ptr<LinkNodeC> MakeLinkNode(LinkKind kind, std::string_view baseAddress,
                                        std::string_view linkText);

// Adds a node below `parent` for every link of the document, in document order: anchors,
// images, areas, and frames as leaves (their pages are not read).
void CollectDocumentLinks(platform::HtmlDocumentC& document, std::string_view baseAddress,
                          bool isRedirectPage, LinkNodeC& parent);

// The text of the document's body as the browser shows it; empty without a body.
std::string GetBodyText(platform::HtmlDocumentC& document);

}  // namespace engine
