package kirotest.recording;

import java.util.ArrayList;
import java.util.List;

/** The calls the recording bridge received, and how it answers. */
public final class Log {
    /** String methods answer null while set. */
    public static boolean answerNull;
    private static final List<String> calls = new ArrayList<>();

    private Log() {}

    public static synchronized void add(String call) { calls.add(call); }

    public static synchronized String last() { return calls.isEmpty() ? "" : calls.get(calls.size() - 1); }

    public static synchronized int count() { return calls.size(); }
}
