package app.kiro.stage;

/**
 * The GL surface: an SDL window with a GLES 2 context, or an offscreen surface when
 * headless. GL thread only, except the size getters.
 */
public final class Surface {
    private static volatile int width;
    private static volatile int height;

    /** Event kinds of {@link #pollEvents}, in the native order. */
    public static final int TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELLED = 3,
            RESIZED = 4, BACKGROUND = 5, FOREGROUND = 6, QUIT = 7, BACK = 8;
    /** Floats per event: kind, id, x, y, width, height. */
    public static final int EVENT_SIZE = 6;

    private Surface() {}

    public static int getWidth() { return width; }
    public static int getHeight() { return height; }

    /** As below, a window on whichever window system answers (x11, then wayland). */
    public static void create(int w, int h, boolean headless, String title) {
        create(w, h, headless, title, "");
    }

    /**
     * Opens the surface and makes its context current; throws with SDL's reason on failure.
     * A window opens only on the window systems named ("x11", "wayland", or both with a
     * comma; empty for both), never on a driver that shows nothing.
     */
    public static void create(int w, int h, boolean headless, String title, String windowSystems) {
        nativeSetWindowSystems(windowSystems);
        if (!nativeCreate(w, h, headless, title)) throw new IllegalStateException("no GL surface: " + nativeError());
        updateSize();
    }

    /** Silences the sound or lets it be heard (M in the window toggles it too); the window shows a sign while muted. */
    public static void setMuted(boolean muted) { nativeSetMuted(muted); }

    public static boolean isMuted() { return nativeIsMuted(); }

    /** Why the surface could not be made (SDL's words). */
    public static String error() { return nativeError(); }

    /** Loses the GL context and makes a new one (every GL object is gone). */
    public static void recreateContext() {
        if (!nativeRecreateContext()) throw new IllegalStateException("no GL context: " + nativeError());
        updateSize();
    }

    public static void updateSize() {
        width = nativeWidth();
        height = nativeHeight();
    }

    public static void swap() { nativeSwap(); }

    /** Pending window and input events, EVENT_SIZE floats each. */
    public static float[] pollEvents() { return nativePollEvents(); }

    public static void destroy() { nativeDestroy(); }

    private static native void nativeSetWindowSystems(String drivers);
    private static native boolean nativeCreate(int width, int height, boolean headless, String title);
    private static native void nativeSetMuted(boolean muted);
    private static native boolean nativeIsMuted();
    private static native boolean nativeRecreateContext();
    private static native void nativeSwap();
    private static native float[] nativePollEvents();
    private static native int nativeWidth();
    private static native int nativeHeight();
    private static native void nativeDestroy();
    private static native String nativeError();
}
