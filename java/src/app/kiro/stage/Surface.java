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

    /** Opens the surface and makes its context current; throws with SDL's reason on failure. */
    public static void create(int w, int h, boolean headless, String title) {
        if (!nativeCreate(w, h, headless, title)) throw new IllegalStateException("no GL surface: " + nativeError());
        updateSize();
    }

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

    private static native boolean nativeCreate(int width, int height, boolean headless, String title);
    private static native boolean nativeRecreateContext();
    private static native void nativeSwap();
    private static native float[] nativePollEvents();
    private static native int nativeWidth();
    private static native int nativeHeight();
    private static native void nativeDestroy();
    private static native String nativeError();
}
