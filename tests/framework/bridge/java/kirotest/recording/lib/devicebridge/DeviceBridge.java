package kirotest.recording.lib.devicebridge;

import kirotest.recording.Log;

/** Test double of the app's DeviceBridge: records every call and answers with values no fallback has. */
public final class DeviceBridge {
    private DeviceBridge() {}

    public static void openURL(String a0) {
        Log.add("openURL(" + a0 + ")");
    }

    public static boolean openURI(String a0, String a1, String a2) {
        Log.add("openURI(" + Log.watch(a0) + "," + Log.watch(a1) + "," + Log.watch(a2) + ")");
        return true;
    }

    public static boolean canOpenURI(String a0, String a1) {
        Log.add("canOpenURI(" + a0 + "," + a1 + ")");
        return true;
    }

    public static String getVersionName() {
        Log.add("getVersionName()");
        return Log.answerNull ? null : "answer-getVersionName";
    }

    public static String getUUID() {
        Log.add("getUUID()");
        return Log.answerNull ? null : "answer-getUUID";
    }

    public static String getOSVer() {
        Log.add("getOSVer()");
        return Log.answerNull ? null : "answer-getOSVer";
    }

    public static String getDeviceName() {
        Log.add("getDeviceName()");
        return Log.answerNull ? null : "answer-getDeviceName";
    }

    public static String getPlatform() {
        Log.add("getPlatform()");
        return Log.answerNull ? null : "answer-getPlatform";
    }

    public static int getNaturalOrientation() {
        Log.add("getNaturalOrientation()");
        return 7;
    }

    public static boolean checkNetworkConnect() {
        Log.add("checkNetworkConnect()");
        return true;
    }

    public static boolean isExternalMediaMounted() {
        Log.add("isExternalMediaMounted()");
        return true;
    }

    public static void enableIndicator() {
        Log.add("enableIndicator()");
    }

    public static void disableIndicator() {
        Log.add("disableIndicator()");
    }

    public static void showStatusBar() {
        Log.add("showStatusBar()");
    }

    public static void hideStatusBar() {
        Log.add("hideStatusBar()");
    }

    public static void showMessage(String a0) {
        Log.add("showMessage(" + a0 + ")");
    }

    public static boolean regexCheck(String a0, String a1) {
        Log.add("regexCheck(" + a0 + "," + a1 + ")");
        return true;
    }

    public static int mbStrLen(String a0) {
        Log.add("mbStrLen(" + a0 + ")");
        return 7;
    }

    public static String mbSubStr(String a0, int a1, int a2) {
        Log.add("mbSubStr(" + Log.watch(a0) + "," + a1 + "," + a2 + ")");
        // A fresh string (not the interned constant), so a full collection can take it.
        return Log.answerNull ? null : Log.watch(new String("answer-mbSubStr"));
    }

    public static boolean imageResize(String a0, String a1, int a2, int a3) {
        Log.add("imageResize(" + a0 + "," + a1 + "," + a2 + "," + a3 + ")");
        return true;
    }

    public static int getSoundTime(String a0) {
        Log.add("getSoundTime(" + a0 + ")");
        return 7;
    }

    public static int shortVibrate() {
        Log.add("shortVibrate()");
        return 7;
    }

    public static void trackView(String a0) {
        Log.add("trackView(" + a0 + ")");
    }

    public static void trackEvent(String a0, String a1, String a2, int a3) {
        Log.add("trackEvent(" + a0 + "," + a1 + "," + a2 + "," + a3 + ")");
    }

    public static boolean isFileExists(String a0) {
        Log.add("isFileExists(" + a0 + ")");
        return true;
    }

    public static boolean deleteDirectoryOrFile(String a0) {
        Log.add("deleteDirectoryOrFile(" + a0 + ")");
        return true;
    }

    public static int callMediaScan(String a0, String a1) {
        Log.add("callMediaScan(" + a0 + "," + a1 + ")");
        return 7;
    }

    public static String getExternalFilesDir() {
        Log.add("getExternalFilesDir()");
        return Log.answerNull ? null : "answer-getExternalFilesDir";
    }

    public static String getFilesDir() {
        Log.add("getFilesDir()");
        return Log.answerNull ? null : "answer-getFilesDir";
    }
}
