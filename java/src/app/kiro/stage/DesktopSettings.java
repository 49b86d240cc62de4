package app.kiro.stage;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Properties;

/**
 * What the desktop window remembers from one start to the next: whether M left the sound
 * muted. A setting of the host, in the data folder's desktop.properties, and not a key of
 * the game's user defaults: the game never sees it. Only the window reads and writes it;
 * headless runs start the same way every time.
 */
final class DesktopSettings {
    static final String FILE = "desktop.properties";
    private static final String MUTED = "muted";

    private DesktopSettings() {}

    /** Whether the last window closed muted; false when nothing was saved or it cannot be read. */
    static boolean loadMuted(File dataDirectory) {
        Properties values = new Properties();
        try (InputStream in = Files.newInputStream(new File(dataDirectory, FILE).toPath())) {
            values.load(in);
        } catch (IOException | RuntimeException e) {
            return false;
        }
        return Boolean.parseBoolean(values.getProperty(MUTED, "false").trim());
    }

    /**
     * Remembers the mute; false when the folder cannot be written (the host has said so
     * at the start). Written whole to a file beside it and moved over the old one, so a
     * crash leaves the old setting or the new one.
     */
    static boolean saveMuted(File dataDirectory, boolean muted) {
        Properties values = new Properties();
        values.setProperty(MUTED, Boolean.toString(muted));
        Path target = new File(dataDirectory, FILE).toPath();
        try {
            Files.createDirectories(dataDirectory.toPath());
            Path next = Files.createTempFile(dataDirectory.toPath(), FILE, ".new");
            try (OutputStream out = Files.newOutputStream(next)) {
                values.store(out, "Kiro's desktop window");
            }
            Files.move(next, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            return true;
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }
}
