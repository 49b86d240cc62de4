package app.kiro.lib.devicebridge.http;

import app.kiro.stage.Settings;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.http.HttpClient;
import java.net.http.HttpResponse;
import java.time.Duration;
import java.util.OptionalLong;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.LongConsumer;

/**
 * The one HTTP client of the Java layer, and the bounds every answer it downloads keeps to,
 * so that a server can fill neither the disk nor the time of a transfer:
 * <ul>
 * <li>an answer has at most {@link #maxAnswerBytes()} bytes; a body that goes on fails when
 * it passes the bound, and an announced Content-Length above it fails before the body is
 * read;</li>
 * <li>in every window of the transfer's time limit at least {@link #minimumRate()} bytes a
 * second arrive (and at least one byte): a stalled or trickling body fails, while a large
 * answer that keeps coming completes however long it takes.</li>
 * </ul>
 * Any thread.
 */
public final class BoundedTransfer {
    /** The native HTTP clients keep at most this much of one answer, too. */
    static final long DEFAULT_MAX_ANSWER_BYTES = 64L << 20;
    static final long DEFAULT_MINIMUM_RATE = 1024;

    /** A transfer ended because its answer broke a bound. */
    public static final class Refused extends IOException {
        private static final long serialVersionUID = 1L;
        private final boolean tooLarge;

        Refused(String why, boolean tooLarge) {
            super(why);
            this.tooLarge = tooLarge;
        }

        /** Whether the answer was too large (else it came too slowly). */
        public boolean isTooLarge() { return tooLarge; }
    }

    // The client does its own work (connections, parsing) on these few threads whatever
    // the number of transfers; the transfers' callers block on their own threads.
    private static final ThreadPoolExecutor clientThreads = pool("kiro-http", 2);
    private static final HttpClient CLIENT = HttpClient.newBuilder()
            .executor(clientThreads)
            // Redirects are followed, except from https to http.
            .followRedirects(HttpClient.Redirect.NORMAL)
            .build();

    /** Ends the transfers that have become too slow, by closing their body stream. */
    private static final ScheduledThreadPoolExecutor watches = watchThread();

    private BoundedTransfer() {}

    /** The shared client: one selector thread and a small pool for all transfers. */
    public static HttpClient client() { return CLIENT; }

    /**
     * The most bytes one answer may have (kiro.maxAnswerBytes / KIRO_MAX_ANSWER_BYTES;
     * default 64 MiB, as the native clients).
     */
    public static long maxAnswerBytes() {
        return positiveSetting("kiro.maxAnswerBytes", "KIRO_MAX_ANSWER_BYTES", DEFAULT_MAX_ANSWER_BYTES);
    }

    /**
     * The least bytes a second a body must keep up over each window of the time limit
     * (kiro.minTransferRate / KIRO_MIN_TRANSFER_RATE; default 1024).
     */
    public static long minimumRate() {
        return positiveSetting("kiro.minTransferRate", "KIRO_MIN_TRANSFER_RATE", DEFAULT_MINIMUM_RATE);
    }

    private static long positiveSetting(String property, String environment, long fallback) {
        String text = Settings.get(property, environment, null);
        if (text == null || !text.trim().matches("[0-9]{1,18}")) return fallback;
        long value = Long.parseLong(text.trim());
        return value > 0 ? value : fallback;
    }

    /**
     * The bounds of one transfer, with the settings as they are when it starts: the size
     * bound, and the time limit (a window) with the bytes each window must bring.
     */
    public static final class Limits {
        final long maxBytes;
        final Duration window;
        final long neededPerWindow;

        private Limits(Duration window) {
            this.maxBytes = maxAnswerBytes();
            this.window = window;
            double seconds = window.toNanos() / 1e9;
            this.neededPerWindow = Math.max(1, (long) Math.ceil(minimumRate() * seconds));
        }

        /** The limits of a transfer with this time limit, from the settings now. */
        public static Limits of(Duration window) { return new Limits(window); }

