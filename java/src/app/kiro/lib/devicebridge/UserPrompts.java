package app.kiro.lib.devicebridge;

import app.kiro.stage.Host;
import app.kiro.stage.Settings;
import app.kiro.stage.Trace;

import java.awt.GraphicsEnvironment;
import java.io.File;
import java.net.URI;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.time.LocalDate;
import java.time.ZoneId;
import java.time.format.DateTimeParseException;
import java.util.ArrayList;
import java.util.Calendar;
import java.util.Date;
import java.util.List;
import javax.swing.BoxLayout;
import javax.swing.JFileChooser;
import javax.swing.JLabel;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JSpinner;
import javax.swing.JTextField;
import javax.swing.SpinnerDateModel;
import javax.swing.SwingUtilities;
import javax.swing.filechooser.FileNameExtensionFilter;

/**
 * The requests that wait for the user: dialogs, text and date forms, the web, movie and
 * mail views and the image picker. Every request goes to the trace. In a window they are
 * Swing dialogs (the page, movie and mail open in the desktop's own programs, with a small
 * dialog to come back); headless, nothing is shown and the runner's script answers.
 * Requests arrive on the GL thread; answers reach the native side on the GL thread: Swing
 * answers go through {@link Host#queueEvent}, the script's are made on the GL thread.
 */
public final class UserPrompts {
    private static final String APP = "Kiro";
    private static final String BACK = "Back to Kiro";

    private UserPrompts() {}

    /** Whether requests wait for the script instead of showing windows (no display). */
    static boolean scripted() { return GraphicsEnvironment.isHeadless(); }

    // Requests (GL thread).

    /**
     * A dialog. A targeted one answers with the index of its button (0, 1, 2 for the first,
     * second, third label; empty labels show no button; -1 when closed without one); an
     * untargeted one (no labels) shows OK and answers nothing.
     */
    static void dialog(String title, String message, String[] labels, boolean targeted) {
        Trace.dialog(title, message, labels);
        if (scripted()) return;
        SwingUtilities.invokeLater(() -> {
            if (!targeted) {
                JOptionPane.showMessageDialog(null, text(message), text(title), JOptionPane.PLAIN_MESSAGE);
                return;
            }
            List<String> shown = new ArrayList<>();
            List<Integer> answers = new ArrayList<>();
            for (int i = 0; i < labels.length; i++) {
                if (labels[i] != null && !labels[i].isEmpty()) {
                    shown.add(labels[i]);
                    answers.add(i);
                }
            }
            if (shown.isEmpty()) {
                shown.add("OK");
                answers.add(0);
            }
            int chosen = JOptionPane.showOptionDialog(null, text(message), text(title), JOptionPane.DEFAULT_OPTION,
                    JOptionPane.PLAIN_MESSAGE, null, shown.toArray(), shown.get(0));
            int button = chosen >= 0 && chosen < answers.size() ? answers.get(chosen) : -1;
            Host.queueEvent(() -> answerDialog(button));
        });
    }

    /** A text form: title, the initial text, and the most characters it takes (0 or less: any). */
    static void textForm(int id, String title, String initial, int maxLength) {
        Trace.form("text", id, title, initial);
        if (scripted()) return;
        SwingUtilities.invokeLater(() -> {
            JTextField field = new JTextField(text(initial), 24);
            JPanel panel = new JPanel();
            panel.setLayout(new BoxLayout(panel, BoxLayout.Y_AXIS));
            panel.add(new JLabel(text(title)));
            panel.add(field);
            boolean ok = JOptionPane.showConfirmDialog(null, panel, APP, JOptionPane.OK_CANCEL_OPTION,
                    JOptionPane.PLAIN_MESSAGE) == JOptionPane.OK_OPTION;
            String answer = ok ? limit(field.getText(), maxLength) : text(initial);
            Host.queueEvent(() -> answerText(ok, id, answer));
        });
    }

    /** A date form: title, a line under it and the initial date "YYYY-MM-DD" (else today). */
    static void dateForm(int id, String title, String message, String date) {
        Trace.form("date", id, title, message, date);
        if (scripted()) return;
        SwingUtilities.invokeLater(() -> {
            LocalDate initial = parseDate(date);
            Date start = Date.from(initial.atStartOfDay(ZoneId.systemDefault()).toInstant());
            JSpinner spinner = new JSpinner(new SpinnerDateModel(start, null, null, Calendar.DAY_OF_MONTH));
            spinner.setEditor(new JSpinner.DateEditor(spinner, "yyyy-MM-dd"));
            JPanel panel = new JPanel();
            panel.setLayout(new BoxLayout(panel, BoxLayout.Y_AXIS));
            panel.add(new JLabel(text(title)));
            if (!text(message).isEmpty()) panel.add(new JLabel(message));
            panel.add(spinner);
            boolean ok = JOptionPane.showConfirmDialog(null, panel, APP, JOptionPane.OK_CANCEL_OPTION,
                    JOptionPane.PLAIN_MESSAGE) == JOptionPane.OK_OPTION;
            LocalDate picked = ok
                    ? ((Date) spinner.getValue()).toInstant().atZone(ZoneId.systemDefault()).toLocalDate()
                    : initial;
            String y = String.format("%04d", picked.getYear());
            String m = String.format("%02d", picked.getMonthValue());
            String d = String.format("%02d", picked.getDayOfMonth());
            Host.queueEvent(() -> answerDate(ok, id, y, m, d));
        });
    }

