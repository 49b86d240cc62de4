package app.kiro.lib.devicebridge;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.UnsupportedAudioFileException;

/** The play length of a sound file: MPEG audio (mp3) by its frames, others through javax.sound. */
final class SoundLength {
    private static final long MAX_BYTES = 256L << 20;
    private static final int[][] BITRATES = {
        // MPEG-1 layers I, II, III; MPEG-2/2.5 layer I, layers II and III (kbit/s)
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    private static final int[] SAMPLE_RATES = {44100, 48000, 32000};

    private SoundLength() {}

    /** Milliseconds, or -1 when the file is missing or not a sound this knows. */
    static long millis(File file) {
        if (!file.isFile() || file.length() > MAX_BYTES) return -1;
        String name = file.getName().toLowerCase(java.util.Locale.ROOT);
        try {
            if (name.endsWith(".mp3")) return mpegMillis(Files.readAllBytes(file.toPath()));
            AudioFileFormat format = AudioSystem.getAudioFileFormat(file);
            long frames = format.getFrameLength();
            float rate = format.getFormat().getFrameRate();
            if (frames < 0 || rate <= 0) return -1;
            return Math.round(frames * 1000.0 / rate);
        } catch (IOException | UnsupportedAudioFileException | RuntimeException e) {
            return -1;
        }
    }

    /**
     * The length of MPEG audio after an ID3v2 tag: from the Xing/Info tag (less the
     * encoder delay and padding a LAME tag records) or a VBRI tag, else by walking the
     * frames. The same rules as the engine's simulated audio device, so both agree.
     */
    static long mpegMillis(byte[] data) {
        int pos = 0;
        if (data.length >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
            int size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
            pos = 10 + size + ((data[5] & 0x10) != 0 ? 10 : 0);
        }
        // The first frame is a header followed by another of the same rate (or the end).
        int first = -1;
        for (; pos + 4 <= data.length; pos++) {
            int length = frameLength(header(data, pos));
            if (length <= 0) continue;
            int next = pos + length;
            if (next == data.length || (next + 4 <= data.length && frameLength(header(data, next)) > 0
                    && rate(header(data, next)) == rate(header(data, pos)))) {
                first = pos;
                break;
            }
        }
        if (first < 0) return -1;
        int h = header(data, first);
        int rate = rate(h);
        int samplesPerFrame = samplesPerFrame(h);
        int frameBytes = Math.min(frameLength(h), data.length - first);
        boolean mpeg1 = ((h >>> 19) & 3) == 3;
        boolean mono = ((h >>> 6) & 3) == 3;
        int xing = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
        if (xing + 8 <= frameBytes && (tagAt(data, first + xing, "Xing") || tagAt(data, first + xing, "Info"))) {
            int flags = be32(data, first + xing + 4);
            int field = xing + 8;
            if ((flags & 1) != 0 && field + 4 <= frameBytes) {
                long samples = (be32(data, first + field) & 0xFFFFFFFFL) * samplesPerFrame;
                field += 4;
                if ((flags & 2) != 0) field += 4;
                if ((flags & 4) != 0) field += 100;
                if ((flags & 8) != 0) field += 4;
                if (field + 24 <= frameBytes && tagAt(data, first + field, "LAME")) {
                    int p = first + field + 21;
                    long delay = ((data[p] & 0xFF) << 4) | ((data[p + 1] & 0xFF) >> 4);
                    long padding = ((data[p + 1] & 0x0F) << 8) | (data[p + 2] & 0xFF);
                    if (delay + padding < samples) samples -= delay + padding;
                }
                return Math.round(samples * 1000.0 / rate);
            }
        }
        if (36 + 18 <= frameBytes && tagAt(data, first + 36, "VBRI")) {
            long frames = be32(data, first + 36 + 14) & 0xFFFFFFFFL;
            return Math.round(frames * samplesPerFrame * 1000.0 / rate);
        }
        long samples = 0;
        pos = first;
        while (pos + 4 <= data.length) {
            int current = header(data, pos);
            int length = frameLength(current);
            if (length <= 0) break;
            if (pos + length > data.length) {
                // A cut-off last frame still decodes partly.
                samples += (long) samplesPerFrame(current) * (data.length - pos) / length;
                break;
            }
            samples += samplesPerFrame(current);
            pos += length;
        }
        return Math.round(samples * 1000.0 / rate);
    }

    private static int header(byte[] d, int p) {
        return ((d[p] & 0xFF) << 24) | ((d[p + 1] & 0xFF) << 16) | ((d[p + 2] & 0xFF) << 8) | (d[p + 3] & 0xFF);
    }

    private static int be32(byte[] d, int p) { return p + 4 <= d.length ? header(d, p) : 0; }

    private static boolean tagAt(byte[] d, int p, String tag) {
        if (p + 4 > d.length) return false;
        for (int i = 0; i < 4; i++) {
            if (d[p + i] != tag.charAt(i)) return false;
        }
        return true;
    }

    private static int rate(int header) {
        int version = (header >>> 19) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
        return SAMPLE_RATES[(header >>> 10) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    }

    private static int samplesPerFrame(int header) {
        int version = (header >>> 19) & 3;
        int layer = 4 - ((header >>> 17) & 3);
        return layer == 1 ? 384 : layer == 2 || version == 3 ? 1152 : 576;
    }

    private static int frameLength(int header) {
        if ((header >>> 21) != 0x7FF) return 0;
        int version = (header >>> 19) & 3;
        int layerBits = (header >>> 17) & 3;
        int bitrateIndex = (header >>> 12) & 15;
        int rateIndex = (header >>> 10) & 3;
        if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
        int layer = 4 - layerBits;
        int table = version == 3 ? layer - 1 : layer == 1 ? 3 : 4;
        int bitrate = BITRATES[table][bitrateIndex] * 1000;
        int rate = SAMPLE_RATES[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        int padding = (header >>> 9) & 1;
        if (layer == 1) return (12 * bitrate / rate + padding) * 4;
        if (layer == 3 && version != 3) return 72 * bitrate / rate + padding;
        return 144 * bitrate / rate + padding;
    }
}
