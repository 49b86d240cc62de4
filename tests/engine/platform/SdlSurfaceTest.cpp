// Exercises the SDL backend itself, so it may use SDL to inject events.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/sdl/SdlSurface.h"

using namespace stage;

namespace {

// Clears the surface to a colour and reads one pixel back.
std::vector<unsigned char> clearAndRead(float r, float g, float b) {
    // Alpha is cleared to 1, so the fourth byte read back is 255 whatever the colour:
    // clearAndRead(1, 0, 0) gives {255, 0, 0, 255}. A context must be current, as these calls act
    // on whichever one is.
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> px(4);
    // One RGBA pixel of unsigned bytes fills the four bytes of px exactly. OpenGL ES 2 accepts
    // this format and type pair for any such colour buffer.
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

TEST(SdlSurfaceTest, HeadlessSurfaceHasAWorkingGles2Context) {
    SdlSurface surface;
    // Fatal on failure, because without a current context glGetString below returns null, which a
    // std::string can't be built from.
    ASSERT_TRUE(surface.create(120, 200, true)) << surface.getError();
    EXPECT_TRUE(surface.isCreated());
    EXPECT_TRUE(surface.isHeadless());
    EXPECT_EQ(surface.getWidth(), 120);
    EXPECT_EQ(surface.getHeight(), 200);
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("OpenGL ES"), std::string::npos) << version;
    EXPECT_EQ(clearAndRead(1, 0, 0), (std::vector<unsigned char>{255, 0, 0, 255}));
    surface.swap();

    // A lost context: every object of the old one is gone, the new one works.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name. It becomes a texture at its first bind, so without this
    // line glIsTexture would be false even before the context is lost.
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(surface.recreateContext()) << surface.getError();
    EXPECT_TRUE(surface.hasContext());
    // The number in texture is unchanged, but the new context has no object under it. This tells a
    // really new context from the old one made current again.
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(clearAndRead(0, 0, 1), (std::vector<unsigned char>{0, 0, 255, 255}));

    // Dropping only the context keeps the surface: makeCurrent fails meanwhile, and
    // recreateContext can start from having no context as well as from a live one.
    surface.destroyContext();
    EXPECT_FALSE(surface.hasContext());
    EXPECT_FALSE(surface.makeCurrent());
    ASSERT_TRUE(surface.recreateContext());
    EXPECT_TRUE(surface.makeCurrent());

    // destroy takes the surface too, so there is nothing left for recreateContext to build on and
    // it must return false.
    surface.destroy();
    EXPECT_FALSE(surface.isCreated());
    EXPECT_FALSE(surface.recreateContext());
}

TEST(SdlSurfaceTest, RefusesAnEmptySize) {
    SdlSurface surface;
    // One zero side is enough to refuse the size, even with a good height. The refusal leaves a
    // text in getError and the surface not created.
    EXPECT_FALSE(surface.create(0, 100, true));
    EXPECT_FALSE(surface.getError().empty());
    EXPECT_FALSE(surface.isCreated());
}

TEST(SdlSurfaceTest, MouseBecomesFingerZeroAndWindowEventsAreTranslated) {
    SdlSurface surface;
    ASSERT_TRUE(surface.create(100, 100, true)) << surface.getError();
    std::vector<InputEvent> drained;
    // Events left in the queue would come first in the next poll and shift the exact sequence
    // compared below.
    surface.pollEvents(drained);  // whatever the window sent while opening

    // SDL_Event is a union, so the position has to go into the member that matches the type:
    // motion for moves, button for presses and releases. SDL_PushEvent copies the event, so the
    // local e may go out of scope.
    auto push = [](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = button, e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    auto pushWindow = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    // Twelve events go in and nine come out: the hover, the right button and the move after the
    // release give nothing.
    push(SDL_MOUSEMOTION, 5, 5);                          // hover: no finger
    push(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);  // only the left button touches
    push(SDL_MOUSEBUTTONDOWN, 10, 20);
    push(SDL_MOUSEMOTION, 15, 25);
    push(SDL_MOUSEBUTTONUP, 16, 26);
    push(SDL_MOUSEMOTION, 30, 30);  // released: no finger
    // This press gets no button up. The window events after it have to end the finger with a
    // TouchCancelled, ahead of the Background.
    push(SDL_MOUSEBUTTONDOWN, 40, 40);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
    pushWindow(SDL_WINDOWEVENT_CLOSE);

    std::vector<InputEvent> events;
    surface.pollEvents(events);
    using T = InputEvent::Type;
    struct Expected {
        T type;
        float x, y;
    };
    // The order matters, since the loop compares index by index. For the window events x and y are
    // expected to stay 0.
    const std::vector<Expected> expected = {
        {T::TouchBegan, 10, 20}, {T::TouchMoved, 15, 25},   {T::TouchEnded, 16, 26},
        {T::TouchBegan, 40, 40}, {T::TouchCancelled, 0, 0}, {T::Background, 0, 0},
        {T::Foreground, 0, 0},   {T::Resized, 0, 0},        {T::Quit, 0, 0},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].id, 0);
        // A cancel's position is not part of what is checked; its type and id are.
        if (expected[i].type != T::TouchCancelled) {
            EXPECT_FLOAT_EQ(events[i].x, expected[i].x);
            EXPECT_FLOAT_EQ(events[i].y, expected[i].y);
        }
    }
    // Index 7 is the Resized event. The pushed window event carried no size, so the 100 x 100 has
    // to come from the surface itself.
    EXPECT_EQ(events[7].width, 100);
    EXPECT_EQ(events[7].height, 100);
}

// The desktop's keys: Escape is the system back and Ctrl+Q closes; M mutes and unmutes the
// sound without an event; other keys, repeats and Escape with Ctrl make nothing.
TEST(SdlSurfaceTest, KeysGiveBackAndQuitAndMToggleTheMute) {
    SdlSurface surface;
    ASSERT_TRUE(surface.create(100, 100, true)) << surface.getError();
    std::vector<InputEvent> drained;
    surface.pollEvents(drained);
    // Only key presses are pushed, never releases, so each call stands for one press or, with
    // repeat set, for the key being held.
    auto key = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    // The mute is shared by the whole process, so it is put into a known state before M toggles
    // it.
    AudioEngine::setMuted(false);
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, KMOD_NONE, true);  // held down: one back
    key(SDLK_ESCAPE, KMOD_LCTRL);
    key(SDLK_q);  // q alone is not quit
    key(SDLK_a);
    key(SDLK_q, KMOD_LCTRL);
    key(SDLK_m);
    std::vector<InputEvent> events;
    surface.pollEvents(events);
    // Seven presses give two events: the first plain Escape and Ctrl+Q. M shows only in isMuted.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Back);
    EXPECT_EQ(events[1].type, InputEvent::Type::Quit);
    EXPECT_TRUE(AudioEngine::isMuted());
    key(SDLK_m);
    // If Alt+M counted, it would toggle a second time and leave the sound muted, failing the last
    // check.
    key(SDLK_m, KMOD_LALT);  // not with a modifier
    events.clear();
    surface.pollEvents(events);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(AudioEngine::isMuted());
}

}  // namespace
