/*
 * Turns the elements of a parsed HTML document into link nodes. GetElementLink decides for each
 * element which link it stands for, using the rules and, for anchors, either the picture holders
 * or the walk in GetAnchorKind. CollectDocumentLinks resolves each link against a base address
 * through MakeLinkNode and appends it with a LinkChainC, so the list grows without walking the
 * sibling chain.
 */
#include "engine/pages/document_links.h"

#include <utility>
#include <vector>

#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "platform/inet/url_combine.h"

namespace engine {

void LinkChainC::Append(std::unique_ptr<LinkNodeC> node) {
    // A null node changes nothing, last_ included.
    if (node == nullptr) {
        return;
    }
    // The raw pointer is taken before the node is moved away; it stays valid because the parent's
    // tree now owns the node.
    LinkNodeC* added = node.get();
    if (last_ == nullptr) {
        parent_.AddChild(std::move(node));
    } else {
        last_->AppendSibling(std::move(node));
    }
    last_ = added;
}

LinkKind GetAnchorKind(const platform::HtmlElementC& anchor, bool isRedirectPage) {
    if (isRedirectPage && anchor.GetInnerText() == kRedirectMarker) {
        return LinkKind::kRedirect;
    }
    // The elements below the anchor in document order, without recursion however deep they
    // nest: the first picture, or the first element that holds the marker, decides.
    std::vector<const platform::HtmlElementC*> waiting;
    const auto addChildren = [&waiting](const platform::HtmlElementC& element) {
        const std::vector<platform::HtmlElementC*> children = element.GetChildren();
        // Children are pushed in reverse, so the first child sits at the back and is popped first.
        // This gives a depth-first walk in document order: for children [span, img], the span and
        // everything inside it are checked before the img.
        waiting.insert(waiting.end(), children.rbegin(), children.rend());
    };
    addChildren(anchor);
    while (!waiting.empty()) {
        const platform::HtmlElementC* element = waiting.back();
        waiting.pop_back();
        if (element->HasTagName("img")) {
            return LinkKind::kImageAnchor;
        }
        if (isRedirectPage && element->GetInnerText() == kRedirectMarker) {
            return LinkKind::kRedirect;
        }
        addChildren(*element);
    }
    return LinkKind::kAnchor;
}

std::optional<ElementLinkC> GetElementLink(const platform::HtmlElementC& element,
                                           const LinkRulesC& rules,
                                           const PictureHoldersC& pictures) {
    ElementLinkC link;
    if (element.HasTagName("a")) {
        // Only the redirect page, which the HTTP client makes, needs the walk for its marker.
        const LinkKind kind = rules.isRedirectPage             ? GetAnchorKind(element, true)
                              : pictures.HoldsPicture(element) ? LinkKind::kImageAnchor
                                                               : LinkKind::kAnchor;
        link = {kind, element.GetHref()};
    } else if (element.HasTagName("img")) {
        link = {LinkKind::kImage, element.GetSrc()};
    } else if (element.HasTagName("area")) {
        // An area of an image map counts as a plain anchor.
        link = {LinkKind::kAnchor, element.GetHref()};
    } else if (rules.takeFrames && (element.HasTagName("frame") || element.HasTagName("iframe"))) {
        link = {LinkKind::kFrame, element.GetSrc()};
    } else {
        return std::nullopt;
    }
    // The empty test comes before the length test, so an empty href or src is dropped without
    // logging.
    if (link.address.empty()) {
        return std::nullopt;
    }
    if (link.address.size() > kMostAddressLength) {
        LogLine("Link too long  : %s", MakeLoggedAddress(link.address).c_str());
        return std::nullopt;
    }
    return link;
}

std::unique_ptr<LinkNodeC> MakeLinkNode(LinkKind kind, std::string_view baseAddress,
                                        std::string_view linkText) {
    // The two prefixes are tried in order. "about:blankpage.html" loses "about:blank" and becomes
    // "page.html", which no longer starts with "about:". "about:x" matches only the second prefix
    // and becomes "x".
    for (std::string_view prefix : {"about:blank", "about:"}) {
        if (linkText.starts_with(prefix)) {
            linkText.remove_prefix(prefix.size());
        }
    }
    std::string address;
    // When CombineUrl fails, the cut text itself becomes the address.
    if (!platform::CombineUrl(baseAddress, linkText, &address)) {
        address = linkText;
    }
    return std::make_unique<LinkNodeC>(kind, address, false);
}

void CollectDocumentLinks(platform::HtmlDocumentC& document, std::string_view baseAddress,
                          bool isRedirectPage, LinkNodeC& parent) {
    // Unlike the rules on the browser path, these take frames, so each frame element becomes a
    // node whose address is resolved like any other link.
    const LinkRulesC rules{.takeFrames = true, .isRedirectPage = isRedirectPage};
    const PictureHoldersC pictures(document);
    LinkChainC chain(parent);
    for (const platform::HtmlElementC* element : document.GetAll()) {
        if (std::optional<ElementLinkC> link = GetElementLink(*element, rules, pictures)) {
            chain.Append(MakeLinkNode(link->kind, baseAddress, link->address));
        }
    }
}

std::string GetBodyText(platform::HtmlDocumentC& document) {
    const platform::HtmlElementC* body = document.GetBody();
    return body != nullptr ? body->GetInnerText() : std::string();
}

}  // namespace engine
