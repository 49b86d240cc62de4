// The framework's XML loader on buffers: any bytes load or fail without crashing, with
// exactly one listener called; its handlers see what the engine's SAX parser reports for
// the same bytes (names, attributes in pairs, text with its length); and one loader used
// again on the same buffer, or on a file of the same bytes, tells the same story.
#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"
#include "framework/net/VokXMLLoader.h"

using kirotest::require;
using VokLib::elementvalue;
using VokLib::VokXMLLoader;

namespace {

std::string attributeText(const std::vector<std::string>& attributes) {
    require(attributes.size() % 2 == 0, "attributes come in name/value pairs");
    std::string out;
    for (const std::string& part : attributes) out += " " + std::to_string(part.size()) + part;
    return out;
}

class Target : public stage::Ref {
  public:
    void start(stage::Node*, void* data) {
        auto* value = static_cast<elementvalue*>(data);
        events += "<" + value->name + attributeText(value->attributes) + ">";
    }
    void end(stage::Node*, void* data) {
        events += "</" + static_cast<elementvalue*>(data)->name + ">";
    }
    void text(stage::Node*, void* data) {
        auto* value = static_cast<elementvalue*>(data);
        require(value->length >= 0 && size_t(value->length) == value->name.size(),
                "a text run's length is its size");
        events += value->name;
    }
    void complete(stage::Ref*) { ++completes; }
    void error(stage::Ref*) { ++errors; }

    std::string events;
    int completes = 0, errors = 0;
};

// The same story told by the engine's parser directly.
class Reference : public stage::SAXDelegator {
  public:
    void startElement(void*, const char* name, const char** atts) override {
        std::vector<std::string> attributes;
        for (const char** a = atts; a && a[0]; ++a) attributes.emplace_back(*a);
        events += "<" + std::string(name) + attributeText(attributes) + ">";
    }
    void endElement(void*, const char* name) override { events += "</" + std::string(name) + ">"; }
    void textHandler(void*, const char* s, int len) override {
        events.append(s, static_cast<size_t>(len));
    }
    std::string events;
};

// Loads once into a fresh target; the result is the listener's verdict.
bool load(VokXMLLoader& loader, const std::string* path, const uint8_t* data, size_t size,
          std::string& events) {
    Target target;
    loader.setCallbackTarget(&target);
    if (path)
        loader.xmlload(*path);
    else
        loader.xmlload(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    require(target.completes + target.errors == 1, "exactly one listener is called");
    require(loader.getResult() == (target.completes == 1), "the listener matches the result");
    loader.setCallbackTarget(nullptr);
    events = target.events;
    return target.completes == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* loader = new VokXMLLoader();
    loader->setStartElement(STAGE_CALLFUNCND(Target::start));
    loader->setEndElement(STAGE_CALLFUNCND(Target::end));
    loader->setTextHandler(STAGE_CALLFUNCND(Target::text));
    loader->setCompleteEventListener(STAGE_CALLFUNCO(Target::complete));
    loader->setErrorEventListener(STAGE_CALLFUNCO(Target::error));

    std::string first, second, fromFile;
    const bool ok = load(*loader, nullptr, data, size, first);
    require(load(*loader, nullptr, data, size, second) == ok,
            "a second load gives the same result");
    require(second == first, "a second load gives the same events");
    const std::string path = kirotest::writeInput("in.xml", data, size);
    require(load(*loader, &path, data, size, fromFile) == ok, "a file gives the same result");
    require(fromFile == first, "a file gives the same events");
    loader->release();

    Reference reference;
    stage::SAXParser parser;
    parser.init(nullptr);
    parser.setDelegator(&reference);
    require(parser.parse(reinterpret_cast<const char*>(data), size) == ok,
            "the loader's result is the parser's");
    require(reference.events == first, "the handlers see the parser's events");
    return 0;
}
