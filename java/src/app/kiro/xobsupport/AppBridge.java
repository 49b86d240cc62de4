package app.kiro.xobsupport;

import app.kiro.stage.Surface;

/**
 * The app's screen services: orientation, the surface size, tablet and native orientation.
 * On the desktop the window keeps its shape; the orientation asked for is remembered.
 * Called on the GL thread.
 */
public final class AppBridge {
    private static volatile int orientation;

    private AppBridge() {}

    /** Turns the screen (1, 2, 4: landscape; else portrait); answers the mask applied. */
    public static int changeOrientation(int mask) {
        orientation = mask;
        return mask;
    }

    /** The orientation mask last asked for. */
    public static int getOrientation() { return orientation; }

    /** The GL surface's size in pixels as "width:height". */
    public static String getSurfaceFrameSize() {
        return Surface.getWidth() + ":" + Surface.getHeight();
    }

    /** A desktop is not a tablet unless kiro.tablet / KIRO_TABLET says so. */
    public static boolean isTablet() {
        return "true".equals(app.kiro.stage.Settings.get("kiro.tablet", "KIRO_TABLET", "false"));
    }

    /** 1 when the surface is in portrait, 2 in landscape (the desktop screen's own shape). */
    public static int getDeviceNativeOrientation() {
        return Surface.getWidth() > Surface.getHeight() ? 2 : 1;
    }

    /** Ends the director, which ends the host's main loop. */
    public static native void appexit();
}
