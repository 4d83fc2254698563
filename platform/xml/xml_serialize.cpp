/*
 * Moves documents between libxml2 trees and text. SerializeXmlBytes writes a tree into a memory
 * buffer in the document's declared encoding. DecodeXmlBytes turns bytes of a named encoding into
 * UTF-8 through libxml2's encoding handlers, and passes UTF-8 through unchanged. On failure both
 * return false and leave the bytes or text output untouched.
 */
#include "platform/xml/xml_serialize.h"

#include <libxml/encoding.h>
#include <libxml/xmlsave.h>

#include <strings.h>

namespace platform {

namespace {

bool IsUtf8Name(const std::string& encoding) {
    // An empty name counts as UTF-8, and either spelling is matched without regard to case.
    return encoding.empty() || strcasecmp(encoding.c_str(), "UTF-8") == 0 ||
           strcasecmp(encoding.c_str(), "UTF8") == 0;
}

}  // namespace

bool SerializeXmlBytes(xmlDocPtr doc, std::string* bytes, std::string* encoding) {
    // An explicit encoding is always given: without one, libxml2 writes every non-ASCII
    // character as a reference.
    *encoding = doc->encoding != nullptr ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer == nullptr) {
        return false;
    }
    // XML_SAVE_AS_XML asks for XML syntax whatever the document's kind.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, encoding->c_str(), XML_SAVE_AS_XML);
    bool done = false;
    if (save != nullptr) {
        const bool saved = xmlSaveDoc(save, doc) >= 0;
        // The save context is always closed, which frees it and flushes what it holds; success
        // needs both the save and the close.
        done = xmlSaveClose(save) >= 0 && saved;
    }
    if (done) {
        // Copied out before the buffer is freed below.
        bytes->assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                      static_cast<size_t>(xmlBufferLength(buffer)));
    }
    xmlBufferFree(buffer);
    return done;
}

bool DecodeXmlBytes(const std::string& bytes, const std::string& encoding, std::string* text) {
    if (IsUtf8Name(encoding)) {
        *text = bytes;
        return true;
    }
    // Null for an encoding libxml2 does not know.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (handler == nullptr) {
        return false;
    }
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    bool done = in != nullptr && out != nullptr &&
                xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.data()),
                             static_cast<int>(bytes.size())) == 0;
    // Each call converts what fits; a call that makes no progress ends with a failure.
    while (done && xmlBufferLength(in) > 0) {
        const int before = xmlBufferLength(in);
        // The length check ends a loop that would otherwise spin: if 3 bytes remain and a call
        // converts none of them, done becomes false.
        done = xmlCharEncInFunc(handler, out, in) >= 0 && xmlBufferLength(in) < before;
    }
    if (done) {
        text->assign(reinterpret_cast<const char*>(xmlBufferContent(out)),
                     static_cast<size_t>(xmlBufferLength(out)));
    }
    xmlBufferFree(in);
    xmlBufferFree(out);
    // Releases the handler on every path once it has been found.
    xmlCharEncCloseFunc(handler);
    return done;
}

}  // namespace platform
