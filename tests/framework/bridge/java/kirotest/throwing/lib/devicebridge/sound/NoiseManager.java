package kirotest.throwing.lib.devicebridge.sound;

/** Test double of the app's NoiseManager: every method throws: the native side must give its fallbacks. */
public final class NoiseManager {
    private NoiseManager() {}

    public static void recordStart() {
        throw new IllegalStateException("recordStart fails");
    }

    public static void recordStop() {
        throw new IllegalStateException("recordStop fails");
    }

    public static void recordEnd() {
        throw new IllegalStateException("recordEnd fails");
    }

    public static void setRecordFileName(String a0) {
        throw new IllegalStateException("setRecordFileName fails");
    }

    public static void setRecordSoundRate(float a0) {
        throw new IllegalStateException("setRecordSoundRate fails");
    }

    public static float getRecordLevel() {
        throw new IllegalStateException("getRecordLevel fails");
    }

    public static boolean isTalking() {
        throw new IllegalStateException("isTalking fails");
    }

    public static boolean isStart() {
        throw new IllegalStateException("isStart fails");
    }

    public static boolean isRecord() {
        throw new IllegalStateException("isRecord fails");
    }
}
