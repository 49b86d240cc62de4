#include "framework/plist/VokPValuePlistLoader.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/AtomicFileWrite.h"
#include "framework/net/VokXMLLoader.h"

namespace VokLib {

namespace {

// The text of a number, with its value restored exactly by strtod (and narrowing for a
// float): the fixed-point text of asString() where that holds, which ordinary values keep,
// else the shortest "%g" form that does (fixed point writes 1e-300 as 0.0000000000000000).
std::string realText(const VokPValue& value) {
    const std::string fixed = value.asString();
    const bool isFloat = value.getType() == VokPValue::kFloat;
    const double exact = value.asDouble();
    auto restores = [&](const std::string& text) {
        const double back = std::strtod(text.c_str(), nullptr);
        if (std::isnan(exact)) return std::isnan(back);
        return isFloat ? static_cast<float>(back) == value.asFloat() : back == exact;
    };
    if (restores(fixed)) return fixed;
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, exact);
        if (restores(buffer)) break;
    }
    return buffer;
}

// An <integer>'s text as an int: beyond int's range, its nearest end (not wrapped).
int integerOf(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// XML turns a carriage return in text into a line feed when it is read, unless it is
// written as a character reference. tinyxml2 prints it raw; nothing else of the document
// (names, the declaration, the doctype) can hold one.
std::string withCarriageReturnsEscaped(std::string text) {
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at))
        text.replace(at, 1, "&#13;");
    return text;
}

// The element of one value, or null for kinds that have none (none, int map).
tinyxml2::XMLElement* elementFor(tinyxml2::XMLDocument& doc, const VokPValue& value) {
    switch (value.getType()) {
        case VokPValue::kString: {
            tinyxml2::XMLElement* e = doc.NewElement("string");
            e->SetText(value.asString().c_str());
            return e;
        }
        case VokPValue::kInt: {
            tinyxml2::XMLElement* e = doc.NewElement("integer");
            e->SetText(value.asString().c_str());
            return e;
        }
        case VokPValue::kFloat:
        case VokPValue::kDouble: {
            tinyxml2::XMLElement* e = doc.NewElement("real");
            e->SetText(realText(value).c_str());
            return e;
        }
        case VokPValue::kBool:
            return doc.NewElement(value.asBool() ? "true" : "false");
        case VokPValue::kVector: {
            tinyxml2::XMLElement* e = doc.NewElement("array");
            for (const VokPValue& member : value.asVokPValueVector())
                if (tinyxml2::XMLElement* child = elementFor(doc, member)) e->InsertEndChild(child);
            return e;
        }
        case VokPValue::kStringMap: {
            tinyxml2::XMLElement* e = doc.NewElement("dict");
            for (const auto& entry : value.asVokPValueMap()) {
                tinyxml2::XMLElement* key = doc.NewElement("key");
                key->SetText(entry.first.c_str());
                e->InsertEndChild(key);
                if (tinyxml2::XMLElement* child = elementFor(doc, entry.second))
                    e->InsertEndChild(child);
            }
            return e;
        }
        default:
            return nullptr;
    }
}

// The element names the reader knows; the handlers tell them apart by length and bytes
// (a property list has about one element per value, so this is the reader's inner loop).
enum class Tag { kOther, kDict, kArray, kKey, kInteger, kReal, kString, kTrue, kFalse };

// Names are case-sensitive. The outer "plist" element falls under kOther and is not pushed, so the
// container inside it still finds stateStack_ empty and counts as the root.
Tag tagOf(const std::string& name) {
    switch (name.size()) {
        case 3:
            return name == "key" ? Tag::kKey : Tag::kOther;
        case 4:
            if (name == "dict") return Tag::kDict;
            if (name == "real") return Tag::kReal;
            if (name == "true") return Tag::kTrue;
            return Tag::kOther;
        case 5:
            if (name == "array") return Tag::kArray;
            if (name == "false") return Tag::kFalse;
            return Tag::kOther;
        case 6:
            return name == "string" ? Tag::kString : Tag::kOther;
        case 7:
            return name == "integer" ? Tag::kInteger : Tag::kOther;
        default:
            return Tag::kOther;
    }
}

}  // namespace

