package kirotest.counting.lib.devicebridge;

/** Test double of the app's DeviceBridge: counts calls and hands them to the app's own class. */
public final class DeviceBridge {
    private DeviceBridge() {}

    /** Calls made since the last reset. */
    public static int calls;

    public static boolean isFileExists(String a0) {
        calls++;
        return app.kiro.lib.devicebridge.DeviceBridge.isFileExists(a0);
    }

    public static boolean deleteDirectoryOrFile(String a0) {
        calls++;
        return app.kiro.lib.devicebridge.DeviceBridge.deleteDirectoryOrFile(a0);
    }

    public static String getExternalFilesDir() {
        calls++;
        return app.kiro.lib.devicebridge.DeviceBridge.getExternalFilesDir();
    }

    public static String getFilesDir() {
        calls++;
        return app.kiro.lib.devicebridge.DeviceBridge.getFilesDir();
    }
}
