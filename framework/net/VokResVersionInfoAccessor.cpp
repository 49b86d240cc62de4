/*
 * Turns a map of resource packs into the XML version file and collects the packs back from it.
 * Writing checks the values, builds the whole text in memory and then replaces the file in one
 * step. Reading is driven by the inherited loader, whose parser calls startElement for the tags
 * and so fills versions_. File URLs are not written, so packs read back have an empty one.
 */
#include "framework/net/VokResVersionInfoAccessor.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Utf8.h"
#include "engine/platform/AtomicFileWrite.h"

namespace VokLib {

namespace {

// Escapes for a double-quoted attribute, where > and ' may stay as they are: a<"b becomes
// a&lt;&quot;b.
std::string escaped(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // A reader turns bare line breaks and tabs in attributes into spaces.
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool VokResVersionInfoAccessor::writeToFile(const std::string& path, const VersionMap& versions) {
    if (versions.empty()) return true;
    // Escaping cannot rescue these values: XML 1.0 forbids most control characters even as
    // character references.
    for (const auto& entry : versions)
        if (!stage::isXmlText(entry.second.getAppCode()) ||
            !stage::isXmlText(entry.second.getClientVersion()))
            return false;

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    for (const auto& entry : versions) {
        text += "<version" + _createAttributeString("app_code", entry.second.getAppCode()) +
                _createAttributeString("client_version", entry.second.getClientVersion()) + " />\n";
    }
    text += "</root>\n";
    // A save killed part-way left its temporary beside the file; versions have one writer.
    stage::removeStaleAtomicWriteTemporaries(path);
    return stage::writeFileAtomically(path, text);
}

bool VokResVersionInfoAccessor::_writeRecord(const std::string& path, const std::string& text,
                                             bool append) {
    FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands before && ok so that it runs even after a failed step; fclose must, or the
    // handle leaks. Buffered bytes may fail only at flush or close, so those results count too.
    ok = std::fputc('\n', file) != EOF && ok;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

std::string VokResVersionInfoAccessor::_createAttributeString(const std::string& name,
                                                              const std::string& value) {
    return " " + name + "=\"" + escaped(value) + "\"";
}

void VokResVersionInfoAccessor::startElement(void*, const char* name, const char** atts) {
    if (!name || std::strcmp(name, "version") != 0 || !atts || !atts[0]) return;
    VokResVersionBean bean;
    // Names and values alternate up to a null, hence the step of two.
    for (const char** a = atts; a[0]; a += 2) {
        if (std::strcmp(a[0], "app_code") == 0)
            bean.setAppCode(a[1]);
        else if (std::strcmp(a[0], "client_version") == 0)
            bean.setClientVersion(a[1]);
    }
    // A repeated app_code replaces the earlier entry; a tag without one lands under the empty key.
    versions_[bean.getAppCode()] = bean;
}

}  // namespace VokLib
