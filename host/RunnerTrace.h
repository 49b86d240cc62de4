#pragma once

#include <string>

namespace kiro {

// Reports the library's side of the runner's trace (scenes entering the stage, sound
// effects and music) to the host's Java trace writer. GL thread.
class RunnerTrace {
  public:
    // Installs the director's scene observer and the audio engine's observer.
    static void start();
    // Writes one event: ev plus JSON members without braces ("" for none).
    static void emit(const char* ev, const std::string& fields);
};

}  // namespace kiro
