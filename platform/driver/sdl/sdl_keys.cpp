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
    static const struct {
        SDL_Scancode sdl;
        unsigned char pc;
    } kBeyond[] = {
        {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_RCTRL, 0x1D}, {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_LALT, 0x38},  {SDL_SCANCODE_RALT, 0x38},
        {SDL_SCANCODE_LGUI, 0x5B},   {SDL_SCANCODE_RGUI, 0x5C},  {SDL_SCANCODE_SYSREQ, 0x54},
    };
    for (const auto& k : kBeyond) {
        if (k.sdl == scancode) return k.pc;
    }
    return 0;
}

namespace {

struct KeyVk {
    SDL_Keycode sym;
    unsigned vk;
};

const KeyVk kKeyVk[] = {
    {SDLK_RETURN, VK_NEWLINE},
    {SDLK_KP_ENTER, VK_ENTER},
    {SDLK_ESCAPE, VK_ESC},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_BACKSPACE, VK_BACKSPACE},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PAGEUP},
    {SDLK_PAGEDOWN, VK_PAGEDOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CTRL},
    {SDLK_RCTRL, VK_CTRL},
    {SDLK_LALT, VK_ALT},
    {SDLK_RALT, VK_ALT},
    {SDLK_MODE, VK_ALTGRAF},
    {SDLK_CAPSLOCK, VK_CAPSLOCK},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCRLLOCK},
    {SDLK_PRINTSCREEN, VK_PRINTSCRN},
    {SDLK_SYSREQ, VK_SYSRQ},
};

// Without Num Lock the keypad is a second set of cursor keys.
const KeyVk kKeypadVk[] = {
    {SDLK_KP_8, VK_UP},     {SDLK_KP_2, VK_DOWN},        {SDLK_KP_4, VK_LEFT},   {SDLK_KP_6, VK_RIGHT},
    {SDLK_KP_7, VK_HOME},   {SDLK_KP_1, VK_END},         {SDLK_KP_9, VK_PAGEUP}, {SDLK_KP_3, VK_PAGEDOWN},
    {SDLK_KP_0, VK_INSERT}, {SDLK_KP_PERIOD, VK_DELETE},
};

}  // namespace

unsigned SdlKeyToVk(SDL_Keycode sym, Uint16 mod) {
    if (sym == SDLK_TAB) return (mod & KMOD_SHIFT) ? VK_BACKTAB : VK_TAB;
    if (sym == SDLK_PAUSE) return (mod & KMOD_CTRL) ? VK_BREAK : VK_PAUSE;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + static_cast<unsigned>(sym - SDLK_F1);
    for (const KeyVk& k : kKeyVk) {
        if (k.sym == sym) return k.vk;
    }
    for (const KeyVk& k : kKeypadVk) {
        if (k.sym == sym) return (mod & KMOD_NUM) ? 0 : k.vk;
    }
    return 0;
}

}  // namespace pm::driver
