// The front end for people: one SDL2 window of 800 x 480 that shows the screen surface.
//
// The mouse stands for the finger: a left-button press and release become WM_LBUTTONDOWN and WM_LBUTTONUP,
// and moves while the button is held WM_MOUSEMOVE (a touch screen feels no hovering finger). Keys become
// WM_KEYDOWN and WM_KEYUP. The window's close button asks for the main frame to be closed. The screen is
// presented whenever the loops go idle after something was drawn. Time is the host's clock.
#pragma once

#include "platform/windows/front_end.h"
#include "platform/windows/message_box.h"

#include <SDL.h>
#include <atomic>
#include <string>

class CSdlFrontEnd : public CFrontEnd {
public:
    CSdlFrontEnd() = default;
    ~CSdlFrontEnd() override;
    CSdlFrontEnd(const CSdlFrontEnd&) = delete;
    CSdlFrontEnd& operator=(const CSdlFrontEnd&) = delete;

    // Opens the window and installs the front end (and the drawn message box); false with SDL's reason
    // when there is no display to open it on.
    bool Open(const char* title, std::string& error);
    SDL_Window* Window() const { return m_window; }

    void Idle(const IdleRequest& request) override;
    void Wake() override;

private:
    void Present();
    void Handle(const SDL_Event& event);

    SDL_Window* m_window = nullptr;
    SDL_Surface* m_screen = nullptr;
    Uint32 m_wakeEvent = 0;
    // A wake event has been pushed since Idle last looked at the message queue's post count.
    std::atomic<bool> m_wakePending{false};
    bool m_exposed = true;
    bool m_installed = false;
    CFrontEnd* m_previous = nullptr;
    MessageBoxPresenter m_previousPresenter;
};