    /** The web page, in the desktop's browser (http and https only). */
    static void browser(String url) {
        Trace.view("browser", url);
        if (scripted()) return;
        URI uri = url == null ? null : DeviceBridge.browsableUri(url);
        boolean opened = uri != null && !uri.getScheme().equalsIgnoreCase("mailto") && open(uri);
        backDialog("browser", opened ? "The page is open in your browser." : "This page cannot be opened.");
    }

    /** The movie file (relative paths are assets), in the desktop's player. */
    static void movie(String path) {
        Trace.view("movie", path);
        if (scripted()) return;
        File file = path == null || path.isEmpty() ? null : new File(path);
        if (file != null && !file.isAbsolute()) file = new File(Settings.resourceRoot(), path);
        boolean opened = file != null && file.isFile() && open(file.toURI());
        backDialog("movie", opened ? "The movie plays in your player." : "This movie cannot be played.");
    }

    /** A mail, in the desktop's mail program, as a mailto: link. */
    static void mail(String to, String cc, String subject, String body) {
        String link = mailto(to, cc, subject, body);
        Trace.view("mail", link);
        if (scripted()) return;
        boolean opened = open(URI.create(link));
        backDialog("mail", opened ? "The mail is open in your mail program." : "No mail program could be opened.");
    }

    /** The image picker: a file chooser that shows only images. */
    static void media() {
        Trace.view("media", "");
        if (scripted()) return;
        SwingUtilities.invokeLater(() -> {
            JFileChooser chooser = new JFileChooser();
            chooser.setDialogTitle(APP);
            chooser.setAcceptAllFileFilterUsed(false);
            chooser.setFileFilter(new FileNameExtensionFilter("Images", "jpg", "jpeg", "png", "gif", "bmp"));
            String path = chooser.showOpenDialog(null) == JFileChooser.APPROVE_OPTION
                    ? chooser.getSelectedFile().getAbsolutePath()
                    : "";
            Host.queueEvent(() -> mediaPicked(path));
        });
    }

    // Answers (GL thread): the script calls them directly, the windows through the queue.

    /** The button of the open targeted dialog. */
    public static void answerDialog(int button) { DeviceBridge.showDialogWithTitleCallback(button); }

    /** The text of the waiting text form; ok false for cancelled. */
    public static void answerText(boolean ok, int id, String text) {
        DeviceBridge.viewInputFormTextCallback(ok ? 1 : 0, id, text == null ? "" : text);
    }

    /** The date of the waiting date form. */
    public static void answerDate(boolean ok, int id, String year, String month, String day) {
        DeviceBridge.viewInputFormDateYmdCallback(ok ? 1 : 0, id, year, month, day);
    }

    /** The view of the kind (browser, movie, mail) was closed. */
    public static void viewClosed(String kind) {
        switch (kind) {
            case "browser": DeviceBridge.viewInnerWebViewCallback(); break;
            case "movie": DeviceBridge.viewInnerMovieViewCallback(); break;
            case "mail": DeviceBridge.viewInnerMailViewCallback(); break;
            default: throw new IllegalArgumentException("no view " + kind);
        }
    }

    /** The image picked ("" for none). */
    public static void mediaPicked(String path) { DeviceBridge.viewMediaFolderCallback(path == null ? "" : path); }

    // Helpers.

    /** Opens outside the app unless links are only recorded (kiro.openUrl=record). */
    private static boolean open(URI uri) {
        return !Settings.recordsUrls() && DeviceBridge.launch(uri);
    }

    /** A small dialog whose button tells the app that the outside view was closed. */
    private static void backDialog(String kind, String message) {
        SwingUtilities.invokeLater(() -> {
            JOptionPane.showOptionDialog(null, message, APP, JOptionPane.DEFAULT_OPTION, JOptionPane.PLAIN_MESSAGE,
                    null, new Object[] {BACK}, BACK);
            Host.queueEvent(() -> viewClosed(kind));
        });
    }

    /** mailto:TO?cc=..&subject=..&body=.. with every part percent-encoded. */
    static String mailto(String to, String cc, String subject, String body) {
        StringBuilder link = new StringBuilder("mailto:").append(encode(to).replace("%40", "@").replace("%2C", ","));
        String separator = "?";
        String[][] fields = {{"cc", cc}, {"subject", subject}, {"body", body}};
        for (String[] f : fields) {
            if (f[1] == null || f[1].isEmpty()) continue;
            link.append(separator).append(f[0]).append('=').append(encode(f[1]));
            separator = "&";
        }
        return link.toString();
    }

    private static String encode(String text) {
        return URLEncoder.encode(text(text), StandardCharsets.UTF_8).replace("+", "%20");
    }

    private static LocalDate parseDate(String date) {
        try {
            return date == null || date.isEmpty() ? LocalDate.now() : LocalDate.parse(date.trim());
        } catch (DateTimeParseException e) {
            return LocalDate.now();
        }
    }

    /** At most max characters (code points); max 0 or less keeps everything. */
    private static String limit(String text, int max) {
        if (max <= 0 || text.codePointCount(0, text.length()) <= max) return text;
        return text.substring(0, text.offsetByCodePoints(0, max));
    }

    private static String text(String s) { return s == null ? "" : s; }
}
