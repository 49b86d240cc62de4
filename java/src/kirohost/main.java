package kirohost;

/** The hosting app's entry class; the library answers its calls through returnCpp. */
public final class main {
    private main() {}

    /** Hands a value from the host app back to the native side (on the calling thread). */
    public static native void returnCpp(int value);
}
