package app.kiro.lib.devicebridge;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import kirofuzz.MutationLoop;

/**
 * The Java side's sound-length reader (DeviceBridge's sound lengths): any bytes give a
 * length in milliseconds or -1, without an exception; the file and the bytes give the same;
 * and MPEG audio without a frame-count tag lasts no longer than its frames can (at least
 * 4 bytes each, at most 1152 samples, at least 8000 samples a second).
 */
public final class SoundLengthFuzz {
    private static final String[] TOKENS = {
        "ID3", "Xing", "Info", "VBRI", "LAME", "TAG", "\u00ff\u00fb", "\u00ff\u00f3", "\u00ff\u00e3",
    };

    private SoundLengthFuzz() {}

    public static void main(String[] args) throws Exception {
        Path file = MutationLoop.scratchFile("sound.mp3");
        MutationLoop.run(args, MutationLoop.tokens(StandardCharsets.ISO_8859_1, TOKENS), input -> {
            long millis = SoundLength.mpegMillis(input);
            if (millis < -1) throw new AssertionError("a length or -1: " + millis);
            Files.write(file, input);
            if (SoundLength.millis(file.toFile()) != millis) throw new AssertionError("file and bytes agree");
            String text = new String(input, StandardCharsets.ISO_8859_1);
            boolean tagged = text.contains("Xing") || text.contains("Info") || text.contains("VBRI");
            if (!tagged && millis > Math.round(input.length / 4.0 * 1152 * 1000 / 8000))
                throw new AssertionError("frames fit in the file: " + millis + " ms of " + input.length + " bytes");
        });
    }
}
