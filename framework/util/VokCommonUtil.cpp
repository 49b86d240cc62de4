/*
 * Converts between C, standard and engine strings, and splits, joins and replaces text by plain
 * byte matching. vec_split does the cutting for split, vec_replace and getFileExt; replace and
 * vec_replace then glue the pieces with join and vec_join, whose rules for empty pieces differ,
 * while replaceAll scans by itself. Nothing is kept between calls, and results that are engine
 * strings or arrays come from the autorelease pool, so those functions stay on its thread.
 */
#include "framework/util/VokCommonUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/net/UrlEscape.h"

std::string VokCommonUtil::const_u_char2string(const unsigned char* text) {
    // Building a std::string from a null pointer is undefined, hence the test.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string VokCommonUtil::char2string(const char* text) {
    return text ? std::string(text) : std::string();
}

std::string VokCommonUtil::int2string(int value) {
    return std::to_string(value);
}

std::string VokCommonUtil::float2string(float value) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, n);
    // Huge values need more than 64 characters in %f.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // The second call may write size() bytes, the last being the terminator, which the resize then
    // drops.
    std::snprintf(&text[0], text.size(), "%f", static_cast<double>(value));
    text.resize(static_cast<size_t>(n));
    return text;
}

char* VokCommonUtil::string2char(const std::string& text) {
    // malloc rather than new, because the caller releases the copy with free().
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

stage::String* VokCommonUtil::ccsttingWithCstring(const std::string& text) {
    return stage::String::create(text);
}

std::string VokCommonUtil::str2lower(const std::string& text) {
    std::string out = text;
    // ASCII only: the C library's tolower would follow the locale.
    for (char& c : out) {
        // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string VokCommonUtil::str2upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void VokCommonUtil::vec_split(const std::string& text, const std::string& delimiter,
                              std::vector<std::string>* out) {
    if (!out) return;
    out->clear();
    // An empty delimiter would be found at every position without moving on.
    if (delimiter.empty()) {
        out->push_back(text);
        return;
    }
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type at = text.find(delimiter, start);
        if (at == std::string::npos) break;
        out->push_back(text.substr(start, at - start));
        // Resuming behind the whole match keeps matches from overlapping: "aaa" split at "aa"
        // gives "" and "a".
        start = at + delimiter.size();
    }
    // start is at most text.size(), where substr still returns "", so "a,,b," split at "," gives
    // "a", "", "b", "".
    out->push_back(text.substr(start));
}

void VokCommonUtil::split(const std::string& text, const std::string& delimiter,
                          stage::Array** out) {
    if (!out) return;
    std::vector<std::string> pieces;
    vec_split(text, delimiter, &pieces);
    stage::Array* array = stage::Array::createWithCapacity(pieces.size());
    for (const std::string& piece : pieces) array->addObject(stage::String::create(piece));
    *out = array;
}

void VokCommonUtil::join(stage::Array* parts, const std::string& separator, stage::String** out) {
    if (!out) return;
    std::string result;
    if (parts) {
        for (stage::Ref* entry : *parts) {
            auto* part = dynamic_cast<stage::String*>(entry);
            // The cast also yields null for an object that is not an engine string, so either kind
            // of entry ends the join and drops the parts behind it.
            if (!part) break;
            // The test is on the text so far, not on the position: with "-", the parts "", "a",
            // "", "b" give "a--b", losing only the leading empty part.
            if (result.empty()) {
                result = part->getString();
            } else {
                result += separator;
                result += part->getString();
            }
        }
    }
    *out = stage::String::create(result);
}

void VokCommonUtil::vec_join(const std::vector<std::string>* parts, const std::string& separator,
                             std::string* out) {
    // With no parts, out keeps its old value, so a caller that reuses a string must clear it
    // first.
    if (!parts || !out || parts->empty()) return;
    // Built in a local so that out may be the separator or one of the parts themselves.
    std::string result = (*parts)[0];
    for (size_t i = 1; i < parts->size(); ++i) {
        result += separator;
        result += (*parts)[i];
    }
    *out = std::move(result);
}

void VokCommonUtil::replace(const std::string& text, const std::string& from, const std::string& to,
                            stage::String** out) {
    if (!out) return;
    stage::Array* pieces = nullptr;
    // With "x" replaced by "-", "xaxb" splits into "", "a", "b" and joins to "a-b", where
    // vec_replace gives "-a-b".
    split(text, from, &pieces);
    join(pieces, to, out);
}

void VokCommonUtil::vec_replace(const std::string& text, const std::string& from,
                                const std::string& to, std::string* out) {
    if (!out) return;
    std::vector<std::string> pieces;
    vec_split(text, from, &pieces);
    // vec_split leaves at least one piece, so out is always assigned, even for an empty text.
    vec_join(&pieces, to, out);
}

std::string VokCommonUtil::replaceAll(const std::string& text, const std::string& from,
                                      const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type at = text.find(from, start);
        if (at == std::string::npos) break;
        out.append(text, start, at - start);
        out += to;
        // The search goes on in the source text behind the match, so inserted text is not searched
        // again and replacing "a" by "aa" ends.
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string VokCommonUtil::removeLastSlashByPathString(const std::string& path) {
    // The length test keeps the root "/" whole; only one slash goes, so "a//" becomes "a/".
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

std::string VokCommonUtil::getFileExt(const std::string& path) {
    std::vector<std::string> pieces;
    vec_split(path, ".", &pieces);
    // back() needs a non-empty vector, which vec_split guarantees even for an empty path.
    return pieces.back();
}

std::string VokCommonUtil::urlencode(const std::string& text) {
    return stage::urlEscape(text);
}

std::string VokCommonUtil::urldecode(const std::string& text) {
    return stage::urlUnescape(text);
}
