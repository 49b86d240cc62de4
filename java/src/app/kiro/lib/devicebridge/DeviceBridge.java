package app.kiro.lib.devicebridge;

import app.kiro.stage.Settings;
import app.kiro.stage.Trace;

import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.net.IDN;
import java.net.NetworkInterface;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Enumeration;
import java.util.Locale;
import java.util.UUID;
import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;
import javax.imageio.ImageIO;

/**
 * The device services the native library reaches by static calls. On the desktop the
 * files directories lie below the data directory setting, URLs go to the desktop's
 * browser through xdg-open (or only to the trace), and the phone-only services (indicator, status bar,
 * vibration, tracking) keep their state in {@link DeviceState}.
 * Called on the GL thread.
 */
public final class DeviceBridge {
    private DeviceBridge() {}

    /** Opens an http(s) or mailto URL outside the app; every request goes to the trace. */
    public static void openURL(String url) {
        Trace.url(url);
        DeviceState.recordUrl(url);
        if (url == null || Settings.recordsUrls()) return;
        URI uri = browsableUri(url);
        if (uri != null) launch(uri);
    }

    /**
     * Hands the link or file to the desktop's own opener, without AWT (the GL thread
     * belongs to SDL). The target is one argument of a fixed program, never a shell line.
     * False when there is no opener.
     */
    static boolean launch(URI uri) {
        try {
            new ProcessBuilder("xdg-open", uri.toString())
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            return true;
        } catch (IOException | RuntimeException e) {
            // No opener on this machine: the request stays in the trace.
            return false;
        }
    }

    /**
     * Only web and mail links leave the app: a file: or other local scheme from outside
     * input must not make the desktop open local programs or files. Any well-formed
     * http, https or mailto URL passes, with what a URI may not hold as it is (spaces,
     * non-ASCII letters, stray percent signs) percent-encoded and an international host
     * name in its ASCII form; control characters and other schemes are refused.
     */
    static URI browsableUri(String url) {
        String encoded = browsableUrl(url);
        if (encoded == null) return null;
        try {
            return new URI(encoded);
        } catch (URISyntaxException e) {
            return null;
        }
    }