        /** The time limit. */
        public Duration window() { return window; }
    }

    /**
     * The answer's announced length, or -1 when it announced none.
     * @throws Refused when it announces more than the bound
     */
    public static long announcedLength(HttpResponse<?> response, Limits limits) throws Refused {
        OptionalLong announced = response.headers().firstValueAsLong("Content-Length");
        if (announced.isEmpty()) return -1;
        if (announced.getAsLong() > limits.maxBytes) {
            throw new Refused("announces more than " + limits.maxBytes + " bytes", true);
        }
        return announced.getAsLong();
    }

    /**
     * Copies the body to out while it keeps to the limits, telling received the bytes so
     * far after every piece. Returns the bytes copied.
     * @throws Refused when the body grows past the bound or falls below the rate
     * @throws IOException when the body or out fails
     */
    public static long copy(InputStream body, OutputStream out, Limits limits, LongConsumer received)
            throws IOException {
        Watch watch = new Watch(body, limits);
        try {
            byte[] buffer = new byte[64 * 1024];
            long total = 0;
            int n;
            while ((n = body.read(buffer)) >= 0) {
                if (n > limits.maxBytes - total) throw new Refused("more than " + limits.maxBytes + " bytes", true);
                out.write(buffer, 0, n);
                total += n;
                watch.received = total;
                received.accept(total);
            }
            // A stream closed by the watch may look like its end.
            if (watch.expired) throw new Refused("too slow", false);
            return total;
        } catch (IOException e) {
            if (watch.expired && !(e instanceof Refused)) throw new Refused("too slow", false);
            throw e;
        } finally {
            watch.stop();
        }
    }

    /**
     * Looks at one body a quarter of a window at a time and closes it when the last whole
     * window brought fewer bytes than the rate asks for.
     */
    private static final class Watch implements Runnable {
        private static final int SAMPLES = 4;
        private final InputStream body;
        private final long neededPerWindow;
        private final long[] earlier = new long[SAMPLES];
        private int ticks;
        private final ScheduledFuture<?> future;
        /** Bytes so far, written by the copying thread. */
        volatile long received;
        volatile boolean expired;

        Watch(InputStream body, Limits limits) {
            this.body = body;
            this.neededPerWindow = limits.neededPerWindow;
            long period = Math.max(1_000_000L, limits.window.toNanos() / SAMPLES);
            this.future = watches.scheduleAtFixedRate(this, period, period, TimeUnit.NANOSECONDS);
        }

        @Override
        public void run() {
            long now = received;
            int slot = ticks % SAMPLES;
            // earlier[slot] was taken one whole window ago (0 at the start).
            if (ticks >= SAMPLES - 1 && now - earlier[slot] < neededPerWindow) {
                expired = true;
                future.cancel(false);
                try {
                    body.close();
                } catch (IOException | RuntimeException ignored) {
                    // closed already; the copy fails all the same
                }
                return;
            }
            earlier[slot] = now;
            ticks++;
        }

        void stop() { future.cancel(false); }
    }

    /** A pool of at most `size` daemon threads, which end when idle. */
    static ThreadPoolExecutor pool(String name, int size) {
        ThreadPoolExecutor pool = new ThreadPoolExecutor(size, size, 30, TimeUnit.SECONDS,
                new LinkedBlockingQueue<>(), daemonThreads(name));
        pool.allowCoreThreadTimeOut(true);
        return pool;
    }

    private static ScheduledThreadPoolExecutor watchThread() {
        ScheduledThreadPoolExecutor watch = new ScheduledThreadPoolExecutor(1, daemonThreads("kiro-transfer-watch"));
        // Finished transfers cancel their watch: the queue keeps only the running ones.
        watch.setRemoveOnCancelPolicy(true);
        return watch;
    }

    private static ThreadFactory daemonThreads(String name) {
        AtomicInteger count = new AtomicInteger();
        return r -> {
            Thread t = new Thread(r, name + "-" + count.incrementAndGet());
            t.setDaemon(true);
            return t;
        };
    }
}
