package app.kiro.stage;

/** The host's command line: "play [options]" or "run [--headless] [options]". */
final class Options {
    static final String USAGE = "usage: kiro play [--app NAME] [--frame WxH] [--trace FILE]\n"
            + "       kiro run --headless [--app NAME] [--frame WxH] [--seconds S] [--script FILE] [--trace FILE]\n"
            + "                [--frame-times FILE]";

    boolean headless;
    int width = 640;
    int height = 960;
    /** Simulated seconds to run; negative when not given. */
    double seconds = -1;
    String script;
    String trace;
    /** Where per-frame timings go (tab-separated, a line a frame); null for none. */
    String frameTimes;
    /** The app the library starts: "kiro" (the game) or "showcase"; null for the game. */
    String app;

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
                    if (!v.equals("kiro") && !v.equals("showcase")) {
                        throw new IllegalArgumentException("--app is kiro or showcase, not " + v);
                    }
                    o.app = v;
                    break;
                }
                default:
                    throw new IllegalArgumentException("unknown option " + a);
            }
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
