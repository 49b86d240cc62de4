// The engine's SAX reader: any input parses or fails without crashing; a document it
// accepts gives well-nested events (every end tag closes the innermost open one, one root,
// text only inside it) in UTF-8, with attributes in name/value pairs of distinct names,
// and parsing the same bytes from a file gives the same events.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"

using kirotest::require;

namespace {

class Recorder : public stage::SAXDelegator {
  public:
    void startElement(void*, const char* name, const char** atts) override {
        require(name && *name, "a start tag has a name");
        require(kirotest::isUtf8(name), "tag names are UTF-8");
        if (open_.empty()) ++roots_;
        open_.emplace_back(name);
        events_ += "<" + std::string(name);
        std::set<std::string> names;
        for (const char** a = atts; a && a[0]; a += 2) {
            require(a[1] != nullptr, "every attribute name has a value");
            require(names.insert(a[0]).second, "attribute names are distinct");
            require(kirotest::isUtf8(a[0]) && kirotest::isUtf8(a[1]), "attributes are UTF-8");
            events_ += " " + std::string(a[0]) + "=" + a[1];
        }
        events_ += ">";
    }
    void endElement(void*, const char* name) override {
        require(!open_.empty() && open_.back() == name, "an end tag closes the innermost one");
        open_.pop_back();
        events_ += "</" + std::string(name) + ">";
    }
    void textHandler(void*, const char* s, int len) override {
        require(len >= 0 && (s || len == 0), "a text run has bytes");
        require(!open_.empty(), "text only inside the root");
        text_.append(s, static_cast<size_t>(len));
        events_.append(s, static_cast<size_t>(len));
    }
    // Called once the parse succeeded.
    void checkComplete() const {
        require(open_.empty(), "every element is closed");
        require(roots_ == 1, "one root element");
        require(kirotest::isUtf8(text_), "text is UTF-8");
    }
    const std::string& events() const { return events_; }

  private:
    std::vector<std::string> open_;
    std::string events_;
    std::string text_;
    int roots_ = 0;
};

bool parse(const uint8_t* data, size_t size, Recorder& recorder, const std::string* path) {
    stage::SAXParser parser;
    parser.init(nullptr);  // the document's own encoding
    parser.setDelegator(&recorder);
    if (path) return parser.parse(*path);
    return parser.parse(reinterpret_cast<const char*>(data), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recorder fromBuffer;
    const bool accepted = parse(data, size, fromBuffer, nullptr);
    if (accepted) fromBuffer.checkComplete();

    const std::string path = kirotest::writeInput("in.xml", data, size);
    Recorder fromFile;
    require(parse(data, size, fromFile, &path) == accepted, "file and buffer agree on the result");
    if (accepted)
        require(fromFile.events() == fromBuffer.events(), "file and buffer give one story");
    return 0;
}
