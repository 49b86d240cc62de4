/*
 * Answers bridge calls in the browser through functions on a page object, looked up by a text key.
 * The add overloads build a JSON array one argument at a time, and invoke has the page parse it,
 * call the function and return its result as text. Both has and invoke run their JavaScript on the
 * main thread.
 */
#ifdef __EMSCRIPTEN__
#include "engine/jni/web/JavaBridgeCallWeb.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "engine/storage/FloatText.h"

namespace stage {

namespace {

// The opening bracket is already there, so a size of 1 means no element yet: "[" gets no comma,
// "[5" does.
void separate(std::string& json) {
    if (json.size() > 1) json += ",";
}

}  // namespace

void JavaBridgeCall::add(std::string& json, const char* text) {
    separate(json);
    if (!text) {
        json += "null";
        return;
    }
    json += '"';
    for (const char* c = text; *c; ++c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly pass the
        // control character test below.
        const auto u = static_cast<unsigned char>(*c);
        if (u == '"' || u == '\\') {
            json += '\\';
            json += *c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            json += escaped;
        } else {
            json += *c;  // UTF-8 passes as it is
        }
    }
    json += '"';
}

void JavaBridgeCall::add(std::string& json, bool b) {
    separate(json);
    json += b ? "true" : "false";
}

void JavaBridgeCall::add(std::string& json, int i) {
    separate(json);
    json += std::to_string(i);
}

void JavaBridgeCall::add(std::string& json, float f) {
    separate(json);
    json += floatText::format(f);
}

void JavaBridgeCall::add(std::string& json, double d) {
    separate(json);
    json += floatText::format(d);
}

// clang-format off: the blocks are JavaScript.
bool JavaBridgeCall::has(const std::string& key) {
    return MAIN_THREAD_EM_ASM_INT(
               {
                   var b = Module['kiroBridge'];
                   return b && typeof b[UTF8ToString($0)] == 'function' ? 1 : 0;
               },
               key.c_str()) != 0;
}

// The parsed array is spread over the function's parameters in order, with null passed as its this
// value.
bool JavaBridgeCall::invoke(const std::string& key, const std::string& arguments,
                            std::string& answer) {
    // The answer as text in memory the caller frees; 0 when the page's function threw.
    auto* text = reinterpret_cast<char*>(MAIN_THREAD_EM_ASM_INT(
        {
            var result;
            try {
                result = Module['kiroBridge'][UTF8ToString($0)].apply(null,
                                                                      JSON.parse(UTF8ToString($1)));
            } catch (e) {
                console.warn('kiro: bridge ' + UTF8ToString($0) + ' threw: ' + e);
                return 0;
            }
            var s = result == null ? "" : String(result);
            var n = lengthBytesUTF8(s) + 1;
            var p = _malloc(n);
            stringToUTF8(s, p, n);
            return p;
        },
        key.c_str(), arguments.c_str()));
    // An empty, null or undefined result still gets one byte for its terminator, so it arrives as
    // "" with true and is not taken for a throw.
    if (!text) return false;
    answer = text;
    // The block came from the module's _malloc; answer has its own copy by now.
    std::free(text);
    return true;
}
// clang-format on

}  // namespace stage
#endif
