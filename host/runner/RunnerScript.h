#pragma once

#include <string>
#include <vector>

namespace kiro {

// One line of a runner script. frame is the first runner frame (1/60 s each) at or after
// the line's time; line is its line number in the file.
struct RunnerCommand {
    long frame = 0;
    // The command word in lower case: tap, down, move, up, background, foreground, back,
    // surface-lost, wait-network, shot, dump, dialog-button, form-text, form-date,
    // view-closed, media-picked, app-exit, host-return.
    std::string name;
    // The finger (down, move, up), the button (dialog-button), the form's id (form-text,
    // form-date) or the value (host-return).
    int id = 0;
    // Design points (tap, down, move, up).
    float x = 0, y = 0;
    // The file of shot and dump, as written.
    std::string file;
    int line = 0;
    // Whether a form was confirmed (form-text, form-date).
    bool ok = false;
    // form-text: the text; form-date: year, month, day; view-closed: the view's kind;
    // media-picked: the path ("" for nothing picked).
    std::vector<std::string> texts;
};

// A runner script: timed input, one command a line ("T tap X Y", "T down ID X Y",
// "T move ID X Y", "T up ID X Y" in design points, "T background", "T foreground",
// "T back", "T surface-lost", "T wait-network", "T shot FILE.png", "T dump FILE.json", and
// the answers "T dialog-button N", "T form-text ID ok|cancel TEXT",
// "T form-date ID ok|cancel Y M D", "T view-closed browser|movie|mail",
// "T media-picked PATH|-", "T app-exit", "T host-return N"); "#" starts a comment. Both
// hosts read scripts here, so a script means the same to the desktop and the browser.
// Any thread; no shared state.
class RunnerScript {
  public:
    // Scripts are short texts; anything longer is not one (a device, a wrong file).
    static constexpr long kMaxBytes = 1L << 20;

    // Reads a UTF-8 script of at most kMaxBytes bytes (a byte-order mark at the start is
    // allowed); name is the file as errors call it. False with the one-line reason in error
    // ("NAME:LINE: what is wrong: the line") when the file cannot be read or is not a script.
    static bool load(const std::string& path, const std::string& name, RunnerScript& script,
                     std::string& error);
    // The same for text already read.
    static bool parse(const std::string& text, const std::string& name, RunnerScript& script,
                      std::string& error);

    // The commands by frame; those of one frame keep their order in the file.
    const std::vector<RunnerCommand>& commands() const { return commands_; }
    // The frame of the last command, -1 for an empty script.
    long lastFrame() const;

  private:
    std::vector<RunnerCommand> commands_;
};

}  // namespace kiro
