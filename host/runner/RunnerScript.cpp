/*
 * Turns a script's bytes into commands sorted by frame. load reads the file whole, within the size
 * limit, and hands the text to parse, which splits it into lines, cuts comments and gives each
 * remaining line to parseLine. There the small word readers run in && chains: the first that fails
 * leaves its reason in why, and parse puts the name and line number before it. The first bad line
 * fails the whole script, so a caller gets every command or none.
 */
#include "host/runner/RunnerScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <regex>
#include <sstream>

#include "engine/base/Utf8.h"

namespace kiro {
namespace {

// The white space that separates words, as Java's \s: space, tab, line feed, vertical
// tab, form feed, carriage return.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Trims what Java's String.trim() trims: every character up to the space.
std::string trimmed(const std::string& text) {
    // Bytes are compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be
    // negative and be trimmed as white space.
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // After trailing white space start equals the text's size, so no empty word is added.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::string lowered(std::string text) {
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte characters stay
    // whole.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The line after its first n words, as written (inner spacing kept), trimmed.
std::string rest(const std::string& text, size_t n) {
    // Skips words by the same isSpace as words(), so both count alike: for "2 form-text 7 ok
    // Hello  you" and n = 4 the result is "Hello  you". With fewer than n words i stops at the end
    // and the result is empty.
    size_t i = 0;
    for (size_t word = 0; word < n; ++word) {
        while (i < text.size() && isSpace(text[i])) ++i;
        while (i < text.size() && !isSpace(text[i])) ++i;
    }
    return trimmed(text.substr(i));
}

// The readers of a line's words: each gives false with the reason in why. No exceptions:
// the browser build has none.
bool number(const std::string& s, const char* what, double& value, std::string& why) {
    // Plain decimals only: hex floats, "inf", "nan" and suffixes such as "1f" are not
    // numbers of a script.
    static const std::regex decimal("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?");
    if (std::regex_match(s, decimal)) {
        // The classic locale: the host process may have set one with a decimal comma.
        std::istringstream in(s);
        in.imbue(std::locale::classic());
        in >> value;
        // The pattern sets no limit on size: "1e999" matches it but does not fit a double, and is
        // refused here.
        if (!in.fail() && std::isfinite(value)) return true;
    }
    why = std::string("bad ") + what + " \"" + s + "\"";
    return false;
}

bool integer(const std::string& s, const char* what, int& value, std::string& why) {
    static const std::regex digits("[+-]?[0-9]+");
    if (std::regex_match(s, digits)) {
        // strtoll sets errno on overflow but never clears it, so an older error would make a good
        // number fail.
        errno = 0;
        const long long parsed = std::strtoll(s.c_str(), nullptr, 10);
        // Parsed wider than int, so that "2147483648" is seen as out of range instead of being cut
        // down to fit.
        if (errno == 0 && parsed >= INT_MIN && parsed <= INT_MAX) {
            value = static_cast<int>(parsed);
            return true;
        }
    }
    why = std::string("bad ") + what + " \"" + s + "\"";
    return false;
}

bool coordinate(const std::string& s, float& value, std::string& why) {
    // The range is checked on the double, before it narrows to float; 1000000 itself is still
    // accepted.
    double parsed = 0;
    if (!number(s, "coordinate", parsed, why)) return false;
    if (std::fabs(parsed) > 1e6) {
        why = "coordinate out of range \"" + s + "\"";
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

bool touchId(const std::string& s, int& id, std::string& why) {
    if (integer(s, "touch id", id, why) && id >= 0) return true;
    // "-1" passes integer(), which then leaves why unset, so the reason is written here for both
    // kinds of failure.
    why = "bad touch id \"" + s + "\"";
    return false;
}

bool confirmed(const std::string& s, bool& ok, std::string& why) {
    const std::string word = lowered(s);
    ok = word == "ok";
    if (ok || word == "cancel") return true;
    why = "expected ok or cancel, not \"" + s + "\"";
    return false;
}

bool arity(const std::vector<std::string>& w, size_t n, std::string& why) {
    // n counts the time and the command word too, hence n - 2 in the message: tap asks for 4 words
    // and "takes 2 arguments". w must hold at least two words, which parseLine checks first.
    if (w.size() == n) return true;
    why = w[1] + " takes " + std::to_string(n - 2) + " argument" + (n == 3 ? "" : "s");
    return false;
}

// One command from the words of a line (and the line's text, for the rests of lines); false
// with the reason in why.
bool parseLine(const std::vector<std::string>& w, const std::string& text, RunnerCommand& c,
               std::string& why) {
    if (w.size() < 2) {
        why = "expected a time and a command";
        return false;
    }
    // The time becomes a frame by rounding t * 60 up: 0.1 s is frame 6, 0.11 s (6.6) is frame 7.
    // The 1e-6 taken off first keeps a product that floating point left just above a whole number
    // from landing one frame late.
    double t = 0;
    if (!number(w[0], "time", t, why)) return false;
    // The upper bound also keeps the frame within a 32-bit long: 1e7 s is 600 million frames.
    if (t < 0 || t > 1e7) {
        why = "time out of range";
        return false;
    }
    // The frame in which the runner's clock (1/60 s a frame) reaches t.
    c.frame = static_cast<long>(std::ceil(t * 60.0 - 1e-6));
    c.name = lowered(w[1]);
    const std::string& name = c.name;
    if (name == "tap") {
        // arity must come first in these chains: it proves that w[2] and the words after it exist.
        return arity(w, 4, why) && coordinate(w[2], c.x, why) && coordinate(w[3], c.y, why);
    }
    if (name == "down" || name == "move" || name == "up") {
        return arity(w, 5, why) && touchId(w[2], c.id, why) && coordinate(w[3], c.x, why) &&
               coordinate(w[4], c.y, why);
    }
    if (name == "background" || name == "foreground" || name == "back" || name == "surface-lost" ||
        name == "wait-network" || name == "app-exit") {
        c.ok = name == "app-exit";
        return arity(w, 2, why);
    }
    if (name == "shot" || name == "dump") {
        if (!arity(w, 3, why)) return false;
        // The file name is a single word: one with a space in it fails the arity check.
        c.file = w[2];
        return true;
    }
    if (name == "dialog-button") {
        c.ok = true;
        return arity(w, 3, why) && integer(w[2], "button", c.id, why);
    }
    if (name == "form-text") {
        // Four words are enough because the text may be empty: "3 form-text 1 cancel" gives one
        // empty text.
        if (w.size() < 4) {
            why = "form-text takes an id, ok or cancel, and a text";
            return false;
        }
        // The text is the rest of the line as written (it may be empty or hold spaces).
        c.texts = {rest(text, 4)};
        return integer(w[2], "form id", c.id, why) && confirmed(w[3], c.ok, why);
    }
    if (name == "form-date") {
        if (!arity(w, 7, why) || !integer(w[2], "form id", c.id, why) ||
            !confirmed(w[3], c.ok, why))
            return false;
        // The date stays as the words written, so "05" is passed on as "05".
        c.texts = {w[4], w[5], w[6]};
        return true;
    }
    if (name == "view-closed") {
        if (!arity(w, 3, why)) return false;
        const std::string kind = lowered(w[2]);
        if (kind != "browser" && kind != "movie" && kind != "mail") {
            why = "bad view \"" + w[2] + "\" (browser, movie or mail)";
            return false;
        }
        // The lower-case kind is stored, so "Movie" in a script arrives as "movie".
        c.ok = true;
        c.texts = {kind};
        return true;
    }
    if (name == "media-picked") {
        if (w.size() < 3) {
            why = "media-picked takes a path or -";
            return false;
        }
        // Taken as the rest of the line, so unlike a shot's file this path may hold spaces.
        const std::string path = rest(text, 2);
        c.ok = true;
        c.texts = {path == "-" ? std::string() : path};
        return true;
    }
    if (name == "host-return") {
        c.ok = true;
        return arity(w, 3, why) && integer(w[2], "value", c.id, why);
    }
    why = "unknown command \"" + w[1] + "\"";
    return false;
}

}  // namespace

bool RunnerScript::load(const std::string& path, const std::string& name, RunnerScript& script,
                        std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read script " + name + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than a script may have tells a longer file without reading it whole.
    std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
    // A short count from fread can mean the end of the file or an error; ferror tells them apart
    // and has to be asked before fclose.
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read script " + name;
        return false;
    }
    // Drops the zero bytes the buffer was filled with, which would otherwise be parsed as part of
    // the last line.
    text.resize(got);
    if (static_cast<long>(got) > kMaxBytes) {
        error = name + ": longer than " + std::to_string(kMaxBytes >> 20) + " MiB, not a script";
        return false;
    }
    return parse(text, name, script, error);
}

bool RunnerScript::parse(const std::string& text, const std::string& name, RunnerScript& script,
                         std::string& error) {
    // Emptied before anything can fail, so a script object used again never keeps old commands
    // after an error here.
    script.commands_.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        // Accepts CR LF line ends. The end > start test keeps an empty line from looking at the
        // byte before it.
        if (end > start && text[end - 1] == '\r') --end;
        std::string line = text.substr(start, end - start);
        // Checked before comments are cut, so a comment must be UTF-8 too. The current line is not
        // in lines yet, hence size() + 1.
        if (!stage::isValidUtf8(line)) {
            error = name + ":" + std::to_string(lines.size() + 1) + ": not UTF-8 text";
            return false;
        }
        lines.push_back(std::move(line));
        start = next;
    }
    static const std::string kByteOrderMark = "\xef\xbb\xbf";
    // Left in place, the mark would stick to the first word and its time would not read as a
    // number.
    if (!lines.empty() && lines[0].compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        lines[0].erase(0, kByteOrderMark.size());

    for (size_t i = 0; i < lines.size(); ++i) {
        // The cut is made at the first '#' wherever it stands, so a text or path cannot contain
        // one. Without a '#', find gives npos and substr keeps the whole line.
        std::string line = lines[i].substr(0, lines[i].find('#'));
        line = trimmed(line);
        if (line.empty()) continue;
        RunnerCommand command;
        // Blank and comment lines are counted too, so the number matches the line in the file.
        command.line = static_cast<int>(i + 1);
        std::string why;
        if (!parseLine(words(line), line, command, why)) {
            error = name + ":" + std::to_string(i + 1) + ": " + why + ": " + trimmed(lines[i]);
            script.commands_.clear();
            return false;
        }
        script.commands_.push_back(std::move(command));
    }
    // Commands of one frame keep their file order.
    std::stable_sort(
        script.commands_.begin(), script.commands_.end(),
        [](const RunnerCommand& a, const RunnerCommand& b) { return a.frame < b.frame; });
    return true;
}

long RunnerScript::lastFrame() const {
    long last = -1;
    for (const RunnerCommand& c : commands_) last = std::max(last, c.frame);
    return last;
}

}  // namespace kiro