VokPValuePlistLoader::~VokPValuePlistLoader() = default;

VokPValue::Map& VokPValuePlistLoader::initdictionaryWithContentsOfFile(const std::string& path) {
    // Must be set before parsing, because startelement() tests it when a root container opens: 1
    // accepts a dict, 2 an array.
    resultKind_ = 1;
    plistload(path);
    return rootMap_;
}

VokPValue::Vector& VokPValuePlistLoader::initarrayWithContentsOfFile(const std::string& path) {
    resultKind_ = 2;
    plistload(path);
    return rootVector_;
}

VokPValue::Map& VokPValuePlistLoader::getValueMapFromFile(const std::string& path) {
    auto* loader = new VokPValuePlistLoader();
    loader->autorelease();
    return loader->initdictionaryWithContentsOfFile(path);
}

VokPValue::Vector& VokPValuePlistLoader::getValueVectorFromFile(const std::string& path) {
    auto* loader = new VokPValuePlistLoader();
    loader->autorelease();
    return loader->initarrayWithContentsOfFile(path);
}

void VokPValuePlistLoader::plistload(const std::string& path) {
    auto* loader = new VokXMLLoader();
    loader->setCallbackTarget(this);
    loader->setStartElement(STAGE_CALLFUNCND(VokPValuePlistLoader::startelement));
    loader->setTextHandler(STAGE_CALLFUNCND(VokPValuePlistLoader::texthandler));
    loader->setEndElement(STAGE_CALLFUNCND(VokPValuePlistLoader::endelement));
    loader->xmlload(path);
    loader->release();
}

void VokPValuePlistLoader::startelement(stage::Node*, void* data) {
    const Tag tag = tagOf(static_cast<elementvalue*>(data)->name);
    // Counts the containers already open: the 512th can still be stored, the 513th gets a null
    // target, and so does whatever container opens inside it.
    const bool tooDeep = stateStack_.size() >= kMaxDepth;
    const SAXState parent = stateStack_.empty() ? SAX_NONE : stateStack_.back();
    if (tag == Tag::kDict) {
        state_ = SAX_DICT;
        VokPValue::Map* map = nullptr;
        if (tooDeep) {
            // skipped, with everything inside
        } else if (parent == SAX_NONE) {
            // A root dict is kept only while rootMap_ is empty, so a second root cannot mix its
            // entries into the first.
            if (resultKind_ == 1 && rootMap_.empty()) map = &rootMap_;
        } else if (parent == SAX_ARRAY && currentVector_) {
            // Built from a Map so that the member's kind becomes kStringMap; asVokPValueMap()
            // alone would leave it kNone and the writer would skip it.
            currentVector_->emplace_back(VokPValue::Map());
            map = &currentVector_->back().asVokPValueMap();
        } else if (parent == SAX_DICT && currentMap_) {
            // The key is used when the dict opens, not when it closes, because keys inside it
            // overwrite currentKey_.
            VokPValue& entry = (*currentMap_)[currentKey_];
            entry = VokPValue::Map();
            map = &entry.asVokPValueMap();
        }
        currentMap_ = map;
        // Pushed even when map is null: the end tag pops one entry from each stack, and a skipped
        // dict that was not pushed would close an enclosing one instead.
        stateStack_.push_back(SAX_DICT);
        mapStack_.push_back(map);
    } else if (tag == Tag::kArray) {
        state_ = SAX_ARRAY;
        VokPValue::Vector* vector = nullptr;
        if (tooDeep) {
        } else if (parent == SAX_NONE) {
            if (resultKind_ == 2 && rootVector_.empty()) vector = &rootVector_;
        } else if (parent == SAX_DICT && currentMap_) {
            VokPValue& entry = (*currentMap_)[currentKey_];
            entry = VokPValue::Vector();
            vector = &entry.asVokPValueVector();
        } else if (parent == SAX_ARRAY && currentVector_) {
            currentVector_->emplace_back(VokPValue::Vector());
            vector = &currentVector_->back().asVokPValueVector();
        }
        currentVector_ = vector;
        stateStack_.push_back(SAX_ARRAY);
        vectorStack_.push_back(vector);
    } else if (tag == Tag::kKey) {
        state_ = SAX_KEY;
    } else if (tag == Tag::kInteger) {
        state_ = SAX_INT;
    } else if (tag == Tag::kReal) {
        state_ = SAX_REAL;
    } else if (tag == Tag::kString) {
        state_ = SAX_STRING;
    } else {
        state_ = SAX_NONE;
    }
}

