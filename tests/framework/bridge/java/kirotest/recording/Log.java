package kirotest.recording;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/** The calls the recording bridge received, and how it answers. */
public final class Log {
    /** String methods answer null while set. */
    public static boolean answerNull;
    private static final List<String> calls = new ArrayList<>();
    private static final List<WeakReference<Object>> watched = new ArrayList<>();

    private Log() {}

    public static synchronized void add(String call) { calls.add(call); }

    public static synchronized String last() { return calls.isEmpty() ? "" : calls.get(calls.size() - 1); }

    public static synchronized int count() { return calls.size(); }

    /** Keeps a weak eye on a string the native side passed or is given back; returns it. */
    public static synchronized <T> T watch(T object) {
        if (object != null) watched.add(new WeakReference<>(object));
        return object;
    }

    /**
     * How many watched objects are still reachable after a full collection (a local
     * reference the native side forgot to release keeps its object); forgets them all.
     */
    public static synchronized int watchedAlive() {
        System.gc();
        int alive = 0;
        for (WeakReference<Object> r : watched) {
            if (r.get() != null) alive++;
        }
        watched.clear();
        return alive;
    }
}
