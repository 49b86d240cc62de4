package kirotest.vanishing.lib.devicebridge;

import java.io.File;
import java.util.UUID;

/**
 * Test double of the app's DeviceBridge for a picked file that goes away between the
 * existence check and the copy: a file whose name starts with "vanishing" is reported as
 * there and removed in the same breath. Everything else answers as the device would.
 */
public final class DeviceBridge {
    private DeviceBridge() {}

    public static boolean isFileExists(String path) {
        if (path == null || path.isEmpty()) return false;
        File file = new File(path);
        if (file.getName().startsWith("vanishing")) {
            boolean there = file.exists();
            file.delete();
            return there;
        }
        return file.exists();
    }

    public static String getUUID() { return UUID.randomUUID().toString(); }
}
