// Draws the widgets of every UI root (an object with a UISystem) over the game with Dear
// ImGui's draw lists, and turns the focused UIInput into a real text field.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RenderPass.h"

namespace engine {

class WindowHost;

// Depth-first, so children cover their parent and later siblings earlier ones. Only the
// text field takes input through ImGui; text lists scroll with the wheel or a drag.
class UiRenderer final : public RenderPass {
public:
    // Give it to the window it draws in (as its last pass), which keeps it; it hears the
    // window's events. The window's GL context must be current.
    explicit UiRenderer(WindowHost& window);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Lays out the frame's widgets (Draw does it itself when the window did not ask).
    void Prepare(const Viewport& viewport) override;
    // True while an opaque full-screen sprite (a menu's background) hides the game.
    bool CoversViewport() const override;
    void Draw(const Viewport& viewport) override;

    // While the player types into a text field, keys are the field's: the game's own key
    // handling (the back key) should leave them alone.
    bool Typing() const;

    // The pictures (UITexture paths) it keeps textures of, at their sizes in texels: those
    // the last frame drew, each cut to its part on show and no larger than it shows.
    struct HeldPicture {
        std::string path;
        int width = 0, height = 0;
    };
    std::vector<HeldPicture> HeldPictures() const;

    // Typing as a keyboard would, through SDL's queue: text, and keys that go down in one
    // frame and up in a later one (scripts, tests).
    enum class Key { Return, Backspace, Escape };
    static void PostTextInput(std::string_view utf8);
    static void PostKey(Key key, bool down);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
