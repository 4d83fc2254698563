// Internal to the XML service: what libxslt may load. libxslt decides through process-wide
// hooks; these consult a per-thread permission that TransformXml sets for one transform.
#pragma once

namespace platform {

// Installs the security preferences (no file writes, no folder creation, no network writes;
// reads only while a permission scope on the thread allows them) and the document loader
// (the service's own safe parsing and address loaders). Called once by InitXmlLibrary.
void InstallXsltHooks();

// Allows or forbids external reads by libxslt on this thread while the object lives.
class XsltReadPermissionC {
public:
    explicit XsltReadPermissionC(bool allowReads);
    ~XsltReadPermissionC();
    XsltReadPermissionC(const XsltReadPermissionC&) = delete;
    XsltReadPermissionC& operator=(const XsltReadPermissionC&) = delete;

private:
    bool previous_;
};

}  // namespace platform
