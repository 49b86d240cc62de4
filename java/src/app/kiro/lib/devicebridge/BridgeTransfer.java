package app.kiro.lib.devicebridge;

import app.kiro.lib.devicebridge.http.BoundedTransfer;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URI;
import java.net.URLDecoder;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.UUID;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The whole of an HTTP transfer for the native side, with the JDK's HTTP client: GET, a
 * form POST, and a multipart upload. The response body, whatever the status, goes to the
 * body file; the answer is "flag:code:info:subCode:length":
 * flag 1 for a 2xx status with the body written, else 0; code the HTTP status (-1 when no
 * answer came); info the answer's content type without colons; subCode 0, or
 * {@link #BAD_REQUEST} (a URL, field or upload file that cannot be used),
 * {@link #NO_ANSWER} (connection or transfer failed, or the body came too slowly),
 * {@link #BODY_NOT_WRITTEN} or {@link #TOO_LARGE} (the answer passes the size bound);
 * length the bytes written to the body file (-1 when none). A body that broke off or broke
 * a bound ({@link BoundedTransfer}) is not left in the body file. Blocks its caller; any
 * thread.
 */
public final class BridgeTransfer {
    static final int BAD_REQUEST = 1;
    static final int NO_ANSWER = 2;
    static final int BODY_NOT_WRITTEN = 3;
    static final int TOO_LARGE = 4;

    /** Until the answer's headers; then the time in which the body must keep coming. */
    private static final Duration REQUEST_TIMEOUT = Duration.ofSeconds(60);

    /** Transfers running now, on any thread. */
    private static final AtomicInteger inFlight = new AtomicInteger();

    private BridgeTransfer() {}

    /** Transfers running now (the runner waits for them). Any thread. */
    public static int inFlight() { return inFlight.get(); }

    static String get(String url, String bodyFile) {
        inFlight.incrementAndGet();
        try {
            return send(request(url).GET(), bodyFile);
        } catch (IllegalArgumentException e) {
            return failure(BAD_REQUEST);
        } finally {
            inFlight.decrementAndGet();
        }
    }

    /** paramText is already the encoded form body (key=value pairs joined by "&"). */
    static String post(String url, String paramText, String bodyFile) {
        inFlight.incrementAndGet();
        try {
            HttpRequest.Builder b = request(url)
                    .header("Content-Type", "application/x-www-form-urlencoded")
                    .POST(HttpRequest.BodyPublishers.ofString(paramText == null ? "" : paramText, StandardCharsets.UTF_8));
            return send(b, bodyFile);
        } catch (IllegalArgumentException e) {
            return failure(BAD_REQUEST);
        } finally {
            inFlight.decrementAndGet();
        }
    }

    /**
     * A multipart/form-data POST: one part per field of paramText, one file part per
     * field=path pair of fileText (the file's name and bytes). A file that cannot be read
     * sends nothing.
     */
    static String upload(String url, String paramText, String fileText, String bodyFile) {
        inFlight.incrementAndGet();
        try {
            String boundary = "kiro-" + UUID.randomUUID();
            ByteArrayOutputStream body = new ByteArrayOutputStream();
            for (String[] field : pairs(paramText)) {
                part(body, boundary, "form-data; name=\"" + quoted(field[0]) + "\"", null);
                body.write(field[1].getBytes(StandardCharsets.UTF_8));
                body.write(CRLF);
            }
            for (String[] file : pairs(fileText)) {
                Path path = Paths.get(file[1]);
                if (file[1].isEmpty() || !Files.isRegularFile(path)) return failure(BAD_REQUEST);
                Path name = path.getFileName();
                String type = Files.probeContentType(path);
                part(body, boundary, "form-data; name=\"" + quoted(file[0]) + "\"; filename=\""
                        + quoted(name == null ? "" : name.toString()) + "\"",
                        type == null ? "application/octet-stream" : type);
                body.write(Files.readAllBytes(path));
                body.write(CRLF);
            }
            body.write(("--" + boundary + "--").getBytes(StandardCharsets.US_ASCII));
            body.write(CRLF);
            HttpRequest.Builder b = request(url)
                    .header("Content-Type", "multipart/form-data; boundary=" + boundary)
                    .POST(HttpRequest.BodyPublishers.ofByteArray(body.toByteArray()));
            return send(b, bodyFile);
        } catch (IllegalArgumentException | IOException e) {
            return failure(BAD_REQUEST);
        } finally {
            inFlight.decrementAndGet();
        }
    }

    private static final byte[] CRLF = {'\r', '\n'};

    private static void part(ByteArrayOutputStream body, String boundary, String disposition, String type)
            throws IOException {
        StringBuilder head = new StringBuilder("--").append(boundary).append("\r\n")
                .append("Content-Disposition: ").append(disposition).append("\r\n");
        if (type != null) head.append("Content-Type: ").append(type).append("\r\n");
        head.append("\r\n");
        body.write(head.toString().getBytes(StandardCharsets.UTF_8));
    }

    /** A field or file name inside quotes: quotes and line breaks encoded as browsers do. */
    private static String quoted(String name) {
        return name.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    }

    /** The decoded key=value pairs of an encoded text (a pair without "=" has an empty value). */
    static List<String[]> pairs(String text) {
        List<String[]> out = new ArrayList<>();
        if (text == null || text.isEmpty()) return out;
        for (String pair : text.split("&", -1)) {
            if (pair.isEmpty()) continue;
            int eq = pair.indexOf('=');
            String key = eq < 0 ? pair : pair.substring(0, eq);
            String value = eq < 0 ? "" : pair.substring(eq + 1);
            out.add(new String[] {decode(key), decode(value)});
        }
        return out;
    }

    private static String decode(String text) {
        return URLDecoder.decode(text, StandardCharsets.UTF_8);
    }

    /** Only http and https; anything else is a bad request (IllegalArgumentException). */
    private static HttpRequest.Builder request(String url) {
        if (url == null) throw new IllegalArgumentException("no URL");
        URI uri = URI.create(url.trim());
        String scheme = uri.getScheme() == null ? "" : uri.getScheme().toLowerCase(Locale.ROOT);
        if (!scheme.equals("http") && !scheme.equals("https")) throw new IllegalArgumentException("not http");
        return HttpRequest.newBuilder(uri).timeout(REQUEST_TIMEOUT);
    }

    private static String send(HttpRequest.Builder request, String bodyFile) {
        if (bodyFile == null || bodyFile.isEmpty()) return failure(BODY_NOT_WRITTEN);
        HttpResponse<InputStream> response;
        try {
            response = BoundedTransfer.client().send(request.build(), HttpResponse.BodyHandlers.ofInputStream());
        } catch (IOException | RuntimeException e) {
            return failure(NO_ANSWER);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return failure(NO_ANSWER);
        }
        int status = response.statusCode();
        String info = response.headers().firstValue("Content-Type").orElse("").replace(":", "");
        BoundedTransfer.Limits limits = BoundedTransfer.Limits.of(REQUEST_TIMEOUT);
        Path file;
        long length;
        try (InputStream in = response.body()) {
            try {
                BoundedTransfer.announcedLength(response, limits);
            } catch (BoundedTransfer.Refused e) {
                return result(false, status, info, TOO_LARGE, -1);
            }
            OutputStream out;
            try {
                file = Paths.get(bodyFile);
                out = Files.newOutputStream(file);
            } catch (IOException | RuntimeException e) {
                return result(false, status, info, BODY_NOT_WRITTEN, -1);
            }
            try (OutputStream body = out) {
                length = BoundedTransfer.copy(in, body, limits, n -> {});
            } catch (IOException | RuntimeException e) {
                // What the file holds is not the answer.
                deleteQuietly(file);
                boolean tooLarge = e instanceof BoundedTransfer.Refused && ((BoundedTransfer.Refused) e).isTooLarge();
                return result(false, status, info, tooLarge ? TOO_LARGE : NO_ANSWER, -1);
            }
        } catch (IOException | RuntimeException e) {
            return result(false, status, info, NO_ANSWER, -1);
        }
        return result(status >= 200 && status < 300, status, info, 0, length);
    }

    private static void deleteQuietly(Path file) {
        try {
            Files.deleteIfExists(file);
        } catch (IOException | RuntimeException ignored) {
            // the request fails all the same
        }
    }

    private static String failure(int subCode) { return result(false, -1, "", subCode, -1); }

    private static String result(boolean ok, int code, String info, int subCode, long length) {
        return (ok ? "1" : "0") + ":" + code + ":" + info + ":" + subCode + ":" + length;
    }
}
