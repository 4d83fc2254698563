// XSL transformation of a document with a style-sheet document (XSLT 1.0).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/xml/xml_document.h"

namespace platform {

// What a style sheet may reach outside the two documents. Writing files, creating folders
// and writing to the network are never allowed.
struct XslPolicyC {
    // Whether xsl:import, xsl:include and document() may read files and addresses. Documents
    // read this way are parsed as safely as any other (no DTD, no entity expansion).
    bool allowExternalReads = false;
    // The most nodes that the transformation may make, its result and the trees it builds on
    // the way together (0: no bound); it is stopped when it would make more.
    size_t maxNodesMade = 0;
    // The most memory that it may hold at once, in bytes: its result, the trees, strings and node
    // sets it makes on the way (0: no bound).
    size_t maxMemoryBytes = 0;
    // The longest that it may run (0: no bound), as `clock` tells (the steady clock when empty).
    // The clock is read every few hundred allocations; what runs without allocating is ended by
    // the bound on steps.
    std::chrono::milliseconds maxTime{0};
    std::function<std::chrono::steady_clock::time_point()> clock = {};
    // The most instructions that it may run, and the most steps that its XPath expressions may
    // take all together, each counted apart (0: no bound).
    uint64_t maxSteps = 0;
};

// Transforms the data document with the style sheet and gives the result as the style sheet's
// output method writes it (an HTML page for method "html"), as a UTF-8 program text. Neither
// document is changed; both are complete, as every load finishes before it returns. False
// when either document is empty, the style sheet does not compile or the transform fails;
// `stop` (when given) then says why in plain words if a bound stopped it (one of the policy's,
// or libxslt's own on the depth of templates and the number of variables), and is empty
// otherwise.
bool TransformXml(const XmlDocumentC& data, const XmlDocumentC& styleSheet,
                  const XslPolicyC& policy, std::string* result, std::string* stop = nullptr);

}  // namespace platform
