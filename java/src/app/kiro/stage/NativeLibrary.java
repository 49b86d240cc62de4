package app.kiro.stage;

/** Loads the native library once; loading runs its JNI_OnLoad. */
public final class NativeLibrary {
    private static boolean loaded;

    private NativeLibrary() {}

    /**
     * Loads the library named by kiro.library / KIRO_LIBRARY (a full path), else
     * libkiro.so from java.library.path.
     */
    public static synchronized void load() {
        if (loaded) return;
        String path = Settings.get("kiro.library", "KIRO_LIBRARY", null);
        if (path != null) System.load(path);
        else System.loadLibrary("kiro");
        loaded = true;
    }

    /** Loads the library at a full path (a test process that already links it). */
    public static synchronized void load(String path) {
        if (loaded) return;
        System.load(path);
        loaded = true;
    }
}
