/*
 * Keeps settings as a map of key to text that is read whole from an XML file and written back
 * whole by flush(). The constructor and setFilePath() both run load(), which parses the file
 * through SettingsReader and takes over its map only if the document as a whole was accepted.
 * Typed setters turn the value into text and pass it to set(); typed getters parse that text again
 * on each call. Two flags steer writing: dirty_ makes the destructor flush, and unreadable_ stops
 * flush() from replacing a file that could not be read.
 */
#include "engine/storage/UserDefaults.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Utf8.h"
#include "engine/platform/AtomicFileWrite.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/FloatText.h"
#include "engine/xml/SAXDelegator.h"
#include "engine/xml/SAXParser.h"

namespace stage {

namespace {

// Created by the first getInstance(). destroyInstance() resets it to null, so a later
// getInstance() builds a new object and reads the file again.
UserDefaults* s_instance = nullptr;

const char kFileName[] = "UserDefault.xml";
const char kRootElement[] = "userDefaults";
const char kEntryElement[] = "entry";
// Serves both attribute values and element text. The apostrophe needs no escape because flush()
// puts attributes in double quotes.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Parsers normalise these in attributes and line ends: keep them exact.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The loop variable is unsigned so that bytes above 127 still give table indexes from 0 to 15:
// byte 233 gives 14 and 9, hence "e9". With a signed char the shift could yield a negative index.
std::string toHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Reverses toHex(): "41" gives 65, the letter A. An odd length is refused, and so is a pair such
// as "4g", where from_chars stops after one character. An empty text is valid and gives an empty
// result. On failure out may hold the bytes decoded so far.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        auto result = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (result.ec != std::errc() || result.ptr != hex.data() + i + 2) return false;
        out += static_cast<char>(value);
    }
    return true;
}

// from_chars refuses a leading '+', so one is skipped first. The text must be used up to its end:
// "12px" is refused, though value may already hold 12 by then, so callers may use value only after
// true. Numbers too large for T are refused as well.
template <typename T>
bool parseWhole(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

// Floating point through floatText: std::from_chars where the library has it, else its
// fallback with the same answers.
template <>
bool parseWhole<float>(const std::string& text, float& value) {
    return floatText::parse(!text.empty() && text[0] == '+' ? text.substr(1) : text, value);
}
template <>
bool parseWhole<double>(const std::string& text, double& value) {
    return floatText::parse(!text.empty() && text[0] == '+' ? text.substr(1) : text, value);
}

// to_chars writes no terminating zero, so the string is built from the range it reports.
template <typename T>
std::string formatNumber(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <>
std::string formatNumber<float>(float value) {
    return floatText::format(value);
}
template <>
std::string formatNumber<double>(double value) {
    return floatText::format(value);
}

// Reads the settings file; any surprise in its structure rejects the whole file.
class SettingsReader : public SAXDelegator {
  public:
    // Accepts one shape only: the root element at depth 1 and entries at depth 2. The depth is
    // counted even after a failure, which keeps it in step with endElement().
    void startElement(void*, const char* name, const char** atts) override {
        ++depth_;
        if (depth_ == 1) {
            if (std::strcmp(name, kRootElement) != 0) failed_ = true;
            return;
        }
        if (depth_ != 2 || std::strcmp(name, kEntryElement) != 0) {
            failed_ = true;
            return;
        }
        bool hasKey = false;
        keyIsHex_ = valueIsHex_ = false;
        // atts lists names and values in turn and ends with a null name, hence the step of two.
        for (const char** a = atts; a && a[0]; a += 2) {
            if (std::strcmp(a[0], "key") == 0) {
                key_ = a[1];
                hasKey = true;
            } else if (std::strcmp(a[0], "hexkey") == 0) {
                // Malformed hex leaves hasKey false, which rejects the file below.
                hasKey = fromHex(a[1], key_);
                keyIsHex_ = true;
            } else if (std::strcmp(a[0], "hex") == 0) {
                // The presence of this attribute is what counts; its value is not looked at.
                valueIsHex_ = true;
            }
        }
        if (!hasKey) failed_ = true;
        text_.clear();
    }

    // The value is decoded here because its text is complete only at the closing tag. If a key
    // occurs twice, the later entry wins.
    void endElement(void*, const char*) override {
        if (depth_ == 2 && !failed_) {
            std::string value;
            if (valueIsHex_) {
                if (!fromHex(text_, value)) failed_ = true;
            } else {
                value = text_;
            }
            values[key_] = value;
        }
        --depth_;
    }

    // One text may arrive in several pieces, so they are appended. Text at other depths, such as
    // the line breaks flush() writes between entries, is dropped.
    void textHandler(void*, const char* s, int len) override {
        if (depth_ == 2) text_.append(s, static_cast<size_t>(len));
    }

    bool failed() const { return failed_; }
    std::map<std::string, std::string> values;

  private:
    // 0 outside the root, 1 inside it, 2 inside an entry.
    int depth_ = 0;
    std::string key_;
    std::string text_;
    bool keyIsHex_ = false;
    bool valueIsHex_ = false;
    bool failed_ = false;
};

}  // namespace

UserDefaults* UserDefaults::getInstance() {
    if (!s_instance) {
        s_instance = new UserDefaults(FileUtils::getInstance()->getWritablePath() + kFileName);
    }
    return s_instance;
}

void UserDefaults::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

UserDefaults::UserDefaults(const std::string& filePath) : filePath_(filePath) {
    load();
}

// The result of flush() is not passed on here; a caller that needs it must call flush()
// beforehand.
UserDefaults::~UserDefaults() {
    if (dirty_) flush();
}

// The state is reset first, so each early return leaves an empty map with nothing pending.
void UserDefaults::load() {
    values_.clear();
    dirty_ = false;
    unreadable_ = false;
    // A process killed during flush() leaves its temporary behind; settings have one
    // writer, so any temporary of ours found on loading is such a leftover.
    removeStaleAtomicWriteTemporaries(filePath_);
    std::FILE* file = std::fopen(filePath_.c_str(), "rb");
    // ENOENT and ENOTDIR mean that no file is there yet: a normal first run, after which flush()
    // may create it.
    if (!file) {
        // A file that is there but cannot be read may hold values: the next flush must
        // not replace it with what little this run sets.
        unreadable_ = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    std::string data;
    char buffer[16 * 1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
    // The loop ends alike at the end of the file and on an error, so the stream has to be asked,
    // and before fclose() ends its life. Data cut short by an error is not parsed.
    bool readError = std::ferror(file);
    std::fclose(file);
    if (readError) {
        unreadable_ = true;
        return;
    }
    // An empty file counts as readable, so the next flush() may replace it.
    if (data.empty()) return;

    SettingsReader reader;
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    // A damaged file counts as no settings at all rather than as some of them.
    if (parser.parse(data.data(), data.size()) && !reader.failed()) {
        // If the document is rejected instead, unreadable_ stays false: the file could be read,
        // and the next flush() replaces it.
        values_ = std::move(reader.values);
    }
#ifndef NDEBUG
    else {
        std::fprintf(stderr, "UserDefaults: ignoring unreadable %s\n", filePath_.c_str());
    }
#endif
}

// Storing the value a key already has does not set dirty_, which spares the destructor a needless
// write.
void UserDefaults::set(const std::string& key, std::string value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

// The match is exact, so "True" or "yes" gives the default.
bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return defaultValue;
}

// value is uninitialised until parseWhole() succeeds; the order of the conditions keeps it from
// being read before that. A stored "12.5" stops at the point and gives the default.
int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    int value;
    return it != values_.end() && parseWhole(it->second, value) ? value : defaultValue;
}

// A text beyond the range of float, such as "1e50", gives the default here, while
// getDoubleForKey() can read it.
float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    float value;
    return it != values_.end() && parseWhole(it->second, value) ? value : defaultValue;
}

double UserDefaults::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = values_.find(key);
    double value;
    return it != values_.end() && parseWhole(it->second, value) ? value : defaultValue;
}

