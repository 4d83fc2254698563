// The start of a download of the loopback site's page "/site/index.html", as the Download
// Manager's tests start their jobs.
#pragma once

#include <string>

#include "manager/start_job_params.h"
#include "tests/support/http_test_server.h"

namespace manager {

// A start of the page "/site/index.html" of `server`, crawled with `options`, into the gallery
// `gallery` under `location`.
inline StartJobParamsC SiteStart(const test_support::HttpTestServerC& server,
                                 const std::string& location, const std::string& gallery,
                                 const engine::CrawlOptionsC* options) {
    StartJobParamsC params;
    params.rootFolder = location;
    params.galleryName = gallery;
    params.options = options;
    params.address = server.GetUrl("/site/index.html");
    params.pageAddress = server.GetUrl("/site/");
    return params;
}

}  // namespace manager
