// The entry field (WC_ENTRYFIELD): one line of text in the process code page,
// with a text limit, selection, insert and overwrite, and the clipboard.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/stdctl.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

// Applies when the window is created without control data; otherwise EntryField_Create takes the
// limit from there.
constexpr std::size_t kDefaultLimit = 32;
constexpr std::size_t kExactMeasureMax = 512;  // longer texts are measured one character at a time
constexpr LONG kBorder = 2;                    // the sunken border of ES_MARGIN
constexpr LONG kPadding = 3;                   // between the border and the text
constexpr LONG kCaretWidth = 2;

// The state of one field, owned by its window: EntryField_Create allocates it and
// EntryField_Destroy frees it. anchor, caret and firstChar are byte indexes from 0 to text.size(),
// the end included, and the text stays within limit. Code that edits text must call TextChanged
// afterwards, because the drawing and scrolling code uses these indexes in offsets without
// checking them again.
struct EntryField {
    HWND hwnd = NULLHANDLE;
    HAB hab = NULLHANDLE;
    std::string text;
    std::size_t limit = kDefaultLimit;
    std::size_t anchor = 0;  // the selection runs from anchor to caret
    std::size_t caret = 0;
    std::size_t firstChar = 0;
    bool insertMode = true;
    bool changed = false;
    bool readOnly = false;
    // Set between button down and button up, while the field has the mouse captured and a move
    // extends the selection.
    bool tracking = false;
    // Set by kEmSetHiliteLook: the whole text is drawn highlighted whatever the selection is, even
    // while the focus is elsewhere, as in a drop-down list whose combo box keeps the focus.
    bool hiliteLook = false;
    // Cleared when the text or a presentation parameter changes; Offsets then measures again on
    // its next call.
    bool offsetsValid = false;
    std::vector<LONG> offsets;  // x of every character boundary, from the start of the text
};

// Where the text sits when it is shorter than the field: part of the free room left of it.
struct Alignment {
    ULONG style;
    int numerator;  // of 2
};
const Alignment kAlignments[] = {{ES_CENTER, 1}, {ES_RIGHT, 2}};

// How far the text scrolls when the caret leaves the visible part: ES_AUTOSCROLL
// follows the caret closely; without it the field jumps by a third of its width.
struct ScrollRule {
    bool autoScroll;
    int marginThirds;  // room kept between the caret and the edge, in thirds of the width
};
// The order matters: ScrollToCaret takes entry 0 when ES_AUTOSCROLL is set and entry 1 otherwise.
const ScrollRule kScrollRules[] = {{true, 0}, {false, 1}};

enum class Action {
    None,
    Type,
    Left,
    Right,
    WordLeft,
    WordRight,
    Home,
    End,
    Backspace,
    Delete,
    Cut,
    Copy,
    Paste,
    ToggleInsert
};

EntryField* Get(HWND hwnd) {
    return static_cast<EntryField*>(WinQueryWindowPtr(hwnd, 0));
}
// Tells whether ef still belongs to hwnd after a call that may have run the owner's code. It
// compares the pointer without following it, so ef may already be deleted; the caller must
// therefore have copied hwnd out of ef beforehand.
bool Alive(EntryField* ef, HWND hwnd) {
    return WinIsWindow(NULLHANDLE, hwnd) && Get(hwnd) == ef;
}
ULONG Style(const EntryField* ef) {
    return WindowStyle(ef->hwnd);
}
void Invalidate(const EntryField* ef) {
    WinInvalidateRect(ef->hwnd, nullptr, FALSE);
}
std::size_t SelMin(const EntryField* ef) {
    return std::min(ef->anchor, ef->caret);
}
std::size_t SelMax(const EntryField* ef) {
    return std::max(ef->anchor, ef->caret);
}
bool IsControlChar(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Control characters never enter a field. A paste takes only the first
// line, and keeps its tabs as blanks.
std::string Clean(const char* s, std::size_t n, bool pasted) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The line end stops the copy before the control character test below would merely drop
        // it, which would join the following lines to the first.
        if (pasted && (c == '\r' || c == '\n')) break;
        if (pasted && c == '\t') c = ' ';
        if (!IsControlChar(c)) out.push_back(static_cast<char>(c));
    }
    return out;
}

// An unreadable field shows one asterisk for each byte, so an index into the shown text is also an
// index into the real one, and the offsets serve both.
std::string DisplayText(const EntryField* ef) {
    if (Style(ef) & ES_UNREADABLE) return std::string(ef->text.size(), '*');
    return ef->text;
}

