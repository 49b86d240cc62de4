/*
 * Reads a property list from a file or from memory and returns its root container, or null if the
 * document is malformed or its root has another type. loadRoot() runs a SAXParser that reports to
 * a PlistBuilder. The builder keeps the open containers on a stack, gathers the text of a leaf
 * between its start and end events, and hands each finished value to the container on top. Leaf
 * values become String objects whatever their element. The result is autoreleased, so a caller
 * that keeps it must retain it.
 */
#include "engine/xml/PlistLoader.h"

#include <cstring>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"

namespace stage {

namespace {

// "key", "true" and "false" are absent because startElement() tests for them itself.
bool isLeaf(const char* name) {
    static const char* const kLeaves[] = {"string", "integer", "real", "date", "data"};
    for (const char* leaf : kLeaves) {
        if (std::strcmp(name, leaf) == 0) return true;
    }
    return false;
}

// A text of white space alone gives an empty string. For a space, "42" and a line break, first is
// 1 and last is 2, so two characters are taken.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Builds the container tree from SAX events; any structural surprise marks the
// document as failed (the loader then returns null).
class PlistBuilder : public SAXDelegator {
  public:
    void startElement(void*, const char* name, const char**) override {
        if (failed_) return;
        if (inLeaf_) return fail();  // leaves hold text only
        if (std::strcmp(name, "plist") == 0) {
            if (seenPlist_ || !stack_.empty() || root_) return fail();
            seenPlist_ = true;
            return;
        }
        if (root_ && stack_.empty()) return fail();  // one root value only
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            Ref* container;
            // The name is one of two here, so its first letter decides.
            if (name[0] == 'd') {
                container = new Dictionary();
            } else {
                container = new Array();
            }
            // The level owns the reference that came with new. The container joins its parent only
            // at its end tag, when its contents are complete.
            stack_.push_back({container, name[0] == 'd', std::string(), false});
            return;
        }
        // A key is valid only directly in a dictionary, and only once the previous key has
        // received its value.
        if (std::strcmp(name, "key") == 0) {
            if (stack_.empty() || !stack_.back().isDictionary || stack_.back().hasKey)
                return fail();
        } else if (std::strcmp(name, "true") != 0 && std::strcmp(name, "false") != 0 &&
                   !isLeaf(name)) {
            return fail();
        }
        inLeaf_ = true;
        text_.clear();
    }

    // The failed_ test has to come first: after a failure the stack no longer matches the elements
    // being closed, and back() could be called on an empty stack.
    void endElement(void*, const char* name) override {
        if (failed_) return;
        if (std::strcmp(name, "plist") == 0) return;
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            Level level = stack_.back();
            stack_.pop_back();
            // The RefPtr takes its reference before the level's own is released, so the count does
            // not touch zero in between.
            RefPtr<Ref> owned(level.container);
            level.container->release();       // RefPtr now holds the only reference
            if (level.hasKey) return fail();  // a key without a value
            addValue(level.container);
            return;
        }
        inLeaf_ = false;
        if (std::strcmp(name, "key") == 0) {
            // The key waits in its level until addValue() uses it; its white space is kept.
            stack_.back().key = text_;
            stack_.back().hasKey = true;
            return;
        }
        std::string value;
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // The element name itself becomes the value.
            value = name;
        } else if (std::strcmp(name, "string") == 0) {
            value = text_;
        } else if (std::strcmp(name, "data") == 0) {
            // Base64 text; line breaks and indentation are not part of it.
            for (char c : text_) {
                // The text stays in its encoded form; nothing is decoded here.
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') value += c;
            }
        } else {
            // Integers, reals and dates are trimmed but not checked for their format.
            value = trimmed(text_);
        }
        addValue(String::create(value));
    }

    void textHandler(void*, const char* s, int len) override {
        if (failed_) return;
        if (inLeaf_) {
            text_.append(s, static_cast<size_t>(len));
            return;
        }
        // Between elements only white space may appear.
        for (int i = 0; i < len; ++i) {
            if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') return fail();
        }
    }

    // Levels remain here when the document failed or broke off inside a container; their
    // references still belong to the stack.
    ~PlistBuilder() override {
        for (Level& level : stack_) level.container->release();
    }

    // The root value, or null when the document was not a plist.
    Ref* root() const { return failed_ || !stack_.empty() ? nullptr : root_.get(); }

  private:
    // One open container. key has a meaning only while hasKey is true, that is, between a key and
    // its value.
    struct Level {
        Ref* container;  // owned reference
        bool isDictionary;
        std::string key;
        bool hasKey;
    };

    // Nothing resets the flag. The parser may go on sending events, but each handler then returns
    // at once.
    void fail() { failed_ = true; }

    // With no container open the value becomes the root. In a dictionary it uses up the waiting
    // key, so a value without a key fails.
    void addValue(Ref* value) {
        if (stack_.empty()) {
            if (root_) return fail();
            root_ = value;
            return;
        }
        Level& top = stack_.back();
        if (top.isDictionary) {
            if (!top.hasKey) return fail();
            // The cast relies on isDictionary having been set together with the container in
            // startElement().
            static_cast<Dictionary*>(top.container)->setObject(value, top.key);
            top.hasKey = false;
        } else {
            static_cast<Array*>(top.container)->addObject(value);
        }
    }

    std::vector<Level> stack_;
    RefPtr<Ref> root_;
    std::string text_;
    bool inLeaf_ = false;
    bool seenPlist_ = false;
    bool failed_ = false;
};

// T is the root type the caller expects: an array document read as a Dictionary gives null.
template <typename T>
T* loadRoot(bool fromFile, const std::string& path, const char* data, size_t length) {
    PlistBuilder builder;
    SAXParser parser;
    // Read in the encoding the document declares (UTF-8 when it declares none).
    parser.init(nullptr);
    parser.setDelegator(&builder);
    bool parsed = fromFile ? parser.parse(path) : parser.parse(data, length);
    Ref* root = parsed ? builder.root() : nullptr;
    if (!root) return nullptr;
    T* typed = dynamic_cast<T*>(root);
    if (!typed) return nullptr;
    // The builder's root_ lets go of the object on return; this extra reference, handed to the
    // autorelease mechanism, keeps it alive for the caller.
    typed->retain();
    typed->autorelease();
    return typed;
}

}  // namespace

Array* PlistLoader::arrayWithContentsOfFile(const std::string& path) {
    return loadRoot<Array>(true, path, nullptr, 0);
}

Dictionary* PlistLoader::dictionaryWithContentsOfFile(const std::string& path) {
    return loadRoot<Dictionary>(true, path, nullptr, 0);
}

// The path is left empty because loadRoot() ignores it when fromFile is false.
Array* PlistLoader::arrayWithContentsOfData(const char* data, size_t length) {
    return loadRoot<Array>(false, std::string(), data, length);
}

Dictionary* PlistLoader::dictionaryWithContentsOfData(const char* data, size_t length) {
    return loadRoot<Dictionary>(false, std::string(), data, length);
}

}  // namespace stage
