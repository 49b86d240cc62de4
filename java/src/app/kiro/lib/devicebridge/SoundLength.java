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

    /** Sums the samples of every MPEG audio frame after an ID3v2 tag. */
    static long mpegMillis(byte[] data) {
        int pos = 0;
        if (data.length >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
            int size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
            pos = 10 + size + ((data[5] & 0x10) != 0 ? 10 : 0);
        }
        double seconds = 0;
        boolean first = true;
        int frames = 0;
        while (pos + 4 <= data.length) {
            int header = ((data[pos] & 0xFF) << 24) | ((data[pos + 1] & 0xFF) << 16)
                    | ((data[pos + 2] & 0xFF) << 8) | (data[pos + 3] & 0xFF);
            int length = frameLength(header);
            if (length <= 0) {
                pos++;  // not a frame start: resynchronise
                continue;
            }
            int version = (header >>> 19) & 3;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
            int layer = 4 - ((header >>> 17) & 3);
            int rate = SAMPLE_RATES[(header >>> 10) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
            int samples = layer == 1 ? 384 : layer == 2 || version == 3 ? 1152 : 576;
            // The first frame of an encoder's Xing/Info header carries no sound.
            if (!(first && hasInfoTag(data, pos, length))) {
                seconds += (double) samples / rate;
                frames++;
            }
            first = false;
            pos += length;
        }
        return frames == 0 ? -1 : Math.round(seconds * 1000.0);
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

    private static boolean hasInfoTag(byte[] data, int pos, int length) {
        int end = Math.min(data.length - 4, pos + Math.min(length, 64));
        for (int i = pos + 4; i < end; i++) {
            if ((data[i] == 'X' && data[i + 1] == 'i' && data[i + 2] == 'n' && data[i + 3] == 'g')
                    || (data[i] == 'I' && data[i + 1] == 'n' && data[i + 2] == 'f' && data[i + 3] == 'o')) {
                return true;
            }
        }
        return false;
    }
}
