// Option preset files: written by hand as text, one element per line, under the declaration
// "ISO-8859-1"; read through an XML document with the options namespace bound to "options".

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "controller/option_file_writer.h"
#include "controller/option_set.h"
#include "engine/util/text_buffer.h"
#include "galleries/format/xml_escape.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "platform/xml/latin1_xml_text.h"

using engine::TextBufferC;
using galleries::CreateXmlDocument;
using galleries::GetXmlText;
using galleries::kOptionsNamespace;
using galleries::kOptionsSelectionNamespaces;
using galleries::LoadXmlDocument;
using galleries::SelectNodesOfElement;
using galleries::SelectSingleNode;
using galleries::SelectSingleNodeOfElement;
using galleries::XmlEscape;

namespace controller {

namespace {

void AppendElement(TextBufferC* text, const std::string& name, const std::string& value) {
    text->AppendFormat("<%s>%s</%s>\n", name.c_str(), value.c_str(), name.c_str());
}

void AppendList(TextBufferC* text, const std::string& name, const OptionListC* list) {
    if (list == nullptr) {
        return;
    }
    for (const std::string& entry : *list) {
        AppendElement(text, name, XmlEscape(entry));
    }
}

void AppendOption(TextBufferC* text, const std::string& name, const OptionVariantC& value) {
    switch (value.GetTag()) {
        case OptionTag::kBool:
            AppendElement(text, name, value.AsBool() ? "true" : "false");
            break;
        case OptionTag::kInt:
            text->AppendFormat("<%s>%d</%s>\n", name.c_str(), value.AsInt(), name.c_str());
            break;
        case OptionTag::kDouble:
            text->AppendFormat("<%s>%lf</%s>\n", name.c_str(), value.AsDouble(), name.c_str());
            break;
        case OptionTag::kString:
            AppendElement(text, name, XmlEscape(value.AsString()));
            break;
        case OptionTag::kList:
            AppendList(text, name, value.AsList());
            break;
        case OptionTag::kListPair:
            AppendList(text, name + "On", value.AsList());
            AppendList(text, name + "Off", value.AsOffList());
            break;
        case OptionTag::kNone:
            break;
    }
}

// A whole decimal number within 32 bits; the empty text is 0.
bool ParseInt(const std::string& text, int32_t* value) {
    if (text.empty()) {
        *value = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || read < INT32_MIN || read > INT32_MAX) {
        return false;
    }
    *value = static_cast<int32_t>(read);
    return true;
}

// A whole finite decimal number; the empty text is 0.
bool ParseDouble(const std::string& text, double* value) {
    if (text.empty()) {
        *value = 0.0;
        return true;
    }
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(read)) {
        return false;
    }
    *value = read;
    return true;
}

// The texts of the children of that name; empty texts (which no list can hold) are passed over
// and make the load partial.
OptionListC ReadList(const platform::XmlNodeC& root, const std::string& name, bool* faulty) {
    OptionListC list;
    for (const platform::XmlNodeC& node :
         SelectNodesOfElement(root, "child::options:" + name, nullptr)) {
        std::string text = GetXmlText(node);
        if (text.empty()) {
            *faulty = true;
        } else {
            list.push_back(std::move(text));
        }
    }
    return list;
}

// Reads the option from the root; false when its element holds a value of the wrong form.
bool ReadOption(const platform::XmlNodeC& root, const std::string& name, OptionBinderC* binder) {
    const OptionVariantC value = binder->GetValue();
    const OptionTag tag = value.GetTag();
    if (tag == OptionTag::kList || tag == OptionTag::kListPair) {
        bool faulty = false;
        if (tag == OptionTag::kList) {
            binder->SetValue(MakeListOption(ReadList(root, name, &faulty)));
        } else {
            OptionListC on = ReadList(root, name + "On", &faulty);
            binder->SetValue(
                MakeListPairOption(std::move(on), ReadList(root, name + "Off", &faulty)));
        }
        return !faulty;
    }
    const platform::XmlNodeC node =
        SelectSingleNodeOfElement(root, "child::options:" + name + "[position()=1]");
    if (!node) {
        return true;
    }
    const std::string text = GetXmlText(node);
    switch (tag) {
        case OptionTag::kBool:
            if (text != "true" && text != "false") {
                return false;
            }
            binder->SetValue(MakeBoolOption(text == "true"));
            return true;
        case OptionTag::kInt: {
            int32_t number = 0;
            if (!ParseInt(text, &number)) {
                return false;
            }
            binder->SetValue(MakeIntOption(number));
            return true;
        }
        case OptionTag::kDouble: {
            double number = 0.0;
            if (!ParseDouble(text, &number)) {
                return false;
            }
            binder->SetValue(MakeDoubleOption(number));
            return true;
        }
        case OptionTag::kString:
            binder->SetValue(MakeStringOption(text));
            return true;
        default:
            return true;
    }
}

// The element names that the preset options of the set take in a file.
std::set<std::string> KnownElementNames(
    const std::map<std::string, std::unique_ptr<OptionBinderC>>& binders) {
    std::set<std::string> names;
    for (const auto& [name, binder] : binders) {
        if (!binder->IsInPreset()) {
            continue;
        }
        if (binder->GetValue().GetTag() == OptionTag::kListPair) {
            names.insert(name + "On");
            names.insert(name + "Off");
        } else {
            names.insert(name);
        }
    }
    return names;
}

std::string LocalName(const std::string& qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
}

}  // namespace

bool OptionSetC::SaveXml(const std::string& path) const {
    TextBufferC text;
    text.Append(platform::kLatin1XmlDeclaration);
    text.AppendFormat("<options xmlns=\"%s\">\n", kOptionsNamespace);
    for (const auto& [name, binder] : binders_) {
        if (binder->IsInPreset()) {
            AppendOption(&text, name, binder->GetValue());
        }
    }
    text.AppendFormat("</options>\n");
    return WriteOptionFile(path, text.GetText());
}

OptionFileLoad OptionSetC::LoadXml(const std::string& path) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kOptionsSelectionNamespaces);
    if (!document || !LoadXmlDocument(document, path)) {
        return OptionFileLoad::kFailed;
    }
    const platform::XmlNodeC root =
        SelectSingleNode(document, "//child::options:options[position()=1]");
    if (!root) {
        return OptionFileLoad::kFailed;
    }
    // A file sets what a preset holds, as the writer writes it, and nothing else: files are
    // shared and downloaded, and never choose where the galleries go or how deleting works. An
    // element of another option counts as one the file should not hold.
    bool partly = false;
    for (const auto& [name, binder] : binders_) {
        if (binder->IsInPreset()) {
            partly |= !ReadOption(root, name, binder.get());
        }
    }
    const std::set<std::string> known = KnownElementNames(binders_);
    for (const platform::XmlNodeC& node : SelectNodesOfElement(root, "child::options:*", nullptr)) {
        partly |= known.count(LocalName(node.GetName())) == 0;
    }
    return partly ? OptionFileLoad::kPartly : OptionFileLoad::kLoaded;
}

}  // namespace controller
