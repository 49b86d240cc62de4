package app.kiro.stage;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * A runner script: timed input, one command a line ("T tap X Y", "T down ID X Y",
 * "T move ID X Y", "T up ID X Y" in design points, "T background", "T foreground",
 * "T surface-lost", "T shot FILE.png", "T dump FILE.json"); "#" starts a comment.
 * A tap is finger 0 going down at T and up one frame later. The answers of the requests
 * that wait for the user: "T dialog-button N", "T form-text ID ok|cancel TEXT",
 * "T form-date ID ok|cancel Y M D", "T view-closed browser|movie|mail",
 * "T media-picked PATH" ("-" for nothing picked); and "T app-exit" (the Java layer's
 * exit request), "T host-return N" (the hosting app's reply); "T wait-network" holds the
 * runner's clock at T until the network transfers in flight have finished and their
 * answers have reached the app.
 */
public final class Script {
    /** One command; frame is the first runner frame at or after its time. */
    public static final class Command {
        public final long frame;
        public final String name;
        public final int id;
        public final float x, y;
        public final String file;
        public final int line;
        /** Answers: whether the form was confirmed, and its texts (form-text: one, form-date: three). */
        public final boolean ok;
        public final String[] texts;

        Command(long frame, String name, int id, float x, float y, String file, int line) {
            this(frame, name, id, x, y, file, line, false, new String[0]);
        }

        Command(long frame, String name, int id, float x, float y, String file, int line, boolean ok, String[] texts) {
            this.frame = frame;
            this.name = name;
            this.id = id;
            this.x = x;
            this.y = y;
            this.file = file;
            this.line = line;
            this.ok = ok;
            this.texts = texts;
        }

        /** An answer that carries a number (button, form id, host value) and maybe texts. */
        static Command answer(long frame, String name, int value, int line, boolean ok, String... texts) {
            return new Command(frame, name, value, 0, 0, null, line, ok, texts);
        }
    }

    /** A line that is not a command; the message names the file and line. */
    public static final class ScriptException extends Exception {
        private static final long serialVersionUID = 1L;

        ScriptException(String message) { super(message); }
    }

    private final List<Command> commands = new ArrayList<>();

    public List<Command> commands() { return commands; }

    /** The frame of the last command, or -1 for an empty script. */
    public long lastFrame() {
        long last = -1;
        for (Command c : commands) last = Math.max(last, c.frame);
        return last;
    }

    /** Scripts are short texts; anything longer is not one (a device, a wrong file). */
    public static final int MAX_BYTES = 1 << 20;

    /**
     * Reads a UTF-8 script of at most {@link #MAX_BYTES} bytes; a byte-order mark at the
     * start is allowed. Bytes that are not UTF-8 are an error naming their line.
     */
    public static Script load(Path path) throws IOException, ScriptException {
        byte[] bytes;
        try (InputStream in = Files.newInputStream(path)) {
            bytes = in.readNBytes(MAX_BYTES + 1);
        }
        if (bytes.length > MAX_BYTES) {
            throw new ScriptException(path + ": longer than " + (MAX_BYTES >> 20) + " MiB, not a script");
        }
        List<String> lines = new ArrayList<>();
        int start = 0;
        for (int i = 0; i <= bytes.length; i++) {
            if (i < bytes.length && bytes[i] != '\n') continue;
            int end = i > start && bytes[i - 1] == '\r' ? i - 1 : i;
            if (i == bytes.length && start == bytes.length) break;  // after the last line end
            try {
                lines.add(StandardCharsets.UTF_8.newDecoder()
                        .onMalformedInput(CodingErrorAction.REPORT)
                        .onUnmappableCharacter(CodingErrorAction.REPORT)
                        .decode(ByteBuffer.wrap(bytes, start, end - start))
                        .toString());
            } catch (CharacterCodingException e) {
                throw new ScriptException(path + ":" + (lines.size() + 1) + ": not UTF-8 text");
            }
            start = i + 1;
        }
        if (!lines.isEmpty() && lines.get(0).startsWith("\uFEFF")) lines.set(0, lines.get(0).substring(1));
        return parse(lines, path.toString());
    }

    public static Script parse(List<String> lines, String name) throws ScriptException {
        Script script = new Script();
        for (int i = 0; i < lines.size(); i++) {
            String text = lines.get(i);
            int hash = text.indexOf('#');
            if (hash >= 0) text = text.substring(0, hash);
            text = text.trim();
            if (text.isEmpty()) continue;
            try {
                script.commands.add(parseLine(text.split("\\s+"), text, i + 1));
            } catch (IllegalArgumentException e) {
                throw new ScriptException(name + ":" + (i + 1) + ": " + e.getMessage() + ": " + lines.get(i).trim());
            }
        }
        // Commands of one frame keep their file order.
        script.commands.sort((a, b) -> Long.compare(a.frame, b.frame));
        return script;
    }

    private static Command parseLine(String[] w, String text, int line) {
        if (w.length < 2) throw new IllegalArgumentException("expected a time and a command");
        double t = number(w[0], "time");
        if (t < 0 || t > 1e7) throw new IllegalArgumentException("time out of range");
        // The frame in which the runner's clock (1/60 s a frame) reaches t.
        long frame = (long) Math.ceil(t * 60.0 - 1e-6);
        String name = w[1].toLowerCase(Locale.ROOT);
        switch (name) {
            case "tap":
                arity(w, 4);
                return new Command(frame, name, 0, coordinate(w[2]), coordinate(w[3]), null, line);
            case "down":
            case "move":
            case "up":
                arity(w, 5);
                return new Command(frame, name, touchId(w[2]), coordinate(w[3]), coordinate(w[4]), null, line);
            case "background":
            case "foreground":
            case "back":
            case "surface-lost":
            case "wait-network":
                arity(w, 2);
                return new Command(frame, name, 0, 0, 0, null, line);
            case "shot":
            case "dump":
                arity(w, 3);
                return new Command(frame, name, 0, 0, 0, w[2], line);
            case "dialog-button":
                arity(w, 3);
                return Command.answer(frame, name, integer(w[2], "button"), line, true);
            case "form-text":
                if (w.length < 4) throw new IllegalArgumentException("form-text takes an id, ok or cancel, and a text");
                // The text is the rest of the line as written (it may be empty or hold spaces).
                return Command.answer(frame, name, integer(w[2], "form id"), line, confirmed(w[3]), rest(text, 4));
            case "form-date":
                arity(w, 7);
                return Command.answer(frame, name, integer(w[2], "form id"), line, confirmed(w[3]), w[4], w[5], w[6]);
            case "view-closed":
                arity(w, 3);
                String kind = w[2].toLowerCase(Locale.ROOT);
                if (!kind.equals("browser") && !kind.equals("movie") && !kind.equals("mail")) {
                    throw new IllegalArgumentException("bad view \"" + w[2] + "\" (browser, movie or mail)");
                }
                return Command.answer(frame, name, 0, line, true, kind);
            case "media-picked":
                if (w.length < 3) throw new IllegalArgumentException("media-picked takes a path or -");
                String path = rest(text, 2);
                return Command.answer(frame, name, 0, line, true, path.equals("-") ? "" : path);
            case "app-exit":
                arity(w, 2);
                return Command.answer(frame, name, 0, line, true);
            case "host-return":
                arity(w, 3);
                return Command.answer(frame, name, integer(w[2], "value"), line, true);
            default:
                throw new IllegalArgumentException("unknown command \"" + w[1] + "\"");
        }
    }

    /** The line after its first n words, as written. */
    private static String rest(String text, int n) {
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("^(?:\\S+\\s+){" + n + "}").matcher(text + " ");
        if (!m.find()) return "";
        return (text + " ").substring(m.end()).trim();
    }

    private static boolean confirmed(String s) {
        String word = s.toLowerCase(Locale.ROOT);
        if (word.equals("ok")) return true;
        if (word.equals("cancel")) return false;
        throw new IllegalArgumentException("expected ok or cancel, not \"" + s + "\"");
    }

    private static int integer(String s, String what) {
        try {
            return Integer.parseInt(s);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("bad " + what + " \"" + s + "\"");
        }
    }

    private static void arity(String[] w, int n) {
        if (w.length != n) {
            throw new IllegalArgumentException(w[1] + " takes " + (n - 2) + " argument" + (n == 3 ? "" : "s"));
        }
    }

    private static double number(String s, String what) {
        try {
            double v = Double.parseDouble(s);
            if (Double.isNaN(v) || Double.isInfinite(v)) throw new NumberFormatException();
            // Hex floats and suffixes such as "1f" are not numbers of a script.
            if (!s.matches("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?")) throw new NumberFormatException();
            return v;
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("bad " + what + " \"" + s + "\"");
        }
    }

    private static float coordinate(String s) {
        double v = number(s, "coordinate");
        if (Math.abs(v) > 1e6) throw new IllegalArgumentException("coordinate out of range \"" + s + "\"");
        return (float) v;
    }

    private static int touchId(String s) {
        try {
            int id = Integer.parseInt(s);
            if (id < 0) throw new NumberFormatException();
            return id;
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("bad touch id \"" + s + "\"");
        }
    }
}