// The area the text may cover. With ES_MARGIN the sides move in by 3 + 2 = 5 and the top and
// bottom by 2; without it only the sides move, by 3. In a very small window the rectangle shrinks
// to zero width or height but never turns inside out.
RECTL TextRect(const EntryField* ef) {
    RECTL rcl;
    WinQueryWindowRect(ef->hwnd, &rcl);
    LONG inset = kPadding + ((Style(ef) & ES_MARGIN) ? kBorder : 0);
    rcl.xLeft += inset;
    rcl.xRight -= inset;
    rcl.yBottom += (Style(ef) & ES_MARGIN) ? kBorder : 0;
    rcl.yTop -= (Style(ef) & ES_MARGIN) ? kBorder : 0;
    if (rcl.xRight < rcl.xLeft) rcl.xRight = rcl.xLeft;
    if (rcl.yTop < rcl.yBottom) rcl.yTop = rcl.yBottom;
    return rcl;
}

// Returns the cached boundaries, measuring them first if they are stale. There is one entry more
// than there are characters: entry 0 is 0 and the last is the width of the whole text, so a caret
// behind the last character has a position too. The reference points into ef and must not be used
// once the field may have been destroyed.
const std::vector<LONG>& Offsets(EntryField* ef, HPS hps = NULLHANDLE) {
    if (ef->offsetsValid) return ef->offsets;
    HPS own = NULLHANDLE;
    // A caller that is painting hands in its own presentation space; for the others one is
    // borrowed here and given back below.
    if (!hps) hps = own = WinGetPS(ef->hwnd);
    std::string shown = DisplayText(ef);
    std::size_t n = shown.size();
    ef->offsets.assign(n + 1, 0);
    if (n <= kExactMeasureMax) {
        gpi::TextOffsets(hps, shown.data(), static_cast<LONG>(n), ef->offsets.data());
    } else {
        // Adds up the advance of each single character, so the time grows only linearly with the
        // length of the text.
        const LONG* widths = gpi::CharAdvances(hps);
        for (std::size_t i = 0; i < n; ++i) {
            ef->offsets[i + 1] = ef->offsets[i] + widths[static_cast<unsigned char>(shown[i])];
        }
    }
    if (own) WinReleasePS(own);
    ef->offsetsValid = true;
    return ef->offsets;
}

// Room left of the text when it is shorter than the field.
LONG AlignShift(EntryField* ef) {
    const std::vector<LONG>& off = Offsets(ef);
    RECTL rcl = TextRect(ef);
    // The caret's width is set aside, so that a caret behind the last character of a right-aligned
    // text still lies inside the field.
    LONG room = (rcl.xRight - rcl.xLeft) - off.back() - kCaretWidth;
    // A scrolled text starts at the left edge and gets no shift.
    if (room <= 0 || ef->firstChar != 0) return 0;
    for (const Alignment& a : kAlignments) {
        // With 50 units of room a centred text moves by 50 * 1 / 2 = 25 and a right-aligned one by
        // 50 * 2 / 2 = 50.
        if ((Style(ef) & (ES_CENTER | ES_RIGHT)) == a.style) return room * a.numerator / 2;
    }
    return 0;
}

// Finds the character boundary nearest to window coordinate x. A point left of the text gives 0
// and one right of it gives the end, so a drag outside the field still has a valid target.
std::size_t CharAtX(EntryField* ef, LONG x) {
    const std::vector<LONG>& off = Offsets(ef);
    LONG local = x - TextRect(ef).xLeft - AlignShift(ef) + off[ef->firstChar];
    auto it = std::lower_bound(off.begin(), off.end(), local);
    if (it == off.end()) return off.size() - 1;
    std::size_t i = static_cast<std::size_t>(it - off.begin());
    // lower_bound gives the first boundary at or behind the point; the one before it wins only if
    // it is strictly nearer. With boundaries 0, 10 and 20, the point 14 gives index 1 and the
    // point 15 gives index 2.
    if (i > 0 && local - off[i - 1] < off[i] - local) --i;
    return i;
}

// The owner may destroy the field while it handles the notification. On false, ef is gone and the
// caller must return without touching it.
bool Notify(EntryField* ef, USHORT code) {
    HWND hwnd = ef->hwnd;
    NotifyOwner(hwnd, code);
    return Alive(ef, hwnd);
}

