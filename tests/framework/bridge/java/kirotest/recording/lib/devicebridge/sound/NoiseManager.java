package kirotest.recording.lib.devicebridge.sound;

import kirotest.recording.Log;

/** Test double of the app's NoiseManager: records every call and answers with values no fallback has. */
public final class NoiseManager {
    private NoiseManager() {}

    public static void recordStart() {
        Log.add("recordStart()");
    }

    public static void recordStop() {
        Log.add("recordStop()");
    }

    public static void recordEnd() {
        Log.add("recordEnd()");
    }

    public static void setRecordFileName(String a0) {
        Log.add("setRecordFileName(" + a0 + ")");
    }

    public static void setRecordSoundRate(float a0) {
        Log.add("setRecordSoundRate(" + a0 + ")");
    }

    public static float getRecordLevel() {
        Log.add("getRecordLevel()");
        return 0.5f;
    }

    public static boolean isTalking() {
        Log.add("isTalking()");
        return true;
    }

    public static boolean isStart() {
        Log.add("isStart()");
        return true;
    }

    public static boolean isRecord() {
        Log.add("isRecord()");
        return true;
    }
}