    /** The URL as it is handed to the browser, or null when it is refused. */
    static String browsableUrl(String url) {
        if (url == null) return null;
        url = url.strip();
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return null;
        }
        int colon = url.indexOf(':');
        if (colon <= 0 || !SCHEME.matcher(url.substring(0, colon)).matches()) return null;
        String scheme = url.substring(0, colon).toLowerCase(Locale.ROOT);
        String rest = url.substring(colon + 1);
        String result;
        if (scheme.equals("mailto")) {
            if (rest.isEmpty()) return null;
            result = "mailto:" + percentEncode(rest);
        } else if (scheme.equals("http") || scheme.equals("https")) {
            if (!rest.startsWith("//")) return null;
            rest = rest.substring(2);
            int end = 0;
            while (end < rest.length() && "/?#".indexOf(rest.charAt(end)) < 0) end++;
            String authority = rest.substring(0, end);
            String host = hostOf(authority);
            if (host == null) return null;
            result = scheme + "://" + host + percentEncode(rest.substring(end));
        } else {
            return null;
        }
        try {
            new URI(result);
            return result;
        } catch (URISyntaxException e) {
            return null;
        }
    }

    private static final Pattern SCHEME = Pattern.compile("[A-Za-z][A-Za-z0-9+.-]*");
    private static final Pattern HOST_NAME = Pattern.compile("[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*\\.?");
    private static final Pattern IP6_LITERAL = Pattern.compile("\\[[0-9A-Fa-f:.]+\\]");

    /** userinfo@host:port with the host in ASCII form; null when it is no authority. */
    private static String hostOf(String authority) {
        String userInfo = "";
        int at = authority.lastIndexOf('@');
        if (at >= 0) {
            userInfo = percentEncode(authority.substring(0, at)).replace("@", "%40") + "@";
            authority = authority.substring(at + 1);
        }
        String port = "";
        int portColon = authority.lastIndexOf(':');
        if (portColon >= 0 && authority.indexOf(']', portColon) < 0) {
            port = authority.substring(portColon + 1);
            authority = authority.substring(0, portColon);
            if (!port.chars().allMatch(Character::isDigit) || port.length() > 5) return null;
            port = port.isEmpty() ? "" : ":" + port;
        }
        if (authority.isEmpty()) return null;
        String host;
        if (IP6_LITERAL.matcher(authority).matches()) {
            host = authority;
        } else {
            try {
                host = IDN.toASCII(authority, IDN.ALLOW_UNASSIGNED);
            } catch (IllegalArgumentException e) {
                return null;
            }
            if (!HOST_NAME.matcher(host).matches()) return null;
        }
        return userInfo + host + port;
    }

    /**
     * Percent-encodes, as UTF-8, every character a URI may not hold as it is; characters
     * that have a meaning in URIs are kept, and so are existing escapes.
     */
    private static String percentEncode(String text) {
        StringBuilder out = new StringBuilder(text.length());
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        boolean inFragment = false;
        for (int i = 0; i < bytes.length; i++) {
            int b = bytes[i] & 0xff;
            boolean escape = b == '%' && i + 2 < bytes.length && isHex(bytes[i + 1]) && isHex(bytes[i + 2]);
            // Only the first "#" starts the fragment; later ones are characters of it.
            boolean kept = b > 0x20 && b < 0x7f && URI_CHARACTERS.indexOf(b) >= 0 && !(b == '#' && inFragment);
            if (b == '#') inFragment = true;
            if (escape || kept) {
                out.append((char) b);
            } else {
                out.append('%').append(HEX[b >> 4]).append(HEX[b & 15]);
            }
        }
        return out.toString();
    }

    private static final String URI_CHARACTERS =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#@!$&'()*+,;=";
    private static final char[] HEX = "0123456789ABCDEF".toCharArray();

    private static boolean isHex(byte b) {
        return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    }

    /** Opens an app link: scheme, path and a fallback web URL; true when something opened. */
    public static boolean openURI(String scheme, String path, String fallbackUrl) {
        if (scheme != null && !scheme.isEmpty() && path != null) {
            URI uri = browsableUri(scheme + "://" + path);
            if (uri != null) {
                openURL(uri.toString());
                return true;
            }
        }
        if (fallbackUrl != null && browsableUri(fallbackUrl) != null) {
            openURL(fallbackUrl);
            return true;
        }
        return false;
    }

    /** Whether an app link of the scheme can be opened (web and mail links can). */
    public static boolean canOpenURI(String scheme, String path) {
        if (scheme == null || scheme.isEmpty()) return false;
        return browsableUri(scheme + "://" + (path == null || path.isEmpty() ? "localhost" : path)) != null;
    }

    /** The app's version name (kiro.appVersion / KIRO_APP_VERSION, else the jar's). */
    public static String getVersionName() {
        String fromJar = DeviceBridge.class.getPackage().getImplementationVersion();
        return Settings.get("kiro.appVersion", "KIRO_APP_VERSION", fromJar != null ? fromJar : "1.0.0");
    }

    /** A fresh random UUID on every call. */
    public static String getUUID() { return UUID.randomUUID().toString(); }

    public static String getOSVer() { return System.getProperty("os.version", ""); }

    public static String getDeviceName() {
        return Settings.get("kiro.deviceName", "KIRO_DEVICE_NAME",
                System.getProperty("os.name", "") + " " + System.getProperty("os.arch", ""));
    }

    public static String getPlatform() { return System.getProperty("os.name", ""); }

    /** The screen's natural rotation: 0, a desktop screen is never turned. */
    public static int getNaturalOrientation() { return 0; }

    /** Whether a network interface other than loopback is up. */
    public static boolean checkNetworkConnect() {
        try {
            Enumeration<NetworkInterface> all = NetworkInterface.getNetworkInterfaces();
            while (all != null && all.hasMoreElements()) {
                NetworkInterface nif = all.nextElement();
                if (nif.isUp() && !nif.isLoopback()) return true;
            }
        } catch (IOException e) {
            return false;
        }
        return false;
    }

    public static boolean isExternalMediaMounted() {
        return Settings.hasExternalStorage();
    }

    public static void enableIndicator() { DeviceState.setIndicatorVisible(true); }

    public static void disableIndicator() { DeviceState.setIndicatorVisible(false); }

    public static void showStatusBar() { DeviceState.setStatusBarVisible(true); }

    public static void hideStatusBar() { DeviceState.setStatusBarVisible(false); }

    /** A short message: on the desktop it goes to the console. */
    public static void showMessage(String text) {
        DeviceState.setLastMessage(text);
        System.err.println("kiro: " + (text == null ? "" : text));
    }

    /** Whether the whole text matches the regular expression (false for a bad pattern). */
    public static boolean regexCheck(String pattern, String text) {
        if (pattern == null || text == null) return false;
        try {
            return Pattern.compile(pattern).matcher(text).matches();
        } catch (PatternSyntaxException e) {
            return false;
        }
    }

    /** Length in characters (code points). */
    public static int mbStrLen(String text) {
        return text == null ? 0 : text.codePointCount(0, text.length());
    }

    /**
     * The characters (code points) from start, at most length of them; a negative length
     * means up to the end. Out-of-range values are clamped.
     */
    public static String mbSubStr(String text, int start, int length) {
        if (text == null) return "";
        int count = text.codePointCount(0, text.length());
        int from = Math.max(0, Math.min(start, count));
        int to = length < 0 ? count : (int) Math.min((long) from + length, count);
        int begin = text.offsetByCodePoints(0, from);
        int end = text.offsetByCodePoints(begin, to - from);
        return text.substring(begin, end);
    }

    /** Writes src resized to width x height to dst (format from dst's extension, else PNG). */
    public static boolean imageResize(String src, String dst, int width, int height) {
        if (src == null || dst == null || width <= 0 || height <= 0) return false;
        try {
            BufferedImage in = ImageIO.read(new File(src));
            if (in == null) return false;
            String format = formatOf(dst);
            boolean alpha = in.getColorModel().hasAlpha() && !format.equals("jpg");
            BufferedImage out = new BufferedImage(width, height, alpha ? BufferedImage.TYPE_INT_ARGB : BufferedImage.TYPE_INT_RGB);
            java.awt.Graphics2D g = out.createGraphics();
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.drawImage(in, 0, 0, width, height, null);
            g.dispose();
            return ImageIO.write(out, format, new File(dst));
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    private static String formatOf(String path) {
        String lower = path.toLowerCase(Locale.ROOT);
        if (lower.endsWith(".jpg") || lower.endsWith(".jpeg")) return "jpg";
        return "png";
    }

    /** Play length of an mp3 or wav file in milliseconds (relative paths are assets); -1 if unknown. */
    public static int getSoundTime(String path) {
        if (path == null || path.isEmpty()) return -1;
        File file = new File(path);
        if (!file.isAbsolute()) file = new File(Settings.resourceRoot(), path);
        long millis = SoundLength.millis(file);
        return millis < 0 || millis > Integer.MAX_VALUE ? -1 : (int) millis;
    }

    /** A short vibration; the answer is the vibration's length in milliseconds. */
    public static int shortVibrate() {
        DeviceState.countVibration();
        return 50;
    }

    public static void trackView(String view) { DeviceState.recordTracking("view", view); }

    public static void trackEvent(String category, String action, String label, int value) {
        DeviceState.recordTracking("event", category + "/" + action + "/" + label + "/" + value);
    }

    /** Whether a file or directory exists at the path. */
    public static boolean isFileExists(String path) {
        return path != null && !path.isEmpty() && new File(path).exists();
    }

    /** Removes the file, or the directory with everything in it; symbolic links are removed, not followed. */
    public static boolean deleteDirectoryOrFile(String path) {
        if (path == null || path.isEmpty()) return false;
        Path root = new File(path).toPath();
        if (!Files.exists(root, LinkOption.NOFOLLOW_LINKS)) return false;
        try {
            Files.walkFileTree(root, new SimpleFileVisitor<Path>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                    Files.delete(file);
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
                    if (e != null) throw e;
                    Files.delete(dir);
                    return FileVisitResult.CONTINUE;
                }
            });
            return true;
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    /** Makes a new file known to the media library: the desktop has none; 0 = done. */
    public static int callMediaScan(String path, String mimeType) { return 0; }

    /** The app's external files directory, created when missing; null without external storage. */
    public static String getExternalFilesDir() {
        if (!Settings.hasExternalStorage()) return null;
        return ensureDirectory(new File(Settings.dataDirectory(), "external/files"));
    }

    /** The app's internal files directory, created when missing. */
    public static String getFilesDir() {
        return ensureDirectory(new File(Settings.dataDirectory(), "files"));
    }

    private static String ensureDirectory(File dir) {
        dir.mkdirs();
        return dir.getAbsolutePath();
    }
    // Dialogs, forms and views (UserPrompts): each answers later through a native
    // call-back below; the int results mean nothing.

    /** A dialog with up to three buttons; the button comes back through showDialogWithTitleCallback. */
    public static int showDialogWithTitle(String title, String message, String button1, String button2, String button3) {
        UserPrompts.dialog(title, message, new String[] {button1, button2, button3}, true);
        return 0;
    }

    /** A message with an OK button; no answer. */
    public static int showDialogRenzoku(String title, String message) {
        UserPrompts.dialog(title, message, new String[0], false);
        return 0;
    }

    /** A text form: title, initial text, most characters (0: any); answers through viewInputFormTextCallback. */
    public static int viewInputFormText(int id, String title, String text, int maxLength) {
        UserPrompts.textForm(id, title, text, maxLength);
        return 0;
    }

    /** A date form: title, a line of text, initial "YYYY-MM-DD"; answers through viewInputFormDateYmdCallback. */
    public static int viewInputFormDateYmd(int id, String title, String message, String date) {
        UserPrompts.dateForm(id, title, message, date);
        return 0;
    }

    public static int viewInnerWebView(String url) {
        UserPrompts.browser(url);
        return 0;
    }

    public static int viewInnerMovieView(String path) {
        UserPrompts.movie(path);
        return 0;
    }

    /** A mail to (commas between addresses), cc, subject and body. */
    public static int viewInnerMailView(String to, String cc, String subject, String body) {
        UserPrompts.mail(to, cc, subject, body);
        return 0;
    }

    /** The image picker; the path comes back through viewMediaFolderCallback ("" for none). */
    public static int viewMediaFolder() {
        UserPrompts.media();
        return 0;
    }

    // The answers, implemented by the native library; GL thread only.
    public static native void showDialogWithTitleCallback(int button);
    public static native void viewInputFormTextCallback(int ok, int id, String text);
    public static native void viewInputFormDateYmdCallback(int ok, int id, String year, String month, String day);
    public static native void viewInnerWebViewCallback();
    public static native void viewInnerMovieViewCallback();
    public static native void viewInnerMailViewCallback();
    public static native void viewMediaFolderCallback(String path);

    // HTTP transfers (BridgeTransfer): the body goes to bodyFile; the answer is
    // "flag:code:info:subCode:length" (see BridgeTransfer).

    public static String downloadURLGet(String url, String bodyFile) {
        return BridgeTransfer.get(url, bodyFile);
    }

    /** A form POST; paramText is the encoded form body (key=value&...). */
    public static String downloadURLPost(String url, String paramText, String bodyFile) {
        return BridgeTransfer.post(url, paramText, bodyFile);
    }

    /** A multipart POST of the fields in paramText and the files named in fileText (field=path&...). */
    public static String downloadURLWithFile(String url, String paramText, String fileText, String bodyFile) {
        return BridgeTransfer.upload(url, paramText, fileText, bodyFile);
    }

    // The app's directory layout, from the native library (which creates what is missing).
    // GL thread only: the native path caches are not locked.
    public static native String getDocumentDirectoryPath();
    public static native String getPreferencePanesDirectoryPath();
    public static native String getCachesDirectoryPath();
    public static native String getTemporaryDirectoryPath();
    public static native String getDownloadCacheDirPath();
    public static native String getDownloadCacheFileNameWithoutExt();
    public static native String getDownloadCacheFileName();
}
