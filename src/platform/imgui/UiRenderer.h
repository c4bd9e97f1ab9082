// Draws the widgets of every UI root (an active object with a UISystem) over the game
// with Dear ImGui's draw lists: depth-first, children over their parent and later siblings
// over earlier ones, from the objects' canvas positions and scales and the widgets'
// DrawColor. A UIInput with the focus becomes a real text field the player types into;
// nothing else takes the pointer from the game. Text lists scroll with the mouse wheel or
// a drag across them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gl/RenderPass.h"

namespace engine {

class SdlWindow;

class UiRenderer final : public RenderPass {
public:
    // Give it to the window it draws in (SdlWindow::AddPass), which keeps it and hands it
    // its events; the window's GL context must be current.
    explicit UiRenderer(SdlWindow& window);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Draw(const Viewport& viewport) override;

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
