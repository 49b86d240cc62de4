package app.kiro.stage;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import kirofuzz.MutationLoop;

/**
 * The runner's script loader: any file either loads or is refused with a message that
 * names the file and a line of it; nothing else escapes. A loaded script has its commands
 * in frame order, each at a frame of its time (not negative) and on a line of the file.
 */
public final class ScriptFuzz {
    private static final String[] TOKENS = {
        "tap", "down", "move", "up", "background", "foreground", "surface-lost", "shot", "dump",
        "dialog-button", "form-text", "form-date", "view-closed", "media-picked", "app-exit",
        "host-return", "wait-network", "ok", "cancel", "browser", "movie", "mail", " ", "\t",
        "\n", "\r\n", "#", "\uFEFF", "1.5", "1e7", "-", "x.png", "x.json",
    };

    private ScriptFuzz() {}

    public static void main(String[] args) throws Exception {
        Path file = MutationLoop.scratchFile("script.txt");
        Pattern named = Pattern.compile("^" + Pattern.quote(file.toString()) + ":(\\d+): .*", Pattern.DOTALL);
        MutationLoop.run(args, MutationLoop.tokens(StandardCharsets.UTF_8, TOKENS), input -> {
            Files.write(file, input);
            int lines = lineCount(input);
            Script script;
            try {
                script = Script.load(file);
            } catch (Script.ScriptException e) {
                Matcher m = named.matcher(e.getMessage());
                if (!m.matches()) throw new AssertionError("a refusal names its line: " + e.getMessage());
                int line = Integer.parseInt(m.group(1));
                if (line < 1 || line > lines) throw new AssertionError("line " + line + " of " + lines);
                return;
            }
            long previous = -1;
            for (Script.Command c : script.commands()) {
                if (c.frame < 0 || c.frame < previous) throw new AssertionError("commands in frame order");
                if (c.line < 1 || c.line > lines) throw new AssertionError("a command on a line of the file");
                previous = c.frame;
            }
            if (script.lastFrame() != previous) throw new AssertionError("the last frame");
        });
    }

    // Lines as the loader counts them: split at line feeds, none after a final one.
    private static int lineCount(byte[] input) {
        int lines = 0;
        for (byte b : input) if (b == '\n') lines++;
        return input.length > 0 && input[input.length - 1] != '\n' ? lines + 1 : lines;
    }
}