// Keeps the caret visible; false when the field was destroyed by EN_SCROLL.
bool ScrollToCaret(EntryField* ef) {
    const std::vector<LONG>& off = Offsets(ef);
    RECTL rcl = TextRect(ef);
    LONG width = std::max<LONG>(rcl.xRight - rcl.xLeft - kCaretWidth, 1);
    const ScrollRule& rule = kScrollRules[(Style(ef) & ES_AUTOSCROLL) ? 0 : 1];
    // With characters 10 wide, a width of 90 and no ES_AUTOSCROLL, keep is 30. If a 20-character
    // text starts at 0 and the caret goes to 10, its x of 100 exceeds 90 and first moves on to 4,
    // which leaves the caret at 60. With ES_AUTOSCROLL keep is 0 and first stops at 1.
    LONG keep = width * rule.marginThirds / 3;
    std::size_t first = std::min(ef->firstChar, ef->text.size());
    std::size_t caret = ef->caret;
    // The caret lies left of the view: start at the caret, then step back as long as the distance
    // stays within keep. With first at 10, the caret at 5 and the numbers above, first becomes 2.
    if (caret < first) {
        first = caret;
        while (first > 0 && off[caret] - off[first - 1] <= keep) --first;
    } else if (off[caret] - off[first] > width) {
        while (first < caret && off[caret] - off[first] > width - keep) ++first;
    }
    // Show as much text as fits when the end has come into view.
    while (first > 0 && off.back() - off[first - 1] <= width) --first;
    // EN_SCROLL goes out only when the first character really changes; otherwise the owner is not
    // called and the field cannot vanish here.
    if (first == ef->firstChar) return true;
    ef->firstChar = first;
    Invalidate(ef);
    return Notify(ef, EN_SCROLL);
}

// Must follow every edit of text: it discards the offsets and pulls the three indexes back inside
// the text, so that none points behind the end of the new offsets. It sends nothing itself;
// callers send EN_CHANGE once the caret has been scrolled into view.
void TextChanged(EntryField* ef) {
    ef->offsetsValid = false;
    ef->changed = true;
    ef->anchor = std::min(ef->anchor, ef->text.size());
    ef->caret = std::min(ef->caret, ef->text.size());
    ef->firstChar = std::min(ef->firstChar, ef->text.size());
    Invalidate(ef);
}

// Replaces the selection by s, as far as the limit allows. Sends EN_CHANGE and,
// when s did not fit, EN_OVERFLOW. False when the field is gone.
bool ReplaceSelection(EntryField* ef, const std::string& s, bool* overflow) {
    std::size_t from = SelMin(ef), to = SelMax(ef);
    // The selected characters make room, since they are about to go. With a limit of 32, 30
    // characters and 4 of them selected, 26 remain and 6 new ones fit; of 8 pasted characters 6 go
    // in and overflow is set.
    std::size_t room = ef->limit - std::min(ef->limit, ef->text.size() - (to - from));
    std::size_t take = std::min(room, s.size());
    *overflow = take < s.size();
    // With a full field and no selection nothing changes, and only EN_OVERFLOW is sent.
    if (take > 0 || from != to) {
        ef->text.replace(from, to - from, s, 0, take);
        ef->anchor = ef->caret = from + take;
        TextChanged(ef);
        if (!ScrollToCaret(ef) || !Notify(ef, EN_CHANGE)) return false;
    }
    if (*overflow && !Notify(ef, EN_OVERFLOW)) return false;
    return true;
}

// Removes the characters from from up to but not including to, and puts the caret in the gap. An
// empty range sends no EN_CHANGE, so Backspace at the start and Delete at the end do nothing.
bool DeleteRange(EntryField* ef, std::size_t from, std::size_t to) {
    if (from >= to) return true;
    ef->text.erase(from, to - from);
    ef->anchor = ef->caret = from;
    TextChanged(ef);
    return ScrollToCaret(ef) && Notify(ef, EN_CHANGE);
}

