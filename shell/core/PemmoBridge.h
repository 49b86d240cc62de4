#pragma once

#include "engine/base/Ref.h"

// The hooks through which the game asks a hosting app to take over. The game runs on its
// own here, so each hook does nothing. GL thread.
class PemmoBridge : public stage::Ref {
  public:
    // The singleton, created on first call.
    static PemmoBridge* instance();
    // Destroys the singleton if it exists.
    static void purgeInstance();

    // Hands control to the host's title screen.
    void gameToTitle();
    // Hands control to the host's menu.
    void gameToMenu();
    // Reports progress for a host quest history entry; 0.
    int updateQuestRirekiWithQuestId(int questId, int value);

  private:
    PemmoBridge() = default;
    ~PemmoBridge() override = default;

    static PemmoBridge* instance_;
};
