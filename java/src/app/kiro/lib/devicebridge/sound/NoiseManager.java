package app.kiro.lib.devicebridge.sound;

import java.io.File;
import java.io.IOException;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.DataLine;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.TargetDataLine;

/**
 * The voice recorder: records the microphone to a WAV file through javax.sound and
 * reports the input level. Without a microphone, recordStart does nothing and the
 * queries answer false and 0. GL thread; the capture runs on a worker of its own.
 */
public final class NoiseManager {
    /** Input level (0..1) above which the user is taken to be talking. */
    private static final float TALK_LEVEL = 0.1f;

    private static String fileName = "record.wav";
    private static float sampleRate = 22050f;
    private static TargetDataLine line;
    private static Thread worker;
    private static volatile float level;
    private static volatile boolean recording;

    private NoiseManager() {}

    public static synchronized void setRecordFileName(String name) {
        if (name != null && !name.isEmpty()) fileName = name;
    }

    public static synchronized void setRecordSoundRate(float rate) {
        if (rate >= 8000f && rate <= 96000f) sampleRate = rate;
    }

    /** Starts recording to the file name set before; nothing happens without a microphone. */
    public static synchronized void recordStart() {
        if (line != null) return;
        AudioFormat format = new AudioFormat(sampleRate, 16, 1, true, false);
        DataLine.Info info = new DataLine.Info(TargetDataLine.class, format);
        try {
            if (!AudioSystem.isLineSupported(info)) return;
            TargetDataLine opened = (TargetDataLine) AudioSystem.getLine(info);
            opened.open(format);
            opened.start();
            line = opened;
        } catch (LineUnavailableException | IllegalArgumentException | SecurityException e) {
            return;
        }
        recording = true;
        final TargetDataLine source = line;
        final File target = new File(fileName);
        worker = new Thread(() -> capture(source, target), "kiro-recorder");
        worker.setDaemon(true);
        worker.start();
    }

    /** Stops recording; the file is complete afterwards. */
    public static synchronized void recordStop() {
        if (line == null) return;
        recording = false;
        line.stop();
        line.close();
        try {
            worker.join(2000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        line = null;
        worker = null;
        level = 0;
    }

    /** Ends the recorder and releases the microphone. */
    public static synchronized void recordEnd() { recordStop(); }

    public static float getRecordLevel() { return level; }

    public static boolean isTalking() { return recording && level > TALK_LEVEL; }

    public static boolean isStart() { return recording; }

    public static synchronized boolean isRecord() { return line != null; }

    private static void capture(TargetDataLine source, File target) {
        AudioInputStream stream = new AudioInputStream(new LevelStream(source), source.getFormat(), AudioSystem.NOT_SPECIFIED);
        try {
            AudioSystem.write(stream, AudioFileFormat.Type.WAVE, target);
        } catch (IOException e) {
            recording = false;
        }
    }

    /** Reads the line and keeps the peak level of each block. */
    private static final class LevelStream extends java.io.InputStream {
        private final TargetDataLine source;

        LevelStream(TargetDataLine source) { this.source = source; }

        @Override
        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xFF;
        }

        @Override
        public int read(byte[] b, int off, int len) {
            if (!recording) return -1;
            int n = source.read(b, off, len - (len % 2));
            if (n <= 0) return recording ? 0 : -1;
            int peak = 0;
            for (int i = off; i + 1 < off + n; i += 2) {
                int sample = Math.abs((short) ((b[i] & 0xFF) | (b[i + 1] << 8)));
                if (sample > peak) peak = sample;
            }
            level = peak / 32768f;
            return n;
        }
    }
}
