#include "platform/xml/xslt_hooks.h"

#include <libxslt/documents.h>
#include <libxslt/security.h>

#include <string>

#include "platform/xml/xml_address_loader.h"
#include "platform/xml/xml_parse.h"

namespace platform {

namespace {

thread_local bool readsAllowed = false;

int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char*) {
    return readsAllowed ? 1 : 0;
}

// Loads an imported or included style sheet or a document() argument. Whatever options
// libxslt asks for (its defaults load DTDs and expand entities), the service's safe parsing
// is used.
xmlDocPtr LoadForXslt(const xmlChar* uri, xmlDictPtr dict, int, void*, xsltLoadType) {
    if (uri == nullptr || !readsAllowed) {
        return nullptr;
    }
    const std::string location = reinterpret_cast<const char*>(uri);
    std::string bytes;
    std::string reason;
    if (!ReadXmlLocation(location, &bytes, &reason)) {
        return nullptr;
    }
    XmlParseErrorC error;
    return ParseXml(bytes, location, XmlSourceForm::kFileBytes, dict, 0, &error);
}

}  // namespace

void InstallXsltHooks() {
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, CheckRead);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, CheckRead);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetDefaultSecurityPrefs(prefs);  // kept for the life of the process
    xsltSetLoaderFunc(LoadForXslt);
}

XsltReadPermissionC::XsltReadPermissionC(bool allowReads) : previous_(readsAllowed) {
    readsAllowed = allowReads;
}

XsltReadPermissionC::~XsltReadPermissionC() {
    readsAllowed = previous_;
}

}  // namespace platform