// Returns the stored text whatever setter wrote it: after setIntegerForKey() with 7 it is "7".
std::string UserDefaults::getStringForKey(const std::string& key,
                                          const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    set(key, formatNumber(value));
}

void UserDefaults::setFloatForKey(const std::string& key, float value) {
    set(key, formatNumber(value));
}

void UserDefaults::setDoubleForKey(const std::string& key, double value) {
    set(key, formatNumber(value));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

void UserDefaults::removeKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

// The map is sorted by key, so equal settings give the same file content whatever order they were
// set in.
bool UserDefaults::flush() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    xml += kRootElement;
    xml += ">\n";
    for (const auto& [key, value] : values_) {
        xml += "  <entry ";
        if (isXmlText(key)) {
            xml += "key=\"" + escaped(key) + "\"";
        } else {
            xml += "hexkey=\"" + toHex(key) + "\"";
        }
        // The opening tag is still unfinished at this point, because the hex attribute has to go
        // in before its closing bracket.
        if (isXmlText(value)) {
            xml += ">" + escaped(value);
        } else {
            xml += " hex=\"1\">" + toHex(value);
        }
        xml += "</entry>\n";
    }
    xml += "</";
    xml += kRootElement;
    xml += ">\n";

    if (unreadable_) {
#ifndef NDEBUG
        std::fprintf(stderr, "UserDefaults: not replacing unreadable %s\n", filePath_.c_str());
#endif
        return false;
    }
    // The file is replaced as a whole, so a crash or a full disk leaves either the old
    // file or the new one, never a mixture.
    if (!writeFileAtomically(filePath_, xml)) {
#ifndef NDEBUG
        std::fprintf(stderr, "UserDefaults: cannot write %s\n", filePath_.c_str());
#endif
        return false;
    }
    // Cleared only after a successful write, so changes that failed to reach the file stay
    // pending.
    dirty_ = false;
    return true;
}

void UserDefaults::setFilePath(const std::string& path) {
    filePath_ = path;
    load();
}

}  // namespace stage