// Puts one character in through ReplaceSelection. False means the field was destroyed on the way.
bool TypeChar(EntryField* ef, char c) {
    HWND hwnd = ef->hwnd;
    std::size_t before = ef->text.size();
    if (!ef->insertMode && SelMin(ef) == SelMax(ef) && ef->caret < ef->text.size()) {
        // Selecting that one character makes ReplaceSelection swap it, and its place counts as
        // room, so overwriting works in a full field too. At the end of the text the character is
        // appended instead.
        ef->anchor = ef->caret + 1;  // overwrite: the character under the caret is replaced
    }
    bool overflow = false;
    if (!ReplaceSelection(ef, std::string(1, c), &overflow)) return false;
    // ES_AUTOTAB: the character that fills the field moves the focus on.
    if (!overflow && (Style(ef) & ES_AUTOTAB) && ef->text.size() > before && ef->text.size() >= ef->limit) {
        HWND next = WinEnumDlgItem(WinQueryWindow(hwnd, QW_PARENT), hwnd, EDI_NEXTTABITEM);
        if (next && next != hwnd) WinSetFocus(HWND_DESKTOP, next);
        // The focus change notifies owners, and one of them may have destroyed this field.
        return Alive(ef, hwnd);
    }
    return true;
}

bool Paste(EntryField* ef) {
    if (ef->readOnly) return false;
    std::string clip;
    if (!ReadClipboardText(ef->hwnd, &clip)) return false;
    bool overflow = false;
    // The result is ignored because ef is not used again; the paste counts as done even if only
    // part of the text fitted.
    ReplaceSelection(ef, Clean(clip.data(), clip.size(), true), &overflow);
    return true;
}

// Fails without a selection, and for an unreadable field, whose text must not reach the clipboard.
bool Copy(EntryField* ef) {
    if (SelMin(ef) == SelMax(ef) || (Style(ef) & ES_UNREADABLE)) return false;
    return WriteClipboardText(ef->hwnd, ef->text.substr(SelMin(ef), SelMax(ef) - SelMin(ef)));
}

bool Cut(EntryField* ef) {
    // The text is deleted only after it has been copied, so a failed clipboard write or an
    // unreadable field loses nothing.
    if (ef->readOnly || !Copy(ef)) return false;
    DeleteRange(ef, SelMin(ef), SelMax(ef));
    return true;
}

bool Clear(EntryField* ef) {
    if (ef->readOnly || SelMin(ef) == SelMax(ef)) return false;
    DeleteRange(ef, SelMin(ef), SelMax(ef));
    return true;
}

// Skips blanks to the left, then the word before them: from the end of "one two " (8) over the
// blank to 7 and on to 4, the start of "two".
std::size_t WordLeft(const EntryField* ef) {
    std::size_t i = ef->caret;
    while (i > 0 && ef->text[i - 1] == ' ') --i;
    while (i > 0 && ef->text[i - 1] != ' ') --i;
    return i;
}

// Skips the rest of the word, then the blanks behind it: in "one two" the caret goes from 1 over 3
// to 4. Only the blank separates words, so punctuation belongs to its word.
std::size_t WordRight(const EntryField* ef) {
    std::size_t i = ef->caret, n = ef->text.size();
    while (i < n && ef->text[i] != ' ') ++i;
    while (i < n && ef->text[i] == ' ') ++i;
    return i;
}

// Moves the caret, clamped to the end of the text; with extend the anchor stays put and the
// selection grows or shrinks. The scrolling may notify the owner and the result is not passed on,
// so a caller that still needs ef must ask Alive.
void MoveCaret(EntryField* ef, std::size_t to, bool extend) {
    ef->caret = std::min(to, ef->text.size());
    if (!extend) ef->anchor = ef->caret;
    Invalidate(ef);
    ScrollToCaret(ef);
}

// Maps a key message to an action without changing anything. Key releases are classified like
// presses, and EntryField_Char tells them apart. None means the key is not the field's and goes on
// to the owner; typing into a read-only field ends there as well.
Action Classify(const EntryField* ef, USHORT fs, USHORT vk, USHORT ch) {
    if (fs & KC_ALT) return Action::None;
    bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
    // The space bar comes as a virtual key but also carries a character, so it goes on to the
    // character tests below.
    if ((fs & KC_VIRTUALKEY) && vk != VK_SPACE) {
        switch (vk) {
            case VK_LEFT:
                return ctrl ? Action::WordLeft : Action::Left;
            case VK_RIGHT:
                return ctrl ? Action::WordRight : Action::Right;
            case VK_HOME:
                return Action::Home;
            case VK_END:
                return Action::End;
            case VK_BACKSPACE:
                return Action::Backspace;
            case VK_DELETE:
                return shift ? Action::Cut : Action::Delete;
            case VK_INSERT:
                return ctrl ? Action::Copy : shift ? Action::Paste : Action::ToggleInsert;
            default:
                return Action::None;
        }
    }
    if (ctrl) {
        switch (ch) {
            case 'x':
            case 'X':
            // Ctrl with a letter may arrive as the letter or as its control code: 0x18 for X, 0x03
            // for C and 0x16 for V.
            case 0x18:
                return Action::Cut;
            case 'c':
            case 'C':
            case 0x03:
                return Action::Copy;
            case 'v':
            case 'V':
            case 0x16:
                return Action::Paste;
            default:
                return Action::None;
        }
    }
    if ((fs & KC_CHAR) && ch <= 0xFF && !IsControlChar(static_cast<unsigned char>(ch)) && !ef->readOnly) {
        return Action::Type;
    }
    return Action::None;
}

