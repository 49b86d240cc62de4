package app.kiro.stage;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * The runner's trace: one JSON object a line, each with "t" (seconds since launch on the
 * runner's clock, three decimals) and "ev". Events come from the host (lifecycle, exit),
 * from the native library (scene, effect, music) and from the device bridge (url, and
 * the dialog, form and view requests that wait for the user).
 * Any thread may emit; the host sets the clock once per frame.
 */
public final class Trace {
    private static PrintStream out;
    private static long now;

    private Trace() {}

    /** Starts writing to the file, or to standard output for "-". */
    public static synchronized void open(String path) throws IOException {
        close();
        if ("-".equals(path)) {
            out = new PrintStream(new FileOutputStream(java.io.FileDescriptor.out), true, StandardCharsets.UTF_8);
        } else {
            OutputStream file = new FileOutputStream(path);
            out = new PrintStream(file, true, StandardCharsets.UTF_8);
        }
    }

    public static synchronized boolean isOpen() { return out != null; }

    /** The runner's clock in milliseconds since launch; the host sets it every frame. */
    public static synchronized void setMillis(long millis) { now = millis; }

    public static synchronized String time() {
        // By hand rather than String.format: the first format loads the formatter and the
        // locale data, which cost the first frame tens of milliseconds.
        long millis = now % 1000;
        return (now / 1000) + (millis < 10 ? ".00" : millis < 100 ? ".0" : ".") + millis;
    }

    /**
     * Writes one event; fields is "" or a list of JSON members without braces
     * ("\"path\":\"a.mp3\",\"id\":3"). Called by the native library for its events.
     */
    public static synchronized void emit(String ev, String fields) {
        if (out == null) return;
        StringBuilder line = new StringBuilder("{\"t\":").append(time()).append(",\"ev\":");
        quote(line, ev);
        if (fields != null && !fields.isEmpty()) line.append(',').append(fields);
        out.println(line.append('}'));
    }

    /** The URL the Java layer was asked to open. */
    public static void url(String url) {
        StringBuilder fields = new StringBuilder("\"url\":");
        quote(fields, url == null ? "" : url);
        emit("url", fields.toString());
    }

    /** A dialog asked for: its title, message and button labels (empty labels included). */
    public static void dialog(String title, String message, String... buttons) {
        StringBuilder fields = new StringBuilder("\"title\":");
        quote(fields, title == null ? "" : title);
        fields.append(",\"message\":");
        quote(fields, message == null ? "" : message);
        fields.append(",\"buttons\":");
        list(fields, buttons);
        emit("dialog", fields.toString());
    }

    /** An input form asked for: kind "text" or "date", the caller's id and its texts. */
    public static void form(String kind, int id, String... texts) {
        StringBuilder fields = new StringBuilder("\"kind\":");
        quote(fields, kind);
        fields.append(",\"id\":").append(id).append(",\"texts\":");
        list(fields, texts);
        emit("form", fields.toString());
    }

    /** A view asked for: kind browser, movie, mail or media, and its argument. */
    public static void view(String kind, String arg) {
        StringBuilder fields = new StringBuilder("\"kind\":");
        quote(fields, kind);
        fields.append(",\"arg\":");
        quote(fields, arg == null ? "" : arg);
        emit("view", fields.toString());
    }

    public static void lifecycle(String op) {
        StringBuilder fields = new StringBuilder("\"op\":");
        quote(fields, op);
        emit("lifecycle", fields.toString());
    }

    public static synchronized void close() {
        if (out != null && out != System.out) out.close();
        out = null;
    }

    /** Appends the texts as a JSON array of strings (null as ""). */
    private static void list(StringBuilder b, String[] texts) {
        b.append('[');
        for (int i = 0; texts != null && i < texts.length; i++) {
            if (i > 0) b.append(',');
            quote(b, texts[i] == null ? "" : texts[i]);
        }
        b.append(']');
    }

    /** Appends text as a JSON string. */
    public static void quote(StringBuilder b, String text) {
        b.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
                    else b.append(c);
            }
        }
        b.append('"');
    }
}
