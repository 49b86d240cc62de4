package app.kiro.stage;

import app.kiro.lib.devicebridge.BridgeTransfer;
import app.kiro.lib.devicebridge.UserPrompts;
import app.kiro.lib.devicebridge.http.DownloadBridge;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * The desktop host: loads the library, owns the GL thread (the thread that runs
 * {@link #main}), creates the surface, calls the renderer entry, runs one engine frame
 * per loop, forwards input and background/foreground, and runs the work other Java
 * threads queue. "play" opens a window; "run --headless" runs on an offscreen surface
 * with a fixed 1/60 s step, an input script and a trace.
 */
public final class Host {
    private static final double STEP = 1.0 / 60.0;
    /**
     * How long "wait-network" waits in real time before it fails the run: only a hang
     * (a server that never answers) gets there, never a slow machine.
     */
    private static final long NETWORK_WAIT_NANOS = 180L * 1_000_000_000L;
    /**
     * How long a window may take to open before the host gives up on the display: a display
     * that is set but does not answer (a server gone, an address nothing serves) would
     * otherwise hold the start for good.
     */
    private static final long DISPLAY_WAIT_SECONDS = 5;
    private static final ConcurrentLinkedQueue<Runnable> queue = new ConcurrentLinkedQueue<>();

    private final Options options;
    private boolean background;
    private long frame;
    /** The host whose run is stepping its script, for the commands handed back to it. */
    private static Host running;
    /** What a script command threw; the run ends with it after the frame's commands. */
    private RuntimeException commandFailure;

    private Host(Options options) { this.options = options; }

    /** Runs the work on the GL thread at the start of the next frame. Any thread. */
    public static void queueEvent(Runnable work) { queue.add(work); }

    /**
     * Runs the queued work now; the host's loop calls it every frame, and a process that
     * embeds the library without the loop (a test) calls it on its GL thread.
     * Returns the number of jobs run.
     */
    public static int runQueuedEvents() {
        int count = 0;
        Runnable work;
        while ((work = queue.poll()) != null) {
            work.run();
            count++;
        }
        return count;
    }

    public static void main(String[] args) {
        Options options;
        try {
            options = Options.parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("kiro: " + e.getMessage());
            System.err.println(Options.USAGE);
            System.exit(2);
            return;
        }
        // The script is read by the library (the runner's shared code, as in the browser):
        // a malformed one stops the run before anything runs.
        NativeLibrary.load();
        String scriptProblem = nativeLoadScript(options.script == null ? "" : options.script,
                options.seconds, options.headless);
        if (scriptProblem == null || !scriptProblem.isEmpty()) {
            System.err.println("kiro: " + (scriptProblem == null ? "cannot read script " + options.script : scriptProblem));
            System.exit(2);
            return;
        }
        int status;
        try {
            status = new Host(options).run();
        } catch (IOException | RuntimeException e) {
            System.err.println("kiro: " + e.getMessage());
            status = 1;
        }
        System.exit(status);
    }

    private int run() throws IOException {
        if (options.trace != null) Trace.open(options.trace);
        // The library finds these classes by the package root setting: a different root
        // would silently cut it off from every device service.
        String ownRoot = Host.class.getPackageName().replaceFirst("\\.stage$", "");
        if (!Settings.javaPackageRoot().equals(ownRoot)) {
            System.err.println("kiro: warning: KIRO_JAVA_PACKAGE is " + Settings.javaPackageRoot()
                    + " but the Java layer is " + ownRoot);
        }
        File data = Settings.dataDirectory();
        boolean keepsFiles = checkDataFolder(data);
        NativeLibrary.load();
        String problem = loadApp();
        if (problem != null) {
            System.err.println("kiro: " + problem);
            return 1;
        }
        // The window starts as the last one ended, muted or not, before the app's first sound.
        boolean muted = !options.headless && DesktopSettings.loadMuted(data);
        Surface.setMuted(muted);
        nativeStartTrace();
        nativePrepareFirstFrame();
        if (options.headless) Surface.create(options.width, options.height, true, "Kiro", "");
        else openWindow();
        Trace.lifecycle("surface");
        Renderer.nativeInit(Surface.getWidth(), Surface.getHeight());
        if (!nativeAppStarted()) {
            // Else the window would stay empty without a word.
            System.err.println("kiro: the app did not start: it made no application, or its launch failed");
            Surface.destroy();
            return 1;
        }
        boolean timing = options.frameTimes != null;
        if (timing && !nativeOpenFrameTimes(options.frameTimes)) {
            throw new IOException("cannot write frame times to " + options.frameTimes);
        }

        long lastFrame = nativeScriptLastFrame();
        for (String late : nativeScriptLateLines()) System.err.println("kiro: warning: " + late);
        long start = System.nanoTime();
        long previous = start;
        long due = start;
        boolean quit = false;
        int status = 0;
        running = this;
        for (frame = 0; frame < lastFrame && !quit; frame++) {
            if (timing) nativeFrameBegin();
            long millis = options.headless ? simulatedMillis() : (System.nanoTime() - start) / 1_000_000;
            Trace.setMillis(millis);
            runQueuedEvents();
            quit = pollWindow();
            if (!options.headless && Surface.isMuted() != muted) {
                muted = !muted;
                if (keepsFiles) DesktopSettings.saveMuted(data, muted);
            }
            // The frame's script commands (host/runner/ScriptedRun): touches go to the app,
            // the others come back here (applyScriptCommand); a wait-network holds the frame.
            while (nativeScriptBeginFrame() == 1) {
                if (!waitForNetwork()) {
                    System.err.println("kiro: script line " + nativeScriptLine() + ": wait-network: transfers still in flight after "
                            + NETWORK_WAIT_NANOS / 1_000_000_000L + " s of real time (a server that never answers?)");
                    status = 1;
                    quit = true;
                }
            }
            if (commandFailure != null) throw commandFailure;

            double dt = STEP;
            if (!options.headless) {
                long now = System.nanoTime();
                dt = Math.min((now - previous) / 1e9, 0.25);
                previous = now;
            }
            Renderer.nativeRender((float) dt);
            if (timing) nativeFrameEnd(frame, millis);

            // Shots and dumps show the frame just drawn.
            for (String failure : nativeScriptEndFrame()) {
                System.err.println("kiro: " + failure);
                status = 1;
            }
            Surface.swap();
            if (Renderer.nativeHasEnded()) quit = true;
            if (!options.headless) due = pace(due);
        }
        running = null;
        Trace.setMillis(options.headless ? simulatedMillis() : (System.nanoTime() - start) / 1_000_000);
        Trace.emit("exit", "");
        Trace.close();
        if (timing && !nativeCloseFrameTimes()) {
            System.err.println("kiro: cannot write frame times to " + options.frameTimes);
            status = 1;
        }
        Surface.destroy();
        return status;
    }

    /**
     * Loads the app library that --app or --library names, if any; null when that went
     * well, else the one line that says what is wrong. "--app NAME" is NAME.so in the apps
     * folder (kiro.apps / KIRO_APPS, which the kiro-host launcher sets), so any app placed
     * there runs by its name.
     */
    private String loadApp() {
        String path = options.library;
        if (options.app != null) {
            String apps = Settings.get("kiro.apps", "KIRO_APPS", null);
            if (apps == null) return "--app " + options.app + ": no apps folder is set (kiro.apps / KIRO_APPS)";
            java.io.File file = new java.io.File(apps, options.app + ".so");
            if (!file.isFile()) return "no app named " + options.app + ": " + file + " does not exist";
            path = file.getPath();
        }
        if (path == null) return null;
        java.io.File file = new java.io.File(path);
        if (!file.isFile()) return "the app library " + path + " does not exist";
        String problem = nativeLoadApp(file.getAbsolutePath());
        if (problem == null) return "cannot load the app library " + path;
        return problem.isEmpty() ? null : problem;
    }

    /**
     * Makes the data folder if need be and checks that a file can be written in it. When it
     * cannot (a home folder that is read-only or not there), says so in one line, naming
     * the folder, and the app runs all the same: it keeps nothing it saves.
     */
    private static boolean checkDataFolder(File folder) {
        try {
            Files.createDirectories(folder.toPath());
            // Named by the moment, not by Files.createTempFile (whose random name starts the
            // security providers, some 20 ms before the first frame); createNewFile never
            // takes a file another process made, and a clash takes the next moment.
            for (int attempt = 0; attempt < 3; attempt++) {
                File probe = new File(folder, ".kiro-write-check-" + System.nanoTime() + ".tmp");
                if (probe.createNewFile()) {
                    if (!probe.delete()) throw new IOException("cannot delete " + probe);
                    return true;
                }
            }
            throw new IOException("cannot make a new file in " + folder);
        } catch (IOException | RuntimeException e) {
            System.err.println("kiro: cannot write the data folder " + folder.getAbsolutePath()
                    + "; the game runs, but keeps nothing it saves (KIRO_DATA_DIR names another)");
            return false;
        }
    }

    /**
     * Opens the window on the display the environment names, or stops the host with one
     * line: a display that cannot be reached fails at once, one that does not answer after
     * {@link #DISPLAY_WAIT_SECONDS} seconds (the connection hangs) ends the process then.
     */
    private void openWindow() {
        String x11 = System.getenv("DISPLAY"), wayland = System.getenv("WAYLAND_DISPLAY");
        boolean hasX11 = x11 != null && !x11.isEmpty(), hasWayland = wayland != null && !wayland.isEmpty();
        String systems = hasX11 ? "x11" : hasWayland ? "wayland" : "x11,wayland";
        String display = hasX11 ? "the display " + x11 + " (DISPLAY)"
                : hasWayland ? "the display " + wayland + " (WAYLAND_DISPLAY)"
                : "a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        CountDownLatch opened = new CountDownLatch(1);
        Thread guard = new Thread(() -> {
            try {
                if (opened.await(DISPLAY_WAIT_SECONDS, TimeUnit.SECONDS)) return;
            } catch (InterruptedException e) {
                return;
            }
            System.err.println("kiro: cannot open a window: " + display + " does not answer ("
                    + DISPLAY_WAIT_SECONDS + " s)");
            System.err.flush();
            // The GL thread is stuck inside the window system's connect: no orderly exit.
            Runtime.getRuntime().halt(1);
        }, "kiro-display-guard");
        guard.setDaemon(true);
        guard.start();
        try {
            Surface.create(options.width, options.height, false, "Kiro", systems);
        } catch (IllegalStateException e) {
            throw new IllegalStateException("cannot open a window on " + display + ": " + Surface.error());
        } finally {
            opened.countDown();
        }
    }

    /**
     * Holds the runner's clock until no transfer is in flight: the Java layer's downloads
     * (DownloadBridge) and HTTP transfers (BridgeTransfer), and every native service on the
     * engine's list of background work (HTTP clients, XML and zip loaders, decodes); each
     * answer is handed to the app on this (the GL) thread as it arrives, and what its
     * call-backs start is waited for too (a loader's listener runs on the next frame, after
     * the wait). False when the real-time guard ran out.
     */
    private static boolean waitForNetwork() {
        long giveUp = System.nanoTime() + NETWORK_WAIT_NANOS;
        for (;;) {
            // A download counts until its answer has run here, so nothing slips between.
            runQueuedEvents();
            int nativeJobs = nativeDeliverNetworkResults();
            int java = DownloadBridge.inFlight() + BridgeTransfer.inFlight();
            if (nativeJobs == 0 && java == 0 && queue.isEmpty()) return true;
            if (System.nanoTime() - giveUp > 0) return false;
            try {
                Thread.sleep(2);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return false;
            }
        }
    }

    /** The runner's clock: 1/60 s a frame, whether or not the app is in the background. */
    private long simulatedMillis() { return (frame * 1000 + 30) / 60; }

    /**
     * A script command other than touches, waits, shots and dumps, as the runner's shared
     * code hands it back (host/runner/RunnerNatives.cpp) on the GL thread: texts are the form's
     * text, the date's year, month and day, the view's kind or the picked path.
     */
    static void applyScriptCommand(String name, int id, boolean ok, String text0, String text1, String text2) {
        Host host = running;
        if (host == null) return;
        try {
            host.apply(name, id, ok, text0, text1, text2);
        } catch (RuntimeException e) {
            // Ends the run as it would have ended here; the native caller is not unwound.
            if (host.commandFailure == null) host.commandFailure = e;
        }
    }

    private void apply(String name, int id, boolean ok, String text0, String text1, String text2) {
        switch (name) {
            case "background":
                enterBackground();
                break;
            case "foreground":
                enterForeground();
                break;
            case "back":
                nativeBack();
                break;
            case "surface-lost":
                Surface.recreateContext();
                Trace.lifecycle("surface");
                Renderer.nativeInit(Surface.getWidth(), Surface.getHeight());
                break;
            case "dialog-button":
                UserPrompts.answerDialog(id);
                break;
            case "form-text":
                UserPrompts.answerText(ok, id, text0);
                break;
            case "form-date":
                UserPrompts.answerDate(ok, id, text0, text1, text2);
                break;
            case "view-closed":
                UserPrompts.viewClosed(text0);
                break;
            case "media-picked":
                // A relative path is the runner's folder's, as for shots and dumps.
                UserPrompts.mediaPicked(text0.isEmpty() ? "" : new java.io.File(text0).getAbsolutePath());
                break;
            case "app-exit":
                app.kiro.xobsupport.AppBridge.appexit();
                break;
            case "host-return":
                kirohost.main.returnCpp(id);
                break;
            default:
                break;
        }
    }

    private void enterBackground() {
        if (background) return;
        background = true;
        Trace.lifecycle("background");
        nativeOnPause();
    }

    private void enterForeground() {
        if (!background) return;
        background = false;
        Trace.lifecycle("foreground");
        nativeOnResume();
    }

    /** Forwards window events; true when the window was closed. */
    private boolean pollWindow() {
        float[] events = Surface.pollEvents();
        boolean quit = false;
        for (int i = 0; i + Surface.EVENT_SIZE <= events.length; i += Surface.EVENT_SIZE) {
            int kind = (int) events[i];
            int[] ids = {(int) events[i + 1]};
            float[] xs = {events[i + 2]};
            float[] ys = {events[i + 3]};
            switch (kind) {
                case Surface.TOUCH_BEGAN: nativeTouchesBegin(ids, xs, ys); break;
                case Surface.TOUCH_MOVED: nativeTouchesMove(ids, xs, ys); break;
                case Surface.TOUCH_ENDED: nativeTouchesEnd(ids, xs, ys); break;
                case Surface.TOUCH_CANCELLED: nativeTouchesCancel(ids, xs, ys); break;
                case Surface.RESIZED:
                    Surface.updateSize();
                    Renderer.nativeResize(Surface.getWidth(), Surface.getHeight());
                    break;
                case Surface.BACKGROUND: enterBackground(); break;
                case Surface.FOREGROUND: enterForeground(); break;
                case Surface.QUIT: quit = true; break;
                case Surface.BACK: nativeBack(); break;
                default: break;
            }
        }
        return quit;
    }

    /** Keeps a window at about 60 frames a second when the swap does not wait; the next due time. */
    private static long pace(long due) {
        due += (long) (STEP * 1e9);
        long wait = due - System.nanoTime();
        if (wait <= 0) return System.nanoTime();  // behind (busy machine, dragged window): do not race
        try {
            Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        return due;
    }

    /**
     * Reads the script (path "" for none) and starts its run (seconds &lt; 0: until a second
     * past its last line headless, until closed in a window); "" when it is a script, else
     * the line that says why not (host/runner/RunnerNatives.cpp).
     */
    static native String nativeLoadScript(String path, double seconds, boolean headless);
    /** The frames the run lasts. */
    static native long nativeScriptLastFrame();
    /** One warning a script line that comes after the run ends. */
    static native String[] nativeScriptLateLines();
    /** The frame's commands: 0 ready to draw, 1 waiting for the network (wait, then call again). */
    static native int nativeScriptBeginFrame();
    /** The frame is drawn: its shots and dumps; the ones that could not be written. */
    static native String[] nativeScriptEndFrame();
    /** The line of the command run last. */
    static native int nativeScriptLine();

    static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** The app goes to the background / comes back. */
    static native void nativeOnPause();
    static native void nativeOnResume();
    /** The system back (Escape in the window, "back" in a script). */
    static native void nativeBack();
    /** Design points (origin bottom left) → frame pixels (origin top left). */
    static native float[] nativeDesignToFrame(float x, float y);
    static native boolean nativeSaveScreenshot(String path);
    static native boolean nativeDumpScene(String path);
    /**
     * Hands the finished answers of every native service with background work to the app
     * now (BackgroundWork::deliverFinished); returns the native work still pending:
     * requests awaiting delivery, and jobs queued or running on the workers (a loader's
     * listener runs on the next frame).
     */
    static native int nativeDeliverNetworkResults();
    /** Makes the library report scenes and sounds to {@link Trace}. */
    static native void nativeStartTrace();
    /** Starts decoding what the app's first frame shows while the surface is being created. */
    static native void nativePrepareFirstFrame();

    /** Opens the per-frame timings file (--frame-times); false when it cannot be written. */
    static native boolean nativeOpenFrameTimes(String path);
    /** A frame starts (timings on only). */
    static native void nativeFrameBegin();
    /** The engine's frame has ended: waits for the GL queue and writes the frame's line. */
    static native void nativeFrameEnd(long frame, long millis);
    /** Closes the timings file; false when a write failed. */
    static native boolean nativeCloseFrameTimes();
    /**
     * Loads an app library (full path) whose application the renderer entry then creates;
     * "" when it can, else the one line that says why not.
     */
    static native String nativeLoadApp(String path);
    /** Whether the first renderer entry created the app's application and launched it. */
    static native boolean nativeAppStarted();
}