// Carries out one action. Each case makes its call that may notify the owner last, since ef may be
// gone afterwards.
void Perform(EntryField* ef, Action action, bool shift, USHORT ch) {
    std::size_t lo = SelMin(ef), hi = SelMax(ef);
    switch (action) {
        case Action::Type:
            TypeChar(ef, static_cast<char>(ch));
            break;
        case Action::Left:
            // Without Shift, Left and Right first collapse a selection to its left or right end
            // instead of moving by a character.
            MoveCaret(ef, (!shift && lo != hi) ? lo : (ef->caret ? ef->caret - 1 : 0), shift);
            break;
        case Action::Right:
            MoveCaret(ef, (!shift && lo != hi) ? hi : ef->caret + 1, shift);
            break;
        case Action::WordLeft:
            MoveCaret(ef, WordLeft(ef), shift);
            break;
        case Action::WordRight:
            MoveCaret(ef, WordRight(ef), shift);
            break;
        case Action::Home:
            MoveCaret(ef, 0, shift);
            break;
        case Action::End:
            MoveCaret(ef, ef->text.size(), shift);
            break;
        case Action::Backspace:
            if (ef->readOnly) break;
            // A selection is deleted as a whole; otherwise the character before the caret goes.
            // With the caret at 0 the range is 0 to 0 and DeleteRange ignores it.
            DeleteRange(ef, lo != hi ? lo : (ef->caret ? ef->caret - 1 : 0), lo != hi ? hi : ef->caret);
            break;
        case Action::Delete:
            if (ef->readOnly) break;
            DeleteRange(ef, lo != hi ? lo : ef->caret,
                        lo != hi ? hi : std::min(ef->caret + 1, ef->text.size()));
            break;
        case Action::Cut:
            Cut(ef);
            break;
        case Action::Copy:
            Copy(ef);
            break;
        case Action::Paste:
            Paste(ef);
            break;
        case Action::ToggleInsert:
            ef->insertMode = !ef->insertMode;
            Invalidate(ef);
            Notify(ef, EN_INSERTMODETOGGLE);
            break;
        case Action::None:
            break;
    }
}

// Replaces the whole text, cut to the limit, and shows it from its start. The caller sends
// EN_CHANGE.
void SetText(EntryField* ef, std::string text) {
    if (text.size() > ef->limit) text.resize(ef->limit);
    ef->text = std::move(text);
    ef->anchor = ef->caret = ef->firstChar = 0;
    TextChanged(ef);
}

// Here mp1 carries the control data and mp2 the CREATESTRUCT; either may be null. No notification
// is sent for the initial text.
MRESULT EntryField_Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* ef = new (std::nothrow) EntryField;
    if (!ef) return MRFROMLONG(TRUE);  // creation fails
    ef->hwnd = hwnd;
    ef->hab = WinQueryAnchorBlock(hwnd);
    WinSetWindowPtr(hwnd, 0, ef);
    const auto* data = static_cast<const ENTRYFDATA*>(PVOIDFROMMP(mp1));
    // The structure's cb tells how far it is filled: a short one may give only the limit, and the
    // selection below is read only from a complete one.
    if (data && data->cb >= offsetof(ENTRYFDATA, ichMinSel)) ef->limit = data->cchEditLimit;
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : WindowStyle(hwnd);
    ef->readOnly = style & ES_READONLY;
    if (cs && cs->pszText) {
        ef->text = Clean(cs->pszText, std::strlen(cs->pszText), false);
        if (ef->text.size() > ef->limit) ef->text.resize(ef->limit);
    }
    if (data && data->cb >= sizeof(ENTRYFDATA)) {
        // This has to come after the text is set and cut, because both ends are clamped to its
        // length.
        ef->anchor = std::min<std::size_t>(data->ichMinSel, ef->text.size());
        ef->caret = std::min<std::size_t>(data->ichMaxSel, ef->text.size());
    }
    return MRFROMLONG(FALSE);
}

