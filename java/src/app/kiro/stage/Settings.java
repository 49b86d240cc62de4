package app.kiro.stage;

import java.io.File;

/**
 * The settings the Java layer reads: each is a system property, else an environment
 * variable, else a built-in default. The native library reads its settings the same way
 * (property first, then variable), so one value serves both sides.
 */
public final class Settings {
    private Settings() {}

    /** A system property, else an environment variable, else the fallback. */
    public static String get(String property, String environment, String fallback) {
        String value = System.getProperty(property);
        if (value == null || value.isEmpty()) value = environment == null ? null : System.getenv(environment);
        return value == null || value.isEmpty() ? fallback : value;
    }

    /** The package root of the app's Java classes (kiro.javaPackage / KIRO_JAVA_PACKAGE). */
    public static String javaPackageRoot() {
        return get("kiro.javaPackage", "KIRO_JAVA_PACKAGE", "app.kiro");
    }

    /** Per-user data folder (kiro.dataDir / KIRO_DATA_DIR; default as the native side). */
    public static File dataDirectory() {
        String explicit = get("kiro.dataDir", "KIRO_DATA_DIR", null);
        if (explicit != null) return new File(explicit);
        String xdg = System.getenv("XDG_DATA_HOME");
        // The XDG rule: a relative value is ignored.
        if (xdg != null && xdg.startsWith("/")) return new File(xdg, "kiro");
        // The home folder as the native side takes it: $HOME, else the account's own.
        String home = System.getenv("HOME");
        if (home == null || home.isEmpty()) home = System.getProperty("user.home", "/tmp");
        return new File(home, ".local/share/kiro");
    }

    /** Folder of the app's assets (kiro.resources / KIRO_RESOURCES). */
    public static File resourceRoot() {
        return new File(get("kiro.resources", "KIRO_RESOURCES", "Resources"));
    }

    /**
     * How URLs are opened (kiro.openUrl / KIRO_OPEN_URL): "record" only reports them to
     * the trace; any other value (the default is "browser") hands them to the desktop's
     * browser.
     */
    public static boolean recordsUrls() {
        return "record".equals(get("kiro.openUrl", "KIRO_OPEN_URL", "browser"));
    }

    /**
     * Whether the device has external storage (kiro.externalStorage / KIRO_EXTERNAL_STORAGE):
     * "absent" models a device without one, whose external files directory is unknown.
     */
    public static boolean hasExternalStorage() {
        return !"absent".equals(get("kiro.externalStorage", "KIRO_EXTERNAL_STORAGE", "present"));
    }
}
