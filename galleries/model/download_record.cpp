/*
 * Builds download records from a start page and crawl options, compares them, turns them into
 * entry values, and rebuilds a link tree that groups a record's files under the pages that
 * referred to them.
 */
#include "galleries/model/download_record.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "engine/pages/link_node.h"
#include "engine/util/address.h"

using engine::CrawlOptionsC;
using engine::LinkKind;
using engine::LinkNodeC;
using engine::MakeRefererAddress;

namespace galleries {

DownloadRecordC::DownloadRecordC(GalleryPlaceI* gallery, const char* startPage,
                                 const CrawlOptionsC* options)
    : gallery_(gallery),
      startPage_(startPage == nullptr ? "" : MakeRefererAddress(startPage)),
      options_(options == nullptr ? CrawlOptionsC() : *options) {}

const char* DownloadRecordC::GetStartPage() const {
    return startPage_.empty() ? nullptr : startPage_.c_str();
}

std::unique_ptr<LinkNodeC> DownloadRecordC::BuildLinkTree(const GalleryFileSetC& files) const {
    auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, "", true);
    // The first of the root's children (referring pages and files alike) of each address.
    std::unordered_map<std::string, LinkNodeC*> children;
    const auto addChild = [&](std::unique_ptr<LinkNodeC> child) {
        LinkNodeC* added = child.get();
        root->AddChild(std::move(child));
        // emplace keeps the first node of each address, so a file whose address matches a later
        // referer becomes that page: file A at X without a referer, then file B referred by X,
        // puts B under A's node.
        children.emplace(added->GetUrl().GetText(), added);
        return added;
    };
    for (const GalleryFileC* file : files) {
        // Files of other records, deleted files and files without an address get no node.
        if (file->GetDownloadRecord() != this || file->IsDeleted() || file->GetAddress().empty()) {
            continue;
        }
        auto node = std::make_unique<LinkNodeC>(LinkKind::kAnchor, file->GetAddress(), true);
        const std::string& referer = file->GetReferer();
        if (referer.empty()) {
            addChild(std::move(node));
            continue;
        }
        const auto found = children.find(referer);
        LinkNodeC* page =
            found != children.end()
                ? found->second
                : addChild(std::make_unique<LinkNodeC>(LinkKind::kAnchor, referer, true));
        page->AddChild(std::move(node));
    }
    return root;
}

bool DownloadRecordC::IsSame(const DownloadRecordC& other) const {
    return startPage_ == other.startPage_ && options_ == other.options_;
}

bool DownloadRecordC::IsSame(const DownloadEntryC& entry) const {
    return startPage_ == entry.startPage && options_ == entry.options;
}

DownloadEntryC DownloadRecordC::MakeEntry() const {
    return {startPage_, options_, {}};
}

}  // namespace galleries
