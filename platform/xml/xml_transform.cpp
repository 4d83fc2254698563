/*
 * Runs an XSLT transformation on private copies of the two documents, so neither caller's tree is
 * touched. The steps are in a fixed order: copy both trees, set this thread's read permission,
 * compile the sheet, make a transform context with the default security preferences and silent
 * errors, then apply the sheet. Only the apply step runs inside an XsltBoundsC scope, and the
 * bound's reason is taken before that scope ends. The result is serialized in the sheet's output
 * encoding and decoded to UTF-8.
 */
#include "platform/xml/xml_transform.h"

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

#include "platform/xml/xml_library.h"
#include "platform/xml/xml_serialize.h"
#include "platform/xml/xml_tree.h"
#include "platform/xml/xslt_bounds.h"
#include "platform/xml/xslt_hooks.h"

namespace platform {

namespace {

struct DocFreeC {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StyleFreeC {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct ContextFreeC {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
using DocPtrC = std::unique_ptr<xmlDoc, DocFreeC>;

// Swallows libxslt's messages; during the apply step XsltBoundsC puts its own handler in place,
// then restores this one.
void DiscardTransformError(void*, const char*, ...) {}

// A private copy of the document's tree: libxslt changes the documents it works on (it strips
// white space from the source and keeps the style sheet's tree in the compiled sheet).
DocPtrC CopyTree(const XmlDocumentC& document) {
    const XmlTreeC* tree = XmlDocumentAccessC::TreeOf(document);
    // A handle with no tree, or a tree with no root element, counts as an empty document, and
    // TransformXml then returns false.
    if (tree == nullptr || xmlDocGetRootElement(tree->Doc()) == nullptr) {
        return nullptr;
    }
    return DocPtrC(xmlCopyDoc(tree->Doc(), 1));
}

}  // namespace

bool TransformXml(const XmlDocumentC& data, const XmlDocumentC& styleSheet,
                  const XslPolicyC& policy, std::string* result, std::string* stop) {
    InitXmlLibrary();
    result->clear();
    if (stop != nullptr) {
        stop->clear();
    }
    DocPtrC source = CopyTree(data);
    DocPtrC styleTree = CopyTree(styleSheet);
    if (!source || !styleTree) {
        return false;
    }
    // Lives until return, so both the imports read while compiling and the document() calls made
    // while running see the policy's permission.
    const XsltReadPermissionC permission(policy.allowExternalReads);
    std::unique_ptr<xsltStylesheet, StyleFreeC> style(xsltParseStylesheetDoc(styleTree.get()));
    if (!style) {
        return false;
    }
    // Released only after the null check, because the compiled sheet takes the tree only when
    // compilation succeeds; on failure the unique_ptr still frees it.
    styleTree.release();  // the compiled sheet owns it now
    std::unique_ptr<xsltTransformContext, ContextFreeC> context(
        xsltNewTransformContext(style.get(), source.get()));
    if (!context) {
        return false;
    }
    // Copies the process default preferences onto this context; InstallXsltHooks sets reads to
    // follow the thread's permission and forbids all writes.
    xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), nullptr, DiscardTransformError);
    DocPtrC output;
    std::string stopped;
    {
        const XsltBoundsC bounds(policy, *context);
        output.reset(xsltApplyStylesheetUser(style.get(), source.get(), nullptr, nullptr, nullptr,
                                             context.get()));
        // Read inside the scope, because GetStop reads the bounds object and the context's step
        // counters.
        stopped = bounds.GetStop();
    }
    // A bound's reason comes before any other outcome, even when partial output exists.
    if (!stopped.empty()) {
        if (stop != nullptr) {
            *stop = stopped;
        }
        return false;
    }
    // libxslt can hand back a document even after an error or a stop.
    if (!output || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED) {
        return false;
    }
    xmlChar* bytes = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&bytes, &length, output.get(), style.get()) != 0) {
        return false;
    }
    // The bytes are null when the result is empty.
    const std::string encoded = bytes != nullptr
                                    ? std::string(reinterpret_cast<const char*>(bytes), length)
                                    : std::string();
    xmlFree(bytes);
    const std::string encoding =
        style->encoding != nullptr ? reinterpret_cast<const char*>(style->encoding) : "";
    return DecodeXmlBytes(encoded, encoding, result);
}

}  // namespace platform
