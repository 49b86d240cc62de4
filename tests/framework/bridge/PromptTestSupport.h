#pragma once

// The answers a user (or the runner's script) gives to dialogs, forms and views, made
// through the Java layer's UserPrompts, which calls the library's native call-backs.
#include <string>

#include "engine/jni/JavaBridgeCall.h"

namespace kirotest {

inline stage::JavaBridgeCall userPrompts(const char* method, const char* signature) {
    return stage::JavaBridgeCall("app/kiro/lib/devicebridge/UserPrompts", method, signature,
                                 stage::JavaBridgeCall::FullPath{});
}

inline void answerDialog(int button) {
    userPrompts("answerDialog", "(I)V").callVoid(button);
}
inline void answerText(bool ok, int id, const std::string& text) {
    userPrompts("answerText", "(ZILjava/lang/String;)V").callVoid(ok, id, text);
}
inline void answerDate(bool ok, int id, const std::string& y, const std::string& m,
                       const std::string& d) {
    userPrompts("answerDate", "(ZILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")
        .callVoid(ok, id, y, m, d);
}
inline void viewClosed(const std::string& kind) {
    userPrompts("viewClosed", "(Ljava/lang/String;)V").callVoid(kind);
}
inline void mediaPicked(const std::string& path) {
    userPrompts("mediaPicked", "(Ljava/lang/String;)V").callVoid(path);
}

}  // namespace kirotest
