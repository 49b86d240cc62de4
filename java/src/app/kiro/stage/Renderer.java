package app.kiro.stage;

/** The library's renderer entry and frame native. GL thread only. */
public final class Renderer {
    private Renderer() {}

    /** The renderer entry: called each time the GL surface is created (size in pixels). */
    public static native void nativeInit(int width, int height);

    /** One frame of the engine's main loop, dt seconds after the last one. */
    public static native void nativeRender(float dt);

    /** Whether the director has ended (the app asked to quit). */
    public static native boolean nativeHasEnded();

    /** The frame size changed (window resized), in pixels. */
    public static native void nativeResize(int width, int height);
}
