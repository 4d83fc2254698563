/*
 * Drives the search page and its results page in the browser. Open takes the shared gallery search
 * and initialises it only when this call created it. It also builds an option set with four empty
 * text fields, which OpenPage shows as the search form. OnSearchNavigate reads those fields when
 * the option set takes the address, runs the search and sends the browser to the results page.
 * That page's OnReady address then turns the stored result into a page with the style sheet, and
 * TakeGalleryChange compares the search's change tick with the last one seen.
 */
#include "controller/plugin/search_pages.h"

#include "controller/download_call.h"
#include "controller/download_options.h"
#include "controller/option_names.h"
#include "controller/option_set.h"
#include "controller/plugin/plugin_window.h"
#include "engine/util/local_address.h"
#include "galleries/format/xml_page.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/search/gallery_search.h"
#include "host/html_resource.h"
#include "platform/browser/web_browser_interface.h"

using engine::IsSameUrl;
using engine::IsSameUrlPrefix;
using engine::MakeResUrl;
using galleries::AcquireGallerySearch;
using galleries::GalleryDescriptionC;
using galleries::InitGalleryListeners;
using galleries::ReleaseGallerySearch;
using galleries::TransformXmlIntoPage;
using host::IsHtmlResource;

namespace controller {

namespace {

constexpr char kSearchPage[] = "search.htm";
constexpr char kResultsPage[] = "found.htm";
constexpr char kResultsStyleSheet[] = "search.xsl";
constexpr char kDefaultSample[] = "run100.gif";
// The form's fields: Open adds each as an empty text option, and OnSearchNavigate reads them back
// into the query.
constexpr const char* kSearchFields[] = {kOptionSearchName, kOptionSearchCategory,
                                         kOptionSearchKeywords, kOptionSearchComments};

}  // namespace

SearchPagesC::SearchPagesC(PluginWindowI& window) : window_(window) {}

SearchPagesC::~SearchPagesC() {
    options_.reset();
    // The release pairs with the acquire in Open; a set of pages that was never opened releases
    // nothing.
    if (search_ != nullptr) {
        ReleaseGallerySearch();
    }
}

void SearchPagesC::Open() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const std::string& modulePath = window.modulePath;
    InitGalleryListeners();
    bool created = false;
    search_ = AcquireGallerySearch(&created);
    if (created) {
        // The module path keeps its case: on this file system it names the library only so.
        search_->Initialize(std::string(kProductKey) + "\\Index",
                            MakeResUrl(modulePath.c_str(), kDefaultSample));
    }
    options_ = CreateOptionSet(kProductKey, modulePath, kSearchPage);
    for (const char* field : kSearchFields) {
        options_->Add(field, false, BinderKind::kTextEdit, MakeStringOption({}));
    }
    // Taking the tick here means TakeGalleryChange reports only changes made after Open.
    stamp_ = search_->GetLastChangeTick();
}

void SearchPagesC::OpenPage() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    platform::WebBrowserI* browser = window.browser;
    if (options_ && browser != nullptr) {
        options_->OpenPage(browser, false);
    }
}

bool SearchPagesC::IsPage(const std::string& address) const {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const char* module = window.modulePath.c_str();
    return IsHtmlResource(module, kSearchPage, address.c_str()) ||
           IsHtmlResource(module, kResultsPage, address.c_str());
}

bool SearchPagesC::OnSearchNavigate(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // When the option set does not take the address, false is returned and no search runs.
    if (!options_ ||
        !options_->OnNavigate(window.browser, window.frame, address, nullptr, false, {})) {
        return false;
    }
    GalleryDescriptionC query;
    query.name = options_->GetString(kOptionSearchName);
    query.category = options_->GetString(kOptionSearchCategory);
    // The keywords field is one keyword, commas and all.
    const std::string keywords = options_->GetString(kOptionSearchKeywords);
    if (!keywords.empty()) {
        query.keywords.Add(keywords);
    }
    query.comments = options_->GetString(kOptionSearchComments);
    // The result is kept for the results page's OnReady call; without a search it is empty, and
    // that page is left untransformed.
    result_ = search_ != nullptr ? search_->Search(query) : std::string();
    window.browser->Navigate2(MakeResUrl(window.modulePath.c_str(), kResultsPage), 0, {});
    return true;
}

bool SearchPagesC::OnResultsNavigate(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const char* module = window.modulePath.c_str();
    // The results page reports that it has loaded through this address; true marks the address as
    // handled even when there is no result to show.
    if (IsSameUrl(module, "found.htm/OnReady", address.c_str())) {
        if (!result_.empty() && window.browser != nullptr) {
            TransformXmlIntoPage(window.browser, result_, MakeResUrl(module, kResultsStyleSheet));
        }
        return true;
    }
    // IsSameUrlPrefix fills prefix, and only a nonzero value leads to GetGoToTarget; a GoTo
    // address without a target is handled without navigating.
    size_t prefix = 0;
    if (!IsSameUrlPrefix(module, "found.htm/GoTo", address.c_str(), &prefix)) {
        return false;
    }
    // The results page sends the browser on only to a description file on this machine.
    if (prefix > 0) {
        if (const std::optional<std::string> target = GetGoToTarget(address, prefix)) {
            window.browser->Navigate2(*target, 0, {});
        }
    }
    return true;
}

bool SearchPagesC::TakeGalleryChange() {
    thread_.AssertCurrent();
    if (search_ == nullptr) {
        return false;
    }
    const uint32_t tick = search_->GetLastChangeTick();
    // An equal tick means nothing changed since the last look; storing the new tick makes each
    // change report true only once.
    if (tick == stamp_) {
        return false;
    }
    stamp_ = tick;
    return true;
}

void SearchPagesC::AddRoot(const std::string& location) {
    thread_.AssertCurrent();
    if (search_ != nullptr) {
        search_->AddRoot(location);
    }
}

}  // namespace controller
