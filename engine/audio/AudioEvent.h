#pragma once

#include <string>

namespace stage {

// One call made on the audio engine, as reported to its observer (the headless runner
// turns these into trace lines). Paths are the ones the caller passed.
struct AudioEvent {
    enum class Kind {
        Effect,         // playEffect: path, id (0 when nothing started), loop
        EffectStop,     // stopEffect: id; stopAllEffects: id 0
        EffectPause,    // pauseEffect: id; pauseAllEffects: id 0
        EffectResume,   // resumeEffect: id; resumeAllEffects: id 0
        EffectPreload,  // preloadEffect: path
        EffectUnload,   // unloadEffect: path
        EffectsVolume,  // setEffectsVolume: value
        Music,          // background music: op, with path, loop, value where they apply
    };
    enum class MusicOp { Preload, Play, Stop, Pause, Resume, Rewind, Volume };

    Kind kind = Kind::Effect;
    MusicOp op = MusicOp::Play;  // only for Kind::Music
    std::string path;
    unsigned id = 0;
    bool loop = false;
    float value = 0.0f;

    // Trace name of a music operation: "preload", "play", "stop", "pause", "resume",
    // "rewind" or "volume".
    static const char* musicOpName(MusicOp op);
};

}  // namespace stage