void VokPValuePlistLoader::texthandler(stage::Node*, void* data) {
    const std::string& text = static_cast<elementvalue*>(data)->name;
    switch (state_) {
        case SAX_KEY:
            currentKey_ = text;
            break;
        case SAX_INT:
        case SAX_REAL:
        case SAX_STRING:
            // Appending joins text that arrives in several calls; endelement() empties the buffer
            // after each leaf.
            currentText_ += text;
            break;
        default:
            break;
    }
}

// Call this once per finished leaf, as each call inside a kept array adds a member. With nothing
// open the parent counts as a dict, but currentMap_ is null then, so a leaf at the root is
// dropped.
VokPValue* VokPValuePlistLoader::valueSlot() {
    const SAXState parent = stateStack_.empty() ? SAX_DICT : stateStack_.back();
    if (parent == SAX_ARRAY && currentVector_) {
        currentVector_->emplace_back();
        return &currentVector_->back();
    }
    if (parent == SAX_DICT && currentMap_) return &(*currentMap_)[currentKey_];
    return nullptr;
}

void VokPValuePlistLoader::endelement(stage::Node*, void* data) {
    const Tag tag = tagOf(static_cast<elementvalue*>(data)->name);
    if (tag == Tag::kDict) {
        // Only a dict closes a dict: the stacks stay paired whatever the input.
        if (!stateStack_.empty() && stateStack_.back() == SAX_DICT) {
            stateStack_.pop_back();
            mapStack_.pop_back();
            currentMap_ = mapStack_.empty() ? nullptr : mapStack_.back();
        }
    } else if (tag == Tag::kArray) {
        if (!stateStack_.empty() && stateStack_.back() == SAX_ARRAY) {
            stateStack_.pop_back();
            vectorStack_.pop_back();
            currentVector_ = vectorStack_.empty() ? nullptr : vectorStack_.back();
        }
    } else if (tag == Tag::kTrue || tag == Tag::kFalse) {
        if (VokPValue* slot = valueSlot()) *slot = tag == Tag::kTrue;
    } else if (tag == Tag::kString) {
        // The typed assignments replace whatever an earlier entry of the key held.
        if (VokPValue* slot = valueSlot()) *slot = std::move(currentText_);
        currentText_.clear();
    } else if (tag == Tag::kInteger) {
        if (VokPValue* slot = valueSlot()) *slot = integerOf(currentText_);
        currentText_.clear();
    } else if (tag == Tag::kReal) {
        if (VokPValue* slot = valueSlot()) *slot = std::strtod(currentText_.c_str(), nullptr);
        currentText_.clear();
    }
    state_ = SAX_NONE;
}

bool VokPValuePlistLoader::writeToFile(const VokPValue::Map& map, const std::string& path) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    doc.InsertEndChild(
        doc.NewUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    plist->InsertEndChild(elementFor(doc, VokPValue(map)));
    if (doc.Error()) return false;
    // Printed to memory in tinyxml2's indented form and saved as a whole: a crash or a full
    // disk part-way leaves the old file, never a cut one in its place.
    tinyxml2::XMLPrinter printer(nullptr, false);
    doc.Print(&printer);
    const int size = printer.CStrSize();  // counts the terminating NUL
    const std::string text = withCarriageReturnsEscaped(
        std::string(printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0));
    // A save killed part-way left its temporary beside the file (one writer per file).
    stage::removeStaleAtomicWriteTemporaries(path);
    return stage::writeFileAtomically(path, text);
}

}  // namespace VokLib
