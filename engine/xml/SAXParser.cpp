#include "engine/xml/SAXParser.h"

// The amplification limits are declared only with XML_DTD, which the installed header
// leaves undefined although the library (built with DTD support) has them.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <climits>

#include "engine/platform/FileUtils.h"
#include "engine/xml/SAXDelegator.h"

namespace stage {

namespace {

// Entity expansion may produce at most this factor of the input, checked once a
// document has produced this much output. Normal documents stay near a factor of 1;
// a billion-laughs document trips the check after about a megabyte.
constexpr float kMaximumAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1024 * 1024;

struct ParseContext {
    SAXParser* parser;
    SAXDelegator* delegator;
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** atts) {
    auto* context = static_cast<ParseContext*>(user);
    if (context->delegator) context->delegator->startElement(context->parser, name, atts);
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
    auto* context = static_cast<ParseContext*>(user);
    if (context->delegator) context->delegator->endElement(context->parser, name);
}

void XMLCALL onText(void* user, const XML_Char* s, int len) {
    auto* context = static_cast<ParseContext*>(user);
    if (context->delegator) context->delegator->textHandler(context->parser, s, len);
}

}  // namespace

bool SAXParser::init(const char* encoding) {
    encoding_ = encoding ? encoding : "";
    return true;
}

bool SAXParser::parse(const std::string& path) {
    std::string data;
    if (!FileUtils::getInstance()->getFileData(path, data)) return false;
    return parse(data.data(), data.size());
}

bool SAXParser::parse(const char* data, size_t length) {
    if (!data && length > 0) return false;
    XML_Parser parser = XML_ParserCreate(encoding_.empty() ? nullptr : encoding_.c_str());
    if (!parser) return false;
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4)
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold);
#endif
    ParseContext context{this, delegator_};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);

    // XML_Parse takes an int length: feed large buffers in pieces.
    constexpr size_t kChunk = 1 << 20;
    bool ok = true;
    size_t offset = 0;
    do {
        size_t piece = std::min(kChunk, length - offset);
        bool last = offset + piece == length;
        if (XML_Parse(parser, data + offset, static_cast<int>(piece), last ? 1 : 0) ==
            XML_STATUS_ERROR) {
            ok = false;
            break;
        }
        offset += piece;
    } while (offset < length);
    XML_ParserFree(parser);
    return ok;
}

}  // namespace stage
