package kirotest.throwing.lib.devicebridge;

/** Test double of the app's DeviceBridge: every method throws: the native side must give its fallbacks. */
public final class DeviceBridge {
    private DeviceBridge() {}

    public static void openURL(String a0) {
        throw new IllegalStateException("openURL fails");
    }

    public static boolean openURI(String a0, String a1, String a2) {
        throw new IllegalStateException("openURI fails");
    }

    public static boolean canOpenURI(String a0, String a1) {
        throw new IllegalStateException("canOpenURI fails");
    }

    public static String getVersionName() {
        throw new IllegalStateException("getVersionName fails");
    }

    public static String getUUID() {
        throw new IllegalStateException("getUUID fails");
    }

    public static String getOSVer() {
        throw new IllegalStateException("getOSVer fails");
    }

    public static String getDeviceName() {
        throw new IllegalStateException("getDeviceName fails");
    }

    public static String getPlatform() {
        throw new IllegalStateException("getPlatform fails");
    }

    public static int getNaturalOrientation() {
        throw new IllegalStateException("getNaturalOrientation fails");
    }

    public static boolean checkNetworkConnect() {
        throw new IllegalStateException("checkNetworkConnect fails");
    }

    public static boolean isExternalMediaMounted() {
        throw new IllegalStateException("isExternalMediaMounted fails");
    }

    public static void enableIndicator() {
        throw new IllegalStateException("enableIndicator fails");
    }

    public static void disableIndicator() {
        throw new IllegalStateException("disableIndicator fails");
    }

    public static void showStatusBar() {
        throw new IllegalStateException("showStatusBar fails");
    }

    public static void hideStatusBar() {
        throw new IllegalStateException("hideStatusBar fails");
    }

    public static void showMessage(String a0) {
        throw new IllegalStateException("showMessage fails");
    }

    public static boolean regexCheck(String a0, String a1) {
        throw new IllegalStateException("regexCheck fails");
    }

    public static int mbStrLen(String a0) {
        throw new IllegalStateException("mbStrLen fails");
    }

    public static String mbSubStr(String a0, int a1, int a2) {
        throw new IllegalStateException("mbSubStr fails");
    }

    public static boolean imageResize(String a0, String a1, int a2, int a3) {
        throw new IllegalStateException("imageResize fails");
    }

    public static int getSoundTime(String a0) {
        throw new IllegalStateException("getSoundTime fails");
    }

    public static int shortVibrate() {
        throw new IllegalStateException("shortVibrate fails");
    }

    public static void trackView(String a0) {
        throw new IllegalStateException("trackView fails");
    }

    public static void trackEvent(String a0, String a1, String a2, int a3) {
        throw new IllegalStateException("trackEvent fails");
    }

    public static boolean isFileExists(String a0) {
        throw new IllegalStateException("isFileExists fails");
    }

    public static boolean deleteDirectoryOrFile(String a0) {
        throw new IllegalStateException("deleteDirectoryOrFile fails");
    }

    public static int callMediaScan(String a0, String a1) {
        throw new IllegalStateException("callMediaScan fails");
    }

    public static String getExternalFilesDir() {
        throw new IllegalStateException("getExternalFilesDir fails");
    }

    public static String getFilesDir() {
        throw new IllegalStateException("getFilesDir fails");
    }

    public static int showDialogWithTitle(String a0, String a1, String a2, String a3, String a4) {
        throw new IllegalStateException("showDialogWithTitle fails");
    }

    public static String downloadURLGet(String a0, String a1) {
        throw new IllegalStateException("downloadURLGet fails");
    }

    public static String downloadURLPost(String a0, String a1, String a2) {
        throw new IllegalStateException("downloadURLPost fails");
    }

    public static String downloadURLWithFile(String a0, String a1, String a2, String a3) {
        throw new IllegalStateException("downloadURLWithFile fails");
    }
}
