package kirotest.answering.lib.devicebridge;

/** Test double of the app's DeviceBridge whose HTTP transfers all give one set answer. */
public final class DeviceBridge {
    private static volatile String answer;

    private DeviceBridge() {}

    /** What every transfer answers from now on (null included). */
    public static void answerWith(String text) { answer = text; }

    public static String downloadURLGet(String url, String bodyFile) { return answer; }

    public static String downloadURLPost(String url, String paramText, String bodyFile) { return answer; }

    public static String downloadURLWithFile(String url, String paramText, String fileText, String bodyFile) {
        return answer;
    }
}
