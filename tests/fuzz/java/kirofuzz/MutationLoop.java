package kirofuzz;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;

/**
 * A bounded random-mutation loop for parsers on the Java side, where libFuzzer does not
 * reach: each round takes a seed, applies a few mutations (bit flips, byte changes,
 * insertions and deletions, copies of a span, tokens of the format, splices with another
 * seed) and hands the bytes to the property, which throws when something does not hold.
 * It has no coverage feedback, so it keeps only the seeds and relies on many rounds. The
 * random sequence is fixed by the seed, so a run can be repeated exactly. Prints its
 * figures in libFuzzer's words, so that run-fuzz.sh reads both kinds the same way.
 */
public final class MutationLoop {
    /** The check of one input; any throwable is a finding. */
    public interface Property {
        void check(byte[] input) throws Exception;
    }

    private static final int MAX_LEN = 4096;

    private MutationLoop() {}

    /**
     * args: SECONDS MAX_RUNS ARTIFACT_PREFIX CORPUS_DIR... ; tokens are words of the format.
     * Exits 1 after writing the first failing input to ARTIFACT_PREFIX + "crash-" + its hash.
     */
    public static void run(String[] args, byte[][] tokenBytes, Property property) throws Exception {
        long seconds = Long.parseLong(args[0]);
        long maxRuns = Long.parseLong(args[1]);
        String artifactPrefix = args[2];
        List<byte[]> seeds = new ArrayList<>();
        for (int i = 3; i < args.length; i++) {
            Path dir = Path.of(args[i]);
            if (!Files.isDirectory(dir)) continue;
            try (Stream<Path> files = Files.list(dir)) {
                for (Path file : (Iterable<Path>) files.sorted()::iterator) {
                    if (Files.isRegularFile(file)) seeds.add(Files.readAllBytes(file));
                }
            }
        }
        if (seeds.isEmpty()) seeds.add(new byte[0]);

        Random random = new Random(Long.getLong("kirofuzz.seed", 1L));
        long deadline = System.nanoTime() + seconds * 1_000_000_000L;
        long runs = 0;
        // The seeds as they are, then mutants; the clock is read only every 256 rounds.
        while (runs < maxRuns && ((runs & 255) != 0 || System.nanoTime() < deadline)) {
            byte[] input = runs < seeds.size() ? seeds.get((int) runs)
                                               : mutate(seeds, tokenBytes, random);
            runs++;
            try {
                property.check(input);
            } catch (Throwable t) {
                String name = artifactPrefix + "crash-" + hash(input);
                Files.write(Path.of(name), input);
                System.out.println("==ERROR: property broken: " + t);
                t.printStackTrace(System.out);
                System.out.println("Test unit written to " + name);
                System.out.println("stat::number_of_executed_units: " + runs);
                System.exit(1);
            }
        }
        System.out.println("Done " + runs + " runs");
        System.out.println("stat::number_of_executed_units: " + runs);
    }

    static byte[] mutate(List<byte[]> seeds, byte[][] tokens, Random random) {
        byte[] data = seeds.get(random.nextInt(seeds.size())).clone();
        int rounds = 1 + random.nextInt(8);
        for (int r = 0; r < rounds; r++) {
            int at = data.length == 0 ? 0 : random.nextInt(data.length + 1);
            switch (random.nextInt(8)) {
                case 0:  // flip a bit
                    if (data.length > 0) data[Math.min(at, data.length - 1)] ^= (byte) (1 << random.nextInt(8));
                    break;
                case 1:  // any byte, often a special one
                    if (data.length > 0) {
                        byte[] special = {0, (byte) 0xff, '\n', '\r', ' ', '#', '-', '.', (byte) 0x80, (byte) 0xfe};
                        data[Math.min(at, data.length - 1)] =
                            random.nextBoolean() ? special[random.nextInt(special.length)] : (byte) random.nextInt(256);
                    }
                    break;
                case 2:  // insert random bytes
                    data = insert(data, at, randomBytes(random, 1 + random.nextInt(4)));
                    break;
                case 3:  // delete a span
                    if (data.length > 0) {
                        int start = Math.min(at, data.length - 1);
                        int end = Math.min(data.length, start + 1 + random.nextInt(16));
                        data = concat(slice(data, 0, start), slice(data, end, data.length));
                    }
                    break;
                case 4:  // copy a span elsewhere
                    if (data.length > 0) {
                        int start = random.nextInt(data.length);
                        int end = Math.min(data.length, start + 1 + random.nextInt(32));
                        data = insert(data, at, slice(data, start, end));
                    }
                    break;
                case 5:  // a token of the format
                    if (tokens.length > 0) data = insert(data, at, tokens[random.nextInt(tokens.length)]);
                    break;
                case 6:  // splice with another seed
                    byte[] other = seeds.get(random.nextInt(seeds.size()));
                    int from = other.length == 0 ? 0 : random.nextInt(other.length);
                    data = concat(slice(data, 0, at), slice(other, from, other.length));
                    break;
                default:  // a number where the input has one, or anywhere
                    String[] numbers = {"0", "-1", "1e999", "NaN", "2147483648", "9999999", "0.0001", "-0", "1e-400"};
                    data = insert(data, at, numbers[random.nextInt(numbers.length)].getBytes(StandardCharsets.UTF_8));
                    break;
            }
        }
        return data.length > MAX_LEN ? slice(data, 0, MAX_LEN) : data;
    }

    /** Tokens given as text in the charset of the format. */
    public static byte[][] tokens(java.nio.charset.Charset charset, String... words) {
        byte[][] out = new byte[words.length][];
        for (int i = 0; i < words.length; i++) out[i] = words[i].getBytes(charset);
        return out;
    }

    private static byte[] randomBytes(Random random, int n) {
        byte[] out = new byte[n];
        random.nextBytes(out);
        return out;
    }

    private static byte[] slice(byte[] data, int from, int to) {
        byte[] out = new byte[Math.max(0, to - from)];
        System.arraycopy(data, from, out, 0, out.length);
        return out;
    }

    private static byte[] concat(byte[] a, byte[] b) {
        byte[] out = new byte[a.length + b.length];
        System.arraycopy(a, 0, out, 0, a.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }

    private static byte[] insert(byte[] data, int at, byte[] piece) {
        return concat(concat(slice(data, 0, at), piece), slice(data, at, data.length));
    }

    private static String hash(byte[] input) throws NoSuchAlgorithmException {
        return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-1").digest(input));
    }

    /** A scratch file for inputs that the code under test reads from disk; removed at exit. */
    public static Path scratchFile(String name) throws IOException {
        Path dir = Files.createTempDirectory(Path.of(System.getProperty("kirofuzz.tmp", System.getProperty("java.io.tmpdir"))), "kiro-fuzz-");
        Path file = dir.resolve(name);
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                Files.deleteIfExists(file);
                Files.deleteIfExists(dir);
            } catch (IOException ignored) {
                // a scratch folder left in the temporary folder
            }
        }));
        return file;
    }
}
