package app.kiro.lib.devicebridge.http;

import app.kiro.stage.Host;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.time.Duration;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Downloads a URL to a file on a worker thread, with progress by download id. The result
 * reaches the library through returnCompletedCpp / returnErrorCpp on the GL thread (queued
 * with {@link Host#queueEvent}). Only http and https URLs are fetched; TLS certificates and
 * host names are verified. Start and progress calls come from the GL thread.
 */
public final class DownloadBridge {
    /** Bytes received and in total (-1 while unknown) of one download; written by its worker. */
    private static final class Progress {
        volatile long current;
        volatile long total = -1;
    }

    private static final Map<String, Progress> progress = new ConcurrentHashMap<>();
    /** Downloads started whose result has not yet been handed to the library. */
    private static final AtomicInteger inFlight = new AtomicInteger();
    private static final ExecutorService workers = Executors.newCachedThreadPool(r -> {
        Thread t = new Thread(r, "kiro-download");
        t.setDaemon(true);
        return t;
    });

    /** Ends transfers that run past their time by closing their body stream. */
    private static final ScheduledExecutorService deadlines = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "kiro-download-deadline");
        t.setDaemon(true);
        return t;
    });

    private DownloadBridge() {}

    /** GET of url into savePath; timeout in seconds for connecting and for the whole transfer. */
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

    /** Total size in bytes of the download, 0 while unknown. */
    public static float getTotalByte(String id) {
        Progress p = id == null ? null : progress.get(id);
        return p == null || p.total < 0 ? 0f : p.total;
    }

    /** Bytes received so far. */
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
            finish(id, false);
            return;
        }
        Duration limit = Duration.ofMillis((long) ((timeout > 0 && timeout < 3600 ? timeout : 30f) * 1000));
        workers.execute(() -> finish(id, fetch(url, Paths.get(savePath), p, limit, parameters, headers)));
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

    /** The transfer; the file appears complete under its name or not at all. */
    private static boolean fetch(String url, Path target, Progress p, Duration limit, String parameters, String headers) {
        Path partial = target.resolveSibling(target.getFileName() + ".part");
        try {
            HttpClient client = HttpClient.newBuilder().connectTimeout(limit)
                    .followRedirects(HttpClient.Redirect.NORMAL).build();
            HttpRequest.Builder request = HttpRequest.newBuilder(new URI(url)).timeout(limit);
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
            long deadline = System.nanoTime() + limit.toNanos();
            HttpResponse<InputStream> response = client.send(request.build(), HttpResponse.BodyHandlers.ofInputStream());
            p.total = response.headers().firstValueAsLong("Content-Length").orElse(-1);
            // The request's own timeout ends at the headers; a body that trickles or stalls
            // is cut off at the same limit by closing its stream, which fails the read.
            InputStream body = response.body();
            ScheduledFuture<?> cutOff = deadlines.schedule(() -> {
                try {
                    body.close();
                } catch (IOException ignored) {
                    // closed already
                }
            }, Math.max(0, deadline - System.nanoTime()), TimeUnit.NANOSECONDS);
            try (InputStream in = body) {
                if (response.statusCode() / 100 != 2) return false;
                if (target.getParent() != null) Files.createDirectories(target.getParent());
                try (OutputStream out = Files.newOutputStream(partial)) {
                    byte[] buffer = new byte[64 * 1024];
                    int n;
                    while ((n = in.read(buffer)) > 0) {
                        out.write(buffer, 0, n);
                        p.current += n;
                    }
                }
                if (System.nanoTime() - deadline >= 0) throw new IOException("transfer timed out");
            } finally {
                cutOff.cancel(false);
            }
            Files.move(partial, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            return true;
        } catch (IOException | InterruptedException | java.net.URISyntaxException | IllegalArgumentException e) {
            try {
                Files.deleteIfExists(partial);
            } catch (IOException ignored) {
                // the partial file stays; the download is reported failed all the same
            }
            return false;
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

    private static void finish(String id, boolean ok) {
        Host.queueEvent(() -> {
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
