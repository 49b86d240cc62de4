#pragma once

namespace stage {

// Receiver of SAXParser events. Called on the thread that runs the parse.
class SAXDelegator {
  public:
    virtual ~SAXDelegator() = default;

    // A start tag; atts holds name, value, name, value, … in document order, then null.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    // An end tag (also for empty elements).
    virtual void endElement(void* ctx, const char* name) = 0;
    // One run of character data, not terminated; the parser may split text into
    // several runs (an entity reference always starts a new one).
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

}  // namespace stage
