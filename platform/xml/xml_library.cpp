#include "platform/xml/xml_library.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>

#include <mutex>

#include "platform/xml/xslt_hooks.h"

namespace platform {

namespace {

void DiscardGenericError(void*, const char*, ...) {}

void DiscardStructuredError(void*, xmlErrorPtr) {}

}  // namespace

void InitXmlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // libxslt's error function is one for the whole process.
        xsltSetGenericErrorFunc(nullptr, DiscardGenericError);
        InstallXsltHooks();
    });
    // libxml2 keeps its error functions per thread.
    thread_local bool threadReady = false;
    if (!threadReady) {
        xmlSetGenericErrorFunc(nullptr, DiscardGenericError);
        xmlSetStructuredErrorFunc(nullptr, DiscardStructuredError);
        threadReady = true;
    }
}

}  // namespace platform
