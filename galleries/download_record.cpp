/*
 * Holds one download's start page and crawl options for a gallery. It rebuilds, from the gallery's
 * files that point at this record, a link tree for fetching them again. IsSame compares records by
 * those two values.
 */
#include "galleries/download_record.h"

#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "galleries/gallery.h"

namespace {

// The first node of the sibling chain that starts at `node` whose address is `address`.
LinkNodeC* FindInChain(LinkNodeC* node, const std::string& address) {
    for (; node != nullptr; node = node->GetNextSibling()) {
        // The comparison is exact and case-sensitive; the first match in sibling order wins.
        if (address == node->GetUrl().GetText()) {
            return node;
        }
    }
    return nullptr;
}

}  // namespace

DownloadRecordC::DownloadRecordC(GalleryC* gallery, const char* startPage,
                                 const CrawlOptionsC* options)
    : gallery_(gallery),
      startPage_(startPage == nullptr ? "" : MakeRefererAddress(startPage)),
      options_(options == nullptr ? CrawlOptionsC() : *options) {}

const char* DownloadRecordC::GetStartPage() const {
    return startPage_.empty() ? nullptr : startPage_.c_str();
}

std::unique_ptr<LinkNodeC> DownloadRecordC::BuildLinkTree() const {
    auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, "", true);
    for (const GalleryFileC* file : gallery_->GetFileList()) {
        // Files of other records, deleted files and files with no address are left out of the
        // tree.
        if (file->GetDownloadRecord() != this || file->IsDeleted() || file->GetAddress().empty()) {
            continue;
        }
        auto node = std::make_unique<LinkNodeC>(LinkKind::kAnchor, file->GetAddress(), true);
        const std::string& referer = file->GetReferer();
        if (referer.empty()) {
            root->AddChild(std::move(node));
            continue;
        }
        // Only the root's direct children are searched, so each referring page sits one level
        // deep. Files with the same referer share one page node. Example: a (referer p), b
        // (referer p) and c (no referer) give root → p{a, b}, c.
        LinkNodeC* page = FindInChain(root->GetFirstChild(), referer);
        if (page == nullptr) {
            root->AddChild(std::make_unique<LinkNodeC>(LinkKind::kAnchor, referer, true));
            // The new node was moved into the tree, so it is found again by searching; no node had
            // that address before, so the search returns this new one.
            page = FindInChain(root->GetFirstChild(), referer);
        }
        page->AddChild(std::move(node));
    }
    return root;
}

bool DownloadRecordC::IsSame(const DownloadRecordC& other) const {
    return startPage_ == other.startPage_ && options_ == other.options_;
}
