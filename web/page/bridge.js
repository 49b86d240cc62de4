// The browser's answers to the native side's calls of the Java layer (the bridge's second
// backend, engine/jni/web/JavaBridgeCallWeb.h): keys are class (below the package root),
// method and JNI signature, exactly as the native side names them. A call without an answer
// here takes its fallback, as a missing Java method does.
// Answered so far: the app bridge (surface, orientation, tablet). The device bridge, the
// sound manager, downloads, dialogs and views are not answered yet: they take their
// fallbacks (no file, no dialog, no download), which their callers handle.

(function () {
  var orientation = 0;
  function canvas() { return Module['canvas']; }
  Module['kiroBridge'] = {
    // The mask asked for; a page cannot turn the screen, the game letterboxes instead.
    'xobsupport/AppBridge.changeOrientation(I)I': function (mask) {
      orientation = mask;
      return mask;
    },
    'xobsupport/AppBridge.getOrientation()I': function () { return orientation; },
    // The canvas's drawing buffer in pixels, as the desktop gives its surface's.
    'xobsupport/AppBridge.getSurfaceFrameSize()Ljava/lang/String;': function () {
      return canvas().width + ':' + canvas().height;
    },
    // A tablet: a touch screen whose shorter side is at least 600 CSS pixels.
    'xobsupport/AppBridge.isTablet()Z': function () {
      var touch = navigator.maxTouchPoints > 0;
      return touch && Math.min(screen.width, screen.height) >= 600;
    },
    'xobsupport/AppBridge.getDeviceNativeOrientation()I': function () {
      return canvas().width > canvas().height ? 2 : 1;
    },
  };
})();