MRESULT EntryField_Destroy(EntryField* ef) {
    if (ef->tracking && WinQueryCapture(HWND_DESKTOP) == ef->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // With the pointer cleared, late messages go to the default procedure, and Alive answers false
    // to callers still running further up the stack.
    WinSetWindowPtr(ef->hwnd, 0, nullptr);
    delete ef;
    return 0;
}

void DrawTextRun(HPS hps, const std::string& shown, LONG x, const RECTL& area, LONG color) {
    // The rectangle reaches far to the right so that it does not cut the text; the clip region set
    // by the caller does that.
    RECTL rcl = {x, area.yBottom, x + 32767, area.yTop};
    WinDrawText(hps, static_cast<LONG>(shown.size()), shown.data(), &rcl, color, 0, DT_LEFT | DT_VCENTER);
}

// Draws background, text, selection and caret in that order. The caret is part of the picture, so
// whatever moves it or changes its shape must invalidate the field.
MRESULT EntryField_Paint(EntryField* ef) {
    RECTL update;
    HPS hps = WinBeginPaint(ef->hwnd, NULLHANDLE, &update);
    if (!hps) return 0;
    RECTL rcl;
    WinQueryWindowRect(ef->hwnd, &rcl);
    bool enabled = !(Style(ef) & WS_DISABLED);
    LONG back = PresColor(ef->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX,
                          ef->readOnly ? SYSCLR_DIALOGBACKGROUND : SYSCLR_ENTRYFIELD, false);
    LONG fore =
        enabled ? PresColor(ef->hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT, true)
                : PresColor(ef->hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                            CLR_DARKGRAY, true);
    if (Style(ef) & ES_MARGIN) {
        look::DrawSunkenField(hps, rcl, back);
    } else {
        WinFillRect(hps, &rcl, back);
    }
    // Measured first, with the paint's own presentation space, so that AlignShift below finds the
    // offsets ready and need not borrow another.
    const std::vector<LONG>& off = Offsets(ef, hps);
    std::string shown = DisplayText(ef);
    RECTL area = TextRect(ef);
    // Where character 0 would stand, possibly left of the window. With xLeft at 3 and the first
    // visible character at offset 40, x0 is -37 and that character lands on 3.
    LONG x0 = area.xLeft + AlignShift(ef) - off[ef->firstChar];
    bool focused = HasFocus(ef->hwnd) && enabled;

    gpi::PushClip(hps, area);
    DrawTextRun(hps, shown, x0, area, fore);
    std::size_t lo = ef->hiliteLook ? 0 : SelMin(ef), hi = ef->hiliteLook ? ef->text.size() : SelMax(ef);
    if ((focused || ef->hiliteLook) && lo < hi) {
        RECTL sel = {x0 + off[lo], area.yBottom + 1, x0 + off[hi], area.yTop - 1};
        WinFillRect(hps, &sel,
                    PresColor(ef->hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                              SYSCLR_HILITEBACKGROUND, true));
        // The whole text is drawn a second time in the highlight colour, clipped to the selection,
        // so each character keeps exactly its place.
        gpi::PushClip(hps, sel);
        DrawTextRun(hps, shown, x0, area,
                    PresColor(ef->hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                              SYSCLR_HILITEFOREGROUND, true));
        gpi::PopClip(hps);
    }
    // An empty drop-down list shows its focus as a focus rectangle.
    if (ef->hiliteLook && ef->text.empty() && HasFocus(WinQueryWindow(ef->hwnd, QW_PARENT))) {
        RECTL focus = area;
        WinInflateRect(ef->hab, &focus, 0, -1);
        look::DrawFocusRect(hps, focus);
    }
    if (focused) {
        LONG ascent = 0, descent = 0;
        gpi::FontExtents(hps, &ascent, &descent);
        LONG mid = (area.yBottom + area.yTop) / 2;
        LONG bottom = mid - (ascent + descent) / 2, top = bottom + ascent + descent;
        LONG cx = x0 + off[ef->caret];
        RECTL bar = {cx, bottom, cx + kCaretWidth, top};
        if (!ef->insertMode) {
            // In overwrite mode the caret is a low bar as wide as the character it would replace;
            // behind the last character half the ascent serves as width.
            LONG cw = ef->caret < ef->text.size() ? off[ef->caret + 1] - off[ef->caret] : ascent / 2;
            bar = {cx, bottom, cx + std::max<LONG>(cw, kCaretWidth), bottom + std::max<LONG>(descent, 3)};
        }
        WinFillRect(hps, &bar, fore);
    }
    gpi::PopClip(hps);
    WinEndPaint(hps);
    return 0;
}

// Uses up the release as well as the press of a key it knows, but acts only on the press. A
// disabled field passes everything to its owner.
MRESULT EntryField_Char(EntryField* ef, MPARAM mp1, MPARAM mp2) {
    USHORT fs = CHARMSG_FS(mp1);
    Action action = Classify(ef, fs, CHARMSG_VKEY(mp2), CHARMSG_CHR(mp2));
    if (action == Action::None || (Style(ef) & WS_DISABLED)) return PassCharToOwner(ef->hwnd, mp1, mp2);
    if (!(fs & KC_KEYUP)) Perform(ef, action, fs & KC_SHIFT, CHARMSG_CHR(mp2));
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_SetFocus(EntryField* ef, MPARAM mp2) {
    bool gaining = SHORT1FROMMP(mp2);
    if (gaining) {
        ef->anchor = 0;  // tabbed into: the whole text is selected
        ef->caret = ef->text.size();
        if (!ScrollToCaret(ef)) return 0;
    } else if (ef->tracking) {
        // Losing the focus ends a drag; otherwise the mouse would stay captured and later moves
        // would go on selecting.
        ef->tracking = false;
        if (WinQueryCapture(HWND_DESKTOP) == ef->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    Invalidate(ef);
    Notify(ef, gaining ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

MRESULT EntryField_ButtonDown(EntryField* ef, MPARAM mp1, MPARAM mp2) {
    HWND hwnd = ef->hwnd;
    if (Style(ef) & WS_DISABLED) return MRFROMLONG(TRUE);
    // Taking the focus runs EntryField_SetFocus, which selects everything, so it has to happen
    // before the caret is set to the pressed position.
    if (!HasFocus(hwnd)) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        if (!Alive(ef, hwnd)) return MRFROMLONG(TRUE);
    }
    bool extend = SHORT2FROMMP(mp2) & KC_SHIFT;
    MoveCaret(ef, CharAtX(ef, MouseX(mp1)), extend);
    // MoveCaret may have sent EN_SCROLL, so the field is checked before tracking is written.
    if (!Alive(ef, hwnd)) return MRFROMLONG(TRUE);
    ef->tracking = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_MouseMove(EntryField* ef, MPARAM mp1) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
    if (ef->tracking) {
        std::size_t to = CharAtX(ef, MouseX(mp1));
        // Skipping an unchanged position saves a repaint for each small mouse move. A target
        // outside the visible part makes MoveCaret scroll.
        if (to != ef->caret) MoveCaret(ef, to, true);
    }
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_ButtonUp(EntryField* ef) {
    if (ef->tracking) {
        ef->tracking = false;
        if (WinQueryCapture(HWND_DESKTOP) == ef->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_DoubleClick(EntryField* ef) {
    if (Style(ef) & WS_DISABLED) return MRFROMLONG(TRUE);
    ef->anchor = 0;
    MoveCaret(ef, ef->text.size(), true);
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_SetWindowParams(EntryField* ef, MPARAM mp1) {
    auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
    std::string raw;
    if (!SetTextParam(wp, &raw)) return MRFROMLONG(FALSE);
    SetText(ef, Clean(raw.data(), raw.size(), false));
    if (!ScrollToCaret(ef)) return MRFROMLONG(TRUE);
    Notify(ef, EN_CHANGE);
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_QueryWindowParams(EntryField* ef, MPARAM mp1) {
    auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
    QueryTextParams(wp, ef->text);
    return MRFROMLONG(wp != nullptr);
}

MRESULT EntryField_SetTextLimit(EntryField* ef, MPARAM mp1) {
    // A lower limit cuts the present text at once and reports EN_CHANGE; a higher one only makes
    // room for later input.
    ef->limit = SHORT1FROMMP(mp1);
    if (ef->text.size() > ef->limit) {
        ef->text.resize(ef->limit);
        TextChanged(ef);
        if (!ScrollToCaret(ef) || !Notify(ef, EN_CHANGE)) return MRFROMLONG(TRUE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_SetSel(EntryField* ef, MPARAM mp1) {
    // The first value becomes the anchor and the second the caret, in either order: 5 and 0 select
    // the first five characters with the caret at the start. Larger values mean the end of the
    // text.
    ef->anchor = std::min<std::size_t>(SHORT1FROMMP(mp1), ef->text.size());
    ef->caret = std::min<std::size_t>(SHORT2FROMMP(mp1), ef->text.size());
    Invalidate(ef);
    ScrollToCaret(ef);
    return MRFROMLONG(TRUE);
}

// Scrolls without moving the caret, which may leave the view; the next ScrollToCaret brings it
// back.
MRESULT EntryField_SetFirstChar(EntryField* ef, MPARAM mp1) {
    std::size_t first = std::min<std::size_t>(SHORT1FROMMP(mp1), ef->text.size());
    if (first != ef->firstChar) {
        ef->firstChar = first;
        Invalidate(ef);
        Notify(ef, EN_SCROLL);
    }
    return MRFROMLONG(TRUE);
}

MRESULT EntryField_Message(EntryField* ef, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case EM_QUERYCHANGED: {
            bool was = ef->changed;
            // Asking resets the flag, so the next answer covers only changes made after this one.
            ef->changed = false;
            return MRFROMLONG(was);
        }
        case EM_QUERYSEL:
            return MRFROM2SHORT(SelMin(ef), SelMax(ef));
        case EM_SETSEL:
            return EntryField_SetSel(ef, mp1);
        case EM_SETTEXTLIMIT:
            return EntryField_SetTextLimit(ef, mp1);
        case EM_CUT:
            return MRFROMLONG(Cut(ef));
        case EM_COPY:
            return MRFROMLONG(Copy(ef));
        case EM_CLEAR:
            return MRFROMLONG(Clear(ef));
        case EM_PASTE:
            return MRFROMLONG(Paste(ef));
        case EM_QUERYFIRSTCHAR:
            return MRFROMSHORT(ef->firstChar);
        case EM_SETFIRSTCHAR:
            return EntryField_SetFirstChar(ef, mp1);
        case EM_QUERYREADONLY:
            return MRFROMLONG(ef->readOnly);
        case EM_SETREADONLY: {
            bool was = ef->readOnly;
            ef->readOnly = SHORT1FROMMP(mp1);
            // The style bit is kept in step with readOnly, which is what the field itself goes by.
            WinSetWindowBits(ef->hwnd, QWL_STYLE, ef->readOnly ? ES_READONLY : 0, ES_READONLY);
            Invalidate(ef);
            return MRFROMLONG(was);
        }
        case EM_SETINSERTMODE: {
            bool was = ef->insertMode;
            // Unlike the Insert key, this sends no EN_INSERTMODETOGGLE.
            ef->insertMode = SHORT1FROMMP(mp1);
            Invalidate(ef);
            return MRFROMLONG(was);
        }
        case kEmQueryAnchorCaret:
            // Gives the two ends unsorted, where EM_QUERYSEL gives the smaller first, so the
            // caller can tell at which end the caret is.
            return MRFROM2SHORT(ef->anchor, ef->caret);
        case kEmSetHiliteLook:
            ef->hiliteLook = SHORT1FROMMP(mp1);
            Invalidate(ef);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(ef->hwnd, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    EntryField* ef = Get(hwnd);
    // No state exists before WM_CREATE or after WM_DESTROY; messages at those times get the
    // default treatment.
    if (!ef) {
        if (msg == WM_CREATE) return EntryField_Create(hwnd, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_DESTROY:
            return EntryField_Destroy(ef);
        case WM_PAINT:
            return EntryField_Paint(ef);
        case WM_CHAR:
            return EntryField_Char(ef, mp1, mp2);
        case WM_SETFOCUS:
            return EntryField_SetFocus(ef, mp2);
        case WM_BUTTON1DOWN:
            return EntryField_ButtonDown(ef, mp1, mp2);
        case WM_BUTTON1DBLCLK:
            return EntryField_DoubleClick(ef);
        case WM_BUTTON1UP:
            return EntryField_ButtonUp(ef);
        case WM_MOUSEMOVE:
            return EntryField_MouseMove(ef, mp1);
        case WM_SETWINDOWPARAMS:
            return EntryField_SetWindowParams(ef, mp1);
        case WM_QUERYWINDOWPARAMS:
            return EntryField_QueryWindowParams(ef, mp1);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_ENTRYFIELD);
        case WM_SIZE:
        case WM_ENABLE:
            Invalidate(ef);
            return 0;
        case WM_PRESPARAMCHANGED:
            // The parameter may be the font, which would make every measured offset wrong.
            ef->offsetsValid = false;
            Invalidate(ef);
            return 0;
        default:
            return EntryField_Message(ef, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
