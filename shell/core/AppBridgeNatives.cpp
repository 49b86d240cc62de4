// The native method of the Java class AppBridge: the Java layer's request to end the app.
#include <jni.h>

#include "engine/director/Director.h"
#include "engine/jni/JniBoundary.h"

// Ends the director; the host leaves its loop after the frame (the window closes, a
// headless run ends). GL thread.
extern "C" JNIEXPORT void JNICALL Java_app_kiro_xobsupport_AppBridge_appexit(JNIEnv*, jclass) {
    stage::jniBoundary([&] { stage::Director::getInstance()->end(); });
}
