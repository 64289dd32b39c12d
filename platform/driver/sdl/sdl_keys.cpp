// Keyboard tables of the SDL host: SDL scancodes to PC scan codes, SDL keys
// to PM virtual keys.
#include "driver/sdl/sdl_driver.h"
#include "os2.h"

namespace pm::driver {

unsigned SdlScanToPc(SDL_Scancode scancode) {
    // Indexed by SDL (USB) scancode from SDL_SCANCODE_A (4) to SDL_SCANCODE_APPLICATION (101).
    static const unsigned char kPc[] = {
        0,    0,    0,    0,                                                           // none
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
        0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                    // 1-0
        0x1C, 0x01, 0x0E, 0x0F, 0x39,                    // Return Escape Backspace Tab Space
        0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28,  // - = [ ] \ non-US# ; '
        0x29, 0x33, 0x34, 0x35, 0x3A,                    // ` , . / CapsLock
        0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,  // F1-F12
        0x37, 0x46, 0x45, 0x52, 0x47, 0x49, 0x53, 0x4F, 0x51,  // PrtSc ScrLk Pause Ins Home PgUp Del End PgDn
        0x4D, 0x4B, 0x50, 0x48, 0x45,                          // Right Left Down Up NumLock
        0x35, 0x37, 0x4A, 0x4E, 0x1C,                          // keypad / * - + Enter
        0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,  // keypad 1-9 0 .
        0x56, 0x5D,                                                        // non-US \, Application
    };
    if (scancode >= 0 && static_cast<unsigned>(scancode) < sizeof kPc) return kPc[scancode];
    switch (scancode) {
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return 0x1D;
        case SDL_SCANCODE_LSHIFT:
            return 0x2A;
        case SDL_SCANCODE_RSHIFT:
            return 0x36;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return 0x38;
        case SDL_SCANCODE_LGUI:
            return 0x5B;
        case SDL_SCANCODE_RGUI:
            return 0x5C;
        case SDL_SCANCODE_SYSREQ:
            return 0x54;
        default:
            return 0;
    }
}

unsigned SdlKeyToVk(SDL_Keycode sym, Uint16 mod) {
    bool numLock = (mod & KMOD_NUM) != 0;
    switch (sym) {
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? VK_BACKTAB : VK_TAB;
        case SDLK_RETURN:
            return VK_NEWLINE;
        case SDLK_KP_ENTER:
            return VK_ENTER;
        case SDLK_ESCAPE:
            return VK_ESC;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_BACKSPACE:
            return VK_BACKSPACE;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PAGEUP;
        case SDLK_PAGEDOWN:
            return VK_PAGEDOWN;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CTRL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_ALT;
        case SDLK_MODE:
            return VK_ALTGRAF;
        case SDLK_CAPSLOCK:
            return VK_CAPSLOCK;
        case SDLK_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDLK_SCROLLLOCK:
            return VK_SCRLLOCK;
        case SDLK_PAUSE:
            return (mod & KMOD_CTRL) ? VK_BREAK : VK_PAUSE;
        case SDLK_PRINTSCREEN:
            return VK_PRINTSCRN;
        case SDLK_SYSREQ:
            return VK_SYSRQ;
        // Without Num Lock the keypad is a second set of cursor keys.
        case SDLK_KP_8:
            return numLock ? 0 : VK_UP;
        case SDLK_KP_2:
            return numLock ? 0 : VK_DOWN;
        case SDLK_KP_4:
            return numLock ? 0 : VK_LEFT;
        case SDLK_KP_6:
            return numLock ? 0 : VK_RIGHT;
        case SDLK_KP_7:
            return numLock ? 0 : VK_HOME;
        case SDLK_KP_1:
            return numLock ? 0 : VK_END;
        case SDLK_KP_9:
            return numLock ? 0 : VK_PAGEUP;
        case SDLK_KP_3:
            return numLock ? 0 : VK_PAGEDOWN;
        case SDLK_KP_0:
            return numLock ? 0 : VK_INSERT;
        case SDLK_KP_PERIOD:
            return numLock ? 0 : VK_DELETE;
        default:
            break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + static_cast<unsigned>(sym - SDLK_F1);
    return 0;
}

}  // namespace pm::driver
