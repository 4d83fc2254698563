// The gallery search pages: "search.htm" takes the query, the process's search service answers
// it, and "found.htm" shows the answer rendered with "search.xsl".
#include "controller/download_options.h"
#include "controller/option_names.h"
#include "controller/option_set.h"
#include "controller/plugin/download_command_set.h"
#include "engine/util/local_address.h"
#include "galleries/gallery_listeners.h"
#include "galleries/gallery_search.h"
#include "galleries/xml_page.h"

namespace {

constexpr char kSearchPage[] = "search.htm";
constexpr char kResultsPage[] = "found.htm";
constexpr char kResultsStyleSheet[] = "search.xsl";
constexpr char kDefaultSample[] = "run100.gif";
constexpr const char* kSearchFields[] = {kOptionSearchName, kOptionSearchCategory,
                                         kOptionSearchKeywords, kOptionSearchComments};

}  // namespace

void DownloadCommandSetC::OpenSearch() {
    InitGalleryListeners();
    bool created = false;
    search_ = AcquireGallerySearch(&created);
    if (created) {
        // The module path keeps its case: on this file system it names the library only so.
        search_->Initialize(std::string(kProductKey) + "\\Index",
                            MakeResUrl(modulePath_.c_str(), kDefaultSample));
    }
    searchOptions_ = CreateOptionSet(kProductKey, modulePath_, kSearchPage);
    for (const char* field : kSearchFields) {
        searchOptions_->Add(field, false, BinderKind::kTextEdit, MakeStringOption({}));
    }
}

void DownloadCommandSetC::OpenSearchPage() {
    if (searchOptions_ && browser_) {
        searchOptions_->OpenPage(browser_.Get(), false);
    }
}

bool DownloadCommandSetC::OnSearchNavigate(const std::string& address) {
    if (!searchOptions_ ||
        !searchOptions_->OnNavigate(browser_.Get(), frame_, address, nullptr, false, {})) {
        return false;
    }
    GalleryDescriptionC query;
    query.name = searchOptions_->GetString(kOptionSearchName);
    query.category = searchOptions_->GetString(kOptionSearchCategory);
    // The keywords field is one keyword, commas and all.
    const std::string keywords = searchOptions_->GetString(kOptionSearchKeywords);
    if (!keywords.empty()) {
        query.keywords.Add(keywords);
    }
    query.comments = searchOptions_->GetString(kOptionSearchComments);
    searchResult_ = search_ != nullptr ? search_->Search(query) : std::string();
    browser_->Navigate2(MakeResUrl(modulePath_.c_str(), kResultsPage), 0, {});
    return true;
}

void DownloadCommandSetC::ShowSearchResult() {
    if (!searchResult_.empty() && browser_) {
        TransformXmlIntoPage(browser_.Get(), searchResult_,
                             MakeResUrl(modulePath_.c_str(), kResultsStyleSheet));
    }
}
