#pragma once

#include <cstddef>
#include <string>

namespace stage {

class SAXDelegator;

// Streaming XML parser over expat. One parser per thread at a time; any thread may
// own one. Entity amplification (billion laughs) makes a parse fail early.
class SAXParser {
  public:
    SAXParser() = default;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    // Sets the input encoding ("UTF-8" or null for the document's own); always true.
    bool init(const char* encoding);
    // Receiver of the events; ctx passed to it is this parser.
    void setDelegator(SAXDelegator* delegator) { delegator_ = delegator; }
    // Parses a file (resolved through FileUtils); false when unreadable or not well formed.
    bool parse(const std::string& path);
    // Parses a buffer; false when not well formed.
    bool parse(const char* data, size_t length);

  private:
    SAXDelegator* delegator_ = nullptr;
    std::string encoding_;
};

}  // namespace stage
