#include "platform/windows/sdl_front_end.h"

#include "platform/base/clock.h"
#include "platform/windows/drawn_message_box.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_input.h"
#include "platform/windows/window_messages.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <string_view>

namespace {

// The device's virtual key of an SDL key, or 0 for keys the program does not know.
UINT VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<UINT>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<UINT>('0' + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    }
    switch (key) {
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    default:
        return 0;
    }
}

// SDL's video drivers that show nothing to anyone.
bool IsDisplayDriver(std::string_view driver) {
    return driver != "offscreen" && driver != "dummy";
}

} // namespace

bool CSdlFrontEnd::Open(const char* title, std::string& error) {
    // The program's own handlers (platform/windows/close_signals.h) deal with SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own framebuffer: a renderer behind SDL_GetWindowSurface would make the window anew
    // (for an OpenGL context), and an 800 x 480 copy needs no acceleration.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A touch screen has no focus click: the tap that brings the window forward is a tap too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Without a display variable SDL would only try its drivers in turn (the Wayland client printing its own
    // complaint on the way) and end on one that draws into memory; a driver named in SDL_VIDEODRIVER is
    // still tried.
    const auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back on drivers that draw into memory: the window would open where nobody
    // sees it. Only a run that names such a driver in SDL_VIDEODRIVER gets one.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && !IsDisplayDriver(driver)) {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos) {
            error = "no display: DISPLAY and WAYLAND_DISPLAY name none that can be reached";
            return false;
        }
    }
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH,
                                SCREEN_HEIGHT, SDL_WINDOW_SHOWN);
    cairo_surface_t* screen = GetScreenSurface();
    m_screen = m_window ? SDL_CreateRGBSurfaceWithFormatFrom(
                              cairo_image_surface_get_data(screen), SCREEN_WIDTH, SCREEN_HEIGHT, 32,
                              cairo_image_surface_get_stride(screen), SDL_PIXELFORMAT_RGB888)
                        : nullptr;
    m_wakeEvent = SDL_RegisterEvents(1);
    if (!m_window || !m_screen || m_wakeEvent == static_cast<Uint32>(-1)) {
        error = SDL_GetError();
        return false;
    }
    m_previous = InstallFrontEnd(this);
    m_previousPresenter = SetMessageBoxPresenter(PresentDrawnMessageBox);
    m_installed = true;
    return true;
}

CSdlFrontEnd::~CSdlFrontEnd() {
    if (m_installed) {
        SetMessageBoxPresenter(std::move(m_previousPresenter));
        InstallFrontEnd(m_previous);
    }
    if (m_screen) {
        SDL_FreeSurface(m_screen);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CSdlFrontEnd::Wake() {
    // One wake event for each wait is enough: Idle clears the mark before it looks at the queue's post
    // count, so that a post made after that look always pushes one.
    if (m_wakeEvent && !m_wakePending.exchange(true)) {
        SDL_Event event{};
        event.type = m_wakeEvent;
        // A wake event that SDL refused (its queue full, the events stopped, or an event filter dropping it)
        // ends no wait: left marked, it would keep every later post from pushing one, and the wait would
        // sleep through all of them. A full queue does not let the wait sleep, so the post that the refused
        // event was for is found once the queue has been drained.
        if (SDL_PushEvent(&event) != 1) {
            m_wakePending = false;
        }
    }
}

void CSdlFrontEnd::Present() {
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    if (!window) {
        return;
    }
    cairo_surface_flush(GetScreenSurface());
    SDL_BlitSurface(m_screen, nullptr, window, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

void CSdlFrontEnd::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            InjectMouseDown(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            InjectMouseUp(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK) {
            InjectMouseMove(event.motion.x, event.motion.y);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const UINT key = VirtualKey(event.key.keysym.sym)) {
            InjectKey(key, event.type == SDL_KEYDOWN);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            PostMessage(nullptr, WM_CLOSE_MAIN_FRAME, 0, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            m_exposed = true;
        }
        break;
    default:
        // The wake event has done its work by ending the wait.
        break;
    }
}

void CSdlFrontEnd::Idle(const IdleRequest& request) {
    if (TakeScreenDirty() || m_exposed) {
        m_exposed = false;
        Present();
    }
    // The mark is cleared here, and not when the wake event arrives: a wake event that never arrives (taken
    // out of SDL's queue by a flush, as setting an event filter does) must not keep later posts from
    // waking this wait.
    m_wakePending = false;
    if (PostCount() != request.postMark) {
        return;
    }
    // Nothing bounds the wait but the next timer. Every post, from any thread (a signal's close request, a
    // search's completion, a removed storage card, a second copy's start), wakes it through Wake; input and
    // the window's own events are SDL's events. Only a timer has nothing that wakes the wait: it just falls
    // due, so its due time is the wait's time-out.
    SDL_Event event;
    std::int32_t waitMs = -1;
    if (request.nextTimerDue) {
        const auto left = static_cast<std::int32_t>(*request.nextTimerDue - GetTickCount());
        waitMs = std::max<std::int32_t>(left, 0);
    }
    bool got = SDL_WaitEventTimeout(&event, waitMs) != 0;
    while (got) {
        Handle(event);
        got = SDL_PollEvent(&event) != 0;
    }
}
