// The page on whose behalf the browser calls into the system's code on this thread: the page
// whose script calls a method of an object that page script reaches (a script property of a
// window), or, while BeforeNavigate2 fires, the page that asked for that navigation (by script,
// a link, a form, a meta refresh or the source of one of its frames). Code that page script can
// reach asks it here to tell a page's requests from those of the user and of the system's own
// code.
#pragma once

#include <string>

namespace platform {

// The address of the page that makes the request running on this thread; empty outside such a
// request and for a request that no page made.
std::string GetRequestingPage();

// Names the requesting page (empty: none) for the calls made while it lives (nested scopes
// restore the outer).
class RequestingPageScopeC {
public:
    explicit RequestingPageScopeC(const std::string& address);
    ~RequestingPageScopeC();
    RequestingPageScopeC(const RequestingPageScopeC&) = delete;
    RequestingPageScopeC& operator=(const RequestingPageScopeC&) = delete;

private:
    const std::string* outer_;
};

// Whether a page at `pageAddress` may have the browser load `address`: a page from the web
// (http, https) reaches no "res:" and no "file:" address (nor a plain absolute path). A request
// that no page made (empty `pageAddress`) may load anything.
bool MayPageLoad(const std::string& pageAddress, const std::string& address);

}  // namespace platform
