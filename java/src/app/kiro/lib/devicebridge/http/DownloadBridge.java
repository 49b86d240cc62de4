package app.kiro.lib.devicebridge.http;

import app.kiro.stage.Host;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.time.Duration;
import java.util.Locale;
import java.util.Map;
import java.util.UUID;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Downloads a URL to a file on a worker thread, with progress by download id. The result
 * reaches the library through returnCompletedCpp / returnErrorCpp on the GL thread (queued
 * with {@link Host#queueEvent}). Only http and https URLs are fetched; TLS certificates and
 * host names are verified. Start and progress calls come from the GL thread.
 *
 * All downloads share one HTTP client and a few worker threads; the others wait in turn.
 * The time limit of a download is one of inactivity: it fails when a window of that length
 * brings less than the least rate or nothing at all, and an answer may not pass the size
 * bound ({@link BoundedTransfer}). The file appears whole under its name or not at all.
 */
public final class DownloadBridge {
    /** Bytes received and in total (-1 while unknown) of one download; written by its worker. */
    private static final class Progress {
        volatile long current;
        volatile long total = -1;
    }

    /** Downloads from their start until their answer is handed to the library. */
    private static final Map<String, Progress> progress = new ConcurrentHashMap<>();
    /** Downloads started whose result has not yet been handed to the library. */
    private static final AtomicInteger inFlight = new AtomicInteger();
    /** Transfers at the same time; each blocks its worker while its body comes in. */
    private static final int WORKERS = 4;
    private static final ExecutorService workers = BoundedTransfer.pool("kiro-download", WORKERS);

    private DownloadBridge() {}

    /** GET of url into savePath; timeout: seconds without enough bytes before it fails. */
    public static void download(String url, String savePath, String id, float timeout) {
        start(url, savePath, id, timeout, null, null);
    }

    /** POST of the form parameters ("a=1&b=2") to url, the answer into savePath. */
    public static void download(String url, String savePath, String id, float timeout, String parameters) {
        start(url, savePath, id, timeout, parameters, null);
    }

    /** As the POST, with request headers given the same way ("Name=value&Other=value"). */
    public static void download(String url, String savePath, String id, float timeout, String parameters, String headers) {
        start(url, savePath, id, timeout, parameters, headers);
    }

    /** Total size in bytes of the download, 0 while unknown or once it has ended. */
    public static float getTotalByte(String id) {
        Progress p = id == null ? null : progress.get(id);
        return p == null || p.total < 0 ? 0f : p.total;
    }

    /** Bytes received so far, 0 once the download has ended. */
    public static float getCurrentByte(String id) {
        Progress p = id == null ? null : progress.get(id);
        return p == null ? 0f : p.current;
    }

    /**
     * Downloads started whose returnCompletedCpp / returnErrorCpp has not run yet on the GL
     * thread (the runner waits for them). Any thread.
     */
    public static int inFlight() { return inFlight.get(); }

    private static void start(String url, String savePath, String id, float timeout, String parameters, String headers) {
        if (id == null) return;
        inFlight.incrementAndGet();
        Progress p = new Progress();
        progress.put(id, p);
        if (url == null || savePath == null || savePath.isEmpty() || !isWebUrl(url)) {
            finish(id, p, false);
            return;
        }
        Duration limit = Duration.ofMillis((long) ((timeout > 0 && timeout < 3600 ? timeout : 30f) * 1000));
        BoundedTransfer.Limits limits = BoundedTransfer.Limits.of(limit);
        try {
            workers.execute(() -> finish(id, p, fetch(url, savePath, p, limits, parameters, headers)));
        } catch (RuntimeException e) {
            finish(id, p, false);
        }
    }

    private static boolean isWebUrl(String url) {
        try {
            URI uri = new URI(url);
            String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
            return (scheme.equals("http") || scheme.equals("https")) && uri.getHost() != null;
        } catch (java.net.URISyntaxException e) {
            return false;
        }
    }

    /**
     * The transfer. The body goes to a temporary of its own beside the target, which is
     * renamed over the target once whole: two downloads to one path each leave one whole
     * answer, never a mix.
     */
    private static boolean fetch(String url, String savePath, Progress p, BoundedTransfer.Limits limits,
            String parameters, String headers) {
        Path partial = null;
        try {
            Path target = Paths.get(savePath).toAbsolutePath();
            if (target.getFileName() == null) return false;
            // The request's own timeout runs until the answer's headers.
            HttpRequest.Builder request = HttpRequest.newBuilder(new URI(url)).timeout(limits.window());
            if (headers != null && !headers.isEmpty()) {
                for (String pair : headers.split("&")) {
                    int eq = pair.indexOf('=');
                    if (eq > 0) request.header(pair.substring(0, eq), pair.substring(eq + 1));
                }
            }
            if (parameters != null && !parameters.isEmpty()) {
                request.header("Content-Type", "application/x-www-form-urlencoded");
                request.POST(HttpRequest.BodyPublishers.ofString(formBody(parameters), StandardCharsets.UTF_8));
            }
            HttpResponse<InputStream> response =
                    BoundedTransfer.client().send(request.build(), HttpResponse.BodyHandlers.ofInputStream());
            try (InputStream in = response.body()) {
                if (response.statusCode() / 100 != 2) return false;
                p.total = BoundedTransfer.announcedLength(response, limits);
                Files.createDirectories(target.getParent());
                // Hidden and marked as ours, so it is never taken for a user's file; of a
                // fixed length, so a long target name cannot make it too long.
                partial = target.resolveSibling(".kiro-download-" + UUID.randomUUID() + ".part");
                try (OutputStream out = Files.newOutputStream(partial, StandardOpenOption.CREATE_NEW,
                        StandardOpenOption.WRITE)) {
                    BoundedTransfer.copy(in, out, limits, n -> p.current = n);
                }
            }
            Files.move(partial, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            partial = null;
            return true;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        } catch (IOException | java.net.URISyntaxException | RuntimeException e) {
            return false;
        } finally {
            if (partial != null) {
                try {
                    Files.deleteIfExists(partial);
                } catch (IOException | RuntimeException ignored) {
                    // the partial file stays; the download is reported failed all the same
                }
            }
        }
    }

    /** Keys and values of "a=1&b=x y" form-encoded ("a=1&b=x+y"). */
    static String formBody(String parameters) {
        StringBuilder body = new StringBuilder();
        for (String pair : parameters.split("&")) {
            if (pair.isEmpty()) continue;
            int eq = pair.indexOf('=');
            String key = eq < 0 ? pair : pair.substring(0, eq);
            String value = eq < 0 ? "" : pair.substring(eq + 1);
            if (body.length() > 0) body.append('&');
            body.append(URLEncoder.encode(key, StandardCharsets.UTF_8)).append('=')
                    .append(URLEncoder.encode(value, StandardCharsets.UTF_8));
        }
        return body.toString();
    }

    /** Hands the answer to the library on the GL thread; the download is forgotten then. */
    private static void finish(String id, Progress p, boolean ok) {
        Host.queueEvent(() -> {
            // Progress reads stay whole up to the answer, which ends the polling.
            progress.remove(id, p);
            try {
                if (ok) returnCompletedCpp(id);
                else returnErrorCpp(id);
            } catch (UnsatisfiedLinkError e) {
                // A library without the download manager: nobody waits for the answer.
            } finally {
                inFlight.decrementAndGet();
            }
        });
    }

    private static native void returnCompletedCpp(String id);
    private static native void returnErrorCpp(String id);
}
