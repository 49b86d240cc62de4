#pragma once

#include <cstddef>
#include <string>

namespace stage {

class Array;
class Dictionary;

// Reads XML property lists into engine containers: dict → Dictionary, array → Array,
// every leaf (string, integer, real, true, false, date, data) → String with its text
// ("true"/"false" for booleans). Results are autoreleased; null when the file cannot
// be read, is not a plist or its root has another kind. Thread: the GL thread (the
// results are autoreleased).
class PlistLoader {
  public:
    static Array* arrayWithContentsOfFile(const std::string& path);
    static Dictionary* dictionaryWithContentsOfFile(const std::string& path);
    static Array* arrayWithContentsOfData(const char* data, size_t length);
    static Dictionary* dictionaryWithContentsOfData(const char* data, size_t length);
};

}  // namespace stage
