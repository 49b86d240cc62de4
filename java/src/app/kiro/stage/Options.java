package app.kiro.stage;

/** The host's command line: "play [options]" or "run [--headless] [options]". */
final class Options {
    static final String USAGE = "usage: kiro play [--app NAME | --library PATH] [--frame WxH] [--seconds S] [--script FILE]\n"
            + "                [--trace FILE] [--frame-times FILE]\n"
            + "       kiro run --headless [--app NAME | --library PATH] [--frame WxH] [--seconds S] [--script FILE]\n"
            + "                [--trace FILE] [--frame-times FILE]\n"
            + "(./kiro --help says what each option does)";

    boolean headless;
    int width = 640;
    int height = 960;
    /** Simulated seconds to run; negative when not given. */
    double seconds = -1;
    String script;
    String trace;
    /** Where per-frame timings go (tab-separated, a line a frame); null for none. */
    String frameTimes;
    /**
     * The app library to run: NAME.so of the apps folder (--app NAME) or a path (--library);
     * null for none, which runs the library's own app, the game.
     */
    String app;
    String library;

    static Options parse(String[] args) {
        if (args.length == 0) throw new IllegalArgumentException("no command");
        Options o = new Options();
        String mode = args[0];
        if (!mode.equals("play") && !mode.equals("run")) throw new IllegalArgumentException("unknown command " + mode);
        boolean frameGiven = false;
        for (int i = 1; i < args.length; i++) {
            String a = args[i];
            switch (a) {
                case "--headless":
                    if (mode.equals("play")) throw new IllegalArgumentException("play opens a window; use run --headless");
                    o.headless = true;
                    break;
                case "--frame": {
                    String v = value(args, ++i, a);
                    String[] wh = v.split("x");
                    try {
                        if (wh.length != 2) throw new NumberFormatException();
                        o.width = Integer.parseInt(wh[0]);
                        o.height = Integer.parseInt(wh[1]);
                    } catch (NumberFormatException e) {
                        throw new IllegalArgumentException("--frame wants WxH in pixels, not " + v);
                    }
                    if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
                        throw new IllegalArgumentException("--frame " + v + " is out of range (16..8192)");
                    }
                    frameGiven = true;
                    break;
                }
                case "--seconds": {
                    String v = value(args, ++i, a);
                    try {
                        o.seconds = Double.parseDouble(v);
                    } catch (NumberFormatException e) {
                        o.seconds = Double.NaN;
                    }
                    if (!(o.seconds >= 0 && o.seconds <= 1e6)) throw new IllegalArgumentException("bad --seconds " + v);
                    break;
                }
                case "--script":
                    o.script = value(args, ++i, a);
                    break;
                case "--trace":
                    o.trace = value(args, ++i, a);
                    break;
                case "--frame-times":
                    o.frameTimes = value(args, ++i, a);
                    break;
                case "--app": {
                    String v = value(args, ++i, a);
                    // A name, not a path: NAME.so is looked up in the apps folder.
                    if (!v.matches("[A-Za-z0-9_][A-Za-z0-9_.-]*")) {
                        throw new IllegalArgumentException("--app wants an app's name (NAME.so in the apps folder), not " + v);
                    }
                    o.app = v;
                    break;
                }
                case "--library":
                    o.library = value(args, ++i, a);
                    if (o.library.isEmpty()) throw new IllegalArgumentException("--library needs a path");
                    break;
                default:
                    throw new IllegalArgumentException("unknown option " + a);
            }
        }
        if (o.app != null && o.library != null) {
            throw new IllegalArgumentException("--app and --library both name the app; give one");
        }
        // A window of 640x960 does not fit most screens; half of it keeps the aspect.
        if (mode.equals("play") && !frameGiven) {
            o.width = 400;
            o.height = 600;
        }
        return o;
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) throw new IllegalArgumentException(option + " needs a value");
        return args[i];
    }
}
