// Where the pages that browsers show come from. A browser loads:
// - "about:blank": an empty HTML page;
// - "file:" addresses ("file:///p", "file://localhost/p", with %XX escapes) and plain absolute
//   paths ("/p", which become "file:///p" with blanks, "%", "#" and "?" escaped): the file;
// - "res:" addresses: a page among a loaded module's resources (see res_address.h);
// - addresses of the schemes for which a page loader is registered (the HTTP client registers
//   "http").
// A page whose content cannot be had (a missing file or resource, a failed download) shows as
// an empty page at its address. A page reached through redirects shows at the address where
// they ended.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The content of "about:blank", also shown for a page that cannot be had.
inline constexpr char kBlankPageHtml[] = "<html><head></head><body></body></html>";

struct PageContentC {
    std::string bytes;
    // The content type as the source names it ("text/html; charset=..."), empty when it
    // names none. An XML type ("text/xml", "application/xml", "...+xml") shows the page as an
    // XML document.
    std::string contentType;
    // Where the content came from when that is not the address asked for: the address that
    // redirects led to. Empty otherwise.
    std::string address;
    // Why the content is not the page asked for, in words ("HTTP 404 Not Found", "could not
    // connect to 127.0.0.1:80: connection refused"): set when the loader fails, and for an
    // error page that a server answered with. Empty for a page that loaded well.
    std::string failure;
    // What the page log says of a fetch that one of its bounds stopped ("the page was stopped:
    // its body is larger than 67108864 bytes"); empty otherwise. The loader does not log it: the
    // failure tells the person who asked for a page, and whoever loads content that nobody is
    // told the failure of (a frame, a script) logs it.
    std::string stop;
};

// Reads the content of an address; false when it cannot be had (`content->failure` then says
// why, when the loader knows). Runs on the browser's thread
// during its navigation; it may handle the thread's messages while it waits (the browser then
// copes with navigations that start meanwhile).
using PageLoaderF = std::function<bool(const std::string& address, PageContentC* content)>;

// Registers the loader of a scheme (without the colon, any letter case), replacing an earlier
// one; an empty function removes it. Process-wide and thread-safe. The browser's own schemes
// (about, file, res) cannot be replaced.
void SetPageLoader(const std::string& scheme, PageLoaderF loader);

// The address that a browser navigates to for a text given to Navigate2 (blanks around it
// dropped, a plain absolute path made a "file:" address); false when no loader takes it: an
// empty text, a relative path, an "about:" address other than "about:blank", or a scheme
// without loader.
bool MakePageAddress(const std::string& text, std::string* address);

// Reads the content of an address made by MakePageAddress. False when it cannot be had, with
// `content->failure` set.
bool LoadPageContent(const std::string& address, PageContentC* content);

// Whether the page of the address is shown as an XML document: its path ends in ".xml" (any
// case), or its content type is an XML one.
bool IsXmlPage(const std::string& address, const std::string& contentType);

}  // namespace platform
