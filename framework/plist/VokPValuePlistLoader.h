#pragma once

#include <deque>
#include <string>

#include "engine/scene/Node.h"
#include "framework/plist/VokPValue.h"

namespace VokLib {

// Reads XML property lists (dict, array, key, string, integer, real, true, false; other
// elements are skipped) into VokPValue trees through the synchronous VokXMLLoader, and
// writes a string-keyed map back out as a property list. Runs on the caller's thread.
class VokPValuePlistLoader : public stage::Node {
  public:
    // What the reader is inside of, innermost first.
    enum SAXState {
        SAX_NONE = 0,
        SAX_KEY = 1,
        SAX_DICT = 2,
        SAX_INT = 3,
        SAX_REAL = 4,
        SAX_STRING = 5,
        SAX_ARRAY = 6,
    };
    // Containers nested deeper than this are skipped with everything in them, so a
    // hostile file cannot build a tree too deep to copy or free.
    static constexpr size_t kMaxDepth = 512;

    VokPValuePlistLoader() = default;
    ~VokPValuePlistLoader() override;

    // Reads a file whose root is a dict; a file with another root gives an empty map.
    VokPValue::Map& initdictionaryWithContentsOfFile(const std::string& path);
    // Reads a file whose root is an array; a file with another root gives an empty vector.
    VokPValue::Vector& initarrayWithContentsOfFile(const std::string& path);
    // initdictionaryWithContentsOfFile on an autoreleased loader: the result lives to the
    // end of the frame. GL thread (the autorelease pool is the GL thread's).
    static VokPValue::Map& getValueMapFromFile(const std::string& path);
    // initarrayWithContentsOfFile on an autoreleased loader, as getValueMapFromFile.
    static VokPValue::Vector& getValueVectorFromFile(const std::string& path);

    // Parses the file with this loader's handlers (the two initialisers call it).
    void plistload(const std::string& path);
    // VokXMLLoader start-tag handler; data is its elementvalue, as for the two below.
    void startelement(stage::Node* sender, void* data);
    // VokXMLLoader text handler.
    void texthandler(stage::Node* sender, void* data);
    // VokXMLLoader end-tag handler.
    void endelement(stage::Node* sender, void* data);

    // Saves the map as a property list, replacing the file whole: a failed save says false
    // and leaves the old file as it was. Any thread; one save per path at a time.
    static bool writeToFile(const VokPValue::Map& map, const std::string& path);

  private:
    // The slot of the innermost open container that a finished leaf goes to (a new
    // element of an array, the current key's entry of a dict), or null when there is none.
    VokPValue* valueSlot();

    int resultKind_ = 0;
    VokPValue::Map rootMap_;
    VokPValue::Vector rootVector_;
    std::string currentKey_;
    std::string currentText_;
    SAXState state_ = SAX_NONE;
    // The innermost open dict and array; null while none is open or the open one is
    // not part of the result (another root kind, or too deep).
    VokPValue::Map* currentMap_ = nullptr;
    VokPValue::Vector* currentVector_ = nullptr;
    std::deque<VokPValue::Map*> mapStack_;
    std::deque<VokPValue::Vector*> vectorStack_;
    std::deque<SAXState> stateStack_;
};

}  // namespace VokLib
