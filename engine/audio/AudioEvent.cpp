/*
 * Maps each music operation to the fixed word that stands for it in traces.
 */
#include "engine/audio/AudioEvent.h"

namespace stage {

const char* AudioEvent::musicOpName(MusicOp op) {
    switch (op) {
        case MusicOp::Preload:
            return "preload";
        case MusicOp::Play:
            return "play";
        case MusicOp::Stop:
            return "stop";
        case MusicOp::Pause:
            return "pause";
        case MusicOp::Resume:
            return "resume";
        case MusicOp::Rewind:
            return "rewind";
        case MusicOp::Volume:
            return "volume";
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return "";
}

}  // namespace stage
