package app.kiro.lib.devicebridge;

import java.util.ArrayList;
import java.util.List;

/**
 * What the phone-only services of {@link DeviceBridge} would show on a device: the busy
 * indicator, the status bar, the last message, vibrations, tracking and opened URLs.
 * The desktop window and tests read it. Any thread.
 */
public final class DeviceState {
    private static boolean indicatorVisible;
    private static boolean statusBarVisible = true;
    private static String lastMessage = "";
    private static int vibrations;
    private static final List<String> tracking = new ArrayList<>();
    private static final List<String> urls = new ArrayList<>();

    private DeviceState() {}

    public static synchronized boolean isIndicatorVisible() { return indicatorVisible; }
    static synchronized void setIndicatorVisible(boolean visible) { indicatorVisible = visible; }
    public static synchronized boolean isStatusBarVisible() { return statusBarVisible; }
    static synchronized void setStatusBarVisible(boolean visible) { statusBarVisible = visible; }
    public static synchronized String getLastMessage() { return lastMessage; }
    static synchronized void setLastMessage(String text) { lastMessage = text == null ? "" : text; }
    public static synchronized int getVibrationCount() { return vibrations; }
    static synchronized void countVibration() { vibrations++; }
    static synchronized void recordTracking(String kind, String what) { tracking.add(kind + ":" + what); }
    static synchronized void recordUrl(String url) { urls.add(url == null ? "" : url); }

    /** The last tracking record ("view:name" or "event:category/action/label/value"), or "". */
    public static synchronized String getLastTracking() {
        return tracking.isEmpty() ? "" : tracking.get(tracking.size() - 1);
    }

    /** The last URL the app asked to open, or "". */
    public static synchronized String getLastUrl() {
        return urls.isEmpty() ? "" : urls.get(urls.size() - 1);
    }
}
