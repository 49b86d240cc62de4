/*
 * Turns a download record into one call of the Java download method, picking the overload by which
 * of the two parameter maps have entries. The maps travel as joined strings, and the two byte
 * counts are asked for by download id.
 */
#include "framework/net/VokDownloadJni.h"

#include "engine/jni/JavaBridgeCall.h"

using stage::JavaBridgeCall;

namespace {

const char* const kDownloadBridge = "lib/devicebridge/http/DownloadBridge";

}  // namespace

// Keys and values go in as they stand. Each entry adds at least "=", so the text is empty only
// before the first entry and each later one gets its "&"; an empty value gives "a=".
std::string joinDownloadParameters(const std::map<std::string, std::string>& parameters) {
    std::string joined;
    for (const auto& [key, value] : parameters) {
        if (!joined.empty()) joined += '&';
        joined += key + "=" + value;
    }
    return joined;
}

void downloadJNI(VokDownloadCallbackBean bean) {
    // Each JNI signature must match its argument list: three strings and F for the float here, one
    // more string for each joined map below.
    if (bean.secondParameters.empty()) {
        JavaBridgeCall(kDownloadBridge, "download",
                       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V")
            .callVoid(bean.url, bean.savePath, bean.downloadId, bean.floatParameter);
    } else if (bean.firstParameters.empty()) {
        JavaBridgeCall(kDownloadBridge, "download",
                       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F"
                       "Ljava/lang/String;)V")
            .callVoid(bean.url, bean.savePath, bean.downloadId, bean.floatParameter,
                      joinDownloadParameters(bean.secondParameters));
    } else {
        // The second map comes before the first in the Java argument order; swapping them would
        // still compile, as both are strings.
        JavaBridgeCall(kDownloadBridge, "download",
                       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F"
                       "Ljava/lang/String;Ljava/lang/String;)V")
            .callVoid(bean.url, bean.savePath, bean.downloadId, bean.floatParameter,
                      joinDownloadParameters(bean.secondParameters),
                      joinDownloadParameters(bean.firstParameters));
    }
}

float getTotalByteJNI(const std::string& id) {
    return JavaBridgeCall(kDownloadBridge, "getTotalByte", "(Ljava/lang/String;)F")
        .callFloat(0.0f, id);
}

float getCurrentByteJNI(const std::string& id) {
    return JavaBridgeCall(kDownloadBridge, "getCurrentByte", "(Ljava/lang/String;)F")
        .callFloat(0.0f, id);
}
