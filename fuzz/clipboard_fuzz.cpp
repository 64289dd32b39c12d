// Clipboard import: the input as the host clipboard's text, split into the
// six address fields. Every field holds at most 50 characters and no control
// character, and holds what the line-splitting rule gives for the text as the
// clipboard hands it over in the code page. No text at all shows the message
// and leaves the address alone.
#include <cstring>

#include "address/address.h"
#include "app/quilpost.h"
#include "fuzz/support.h"

namespace {

using namespace qfuzz;

// The text as the program gets it from the clipboard.
bool ClipboardCodePageText(std::string* text) {
    if (!WinOpenClipbrd(hab)) Fail("the clipboard cannot be opened");
    PSZ data = (PSZ)WinQueryClipbrdData(hab, CF_TEXT);
    if (data) *text = data;
    WinCloseClipbrd(hab);
    return data != nullptr;
}

// CR, LF or CR LF end a line (after each break one LF is stepped over); the
// text ends with a break of its own; at most six lines; a tab becomes a
// blank; a field drops control characters and keeps 50 characters.
std::vector<std::string> ExpectedFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string all = text + "\n";
    size_t at = 0;
    while (at < all.size() && fields.size() < ADDRESS_LINES) {
        size_t cut = all.find_first_of("\r\n", at);
        std::string field;
        for (size_t k = at; k < cut; k++) {
            unsigned char c = static_cast<unsigned char>(all[k]);
            if (c == '\t') c = ' ';
            if (c >= 0x20 && c != 0x7F) field += static_cast<char>(c);
        }
        if (field.size() > ADDRESS_LINE_ROOM - 1) field.resize(ADDRESS_LINE_ROOM - 1);
        fields.push_back(field);
        at = cut + 1;
        if (at < all.size() && all[at] == '\n') at++;
    }
    fields.resize(ADDRESS_LINES);
    return fields;
}

std::vector<std::string> Fields() {
    std::vector<std::string> fields;
    for (USHORT id : AddressFieldIds) fields.push_back(WindowText(MainControl(id)));
    return fields;
}

std::string Describe(const std::vector<std::string>& fields) {
    std::string s;
    for (const std::string& f : fields) s += " " + Shown(f);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InWorkFolder here;
    StartMainWindow("      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n");
    for (USHORT id : AddressFieldIds) WinSetWindowText(MainControl(id), "old");
    std::vector<std::string> old = Fields();

    // An empty input stands for a clipboard without text.
    if (size == 0)
        headless::ClearClipboard();
    else
        headless::SetClipboardText(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    bool hasText = ClipboardCodePageText(&text);
    std::string boxText;
    // Text after a NUL is left out, and a note says so.
    bool cut = hasText && std::memchr(data, 0, size) != nullptr;
    if (!hasText || cut) {
        headless::Step([&boxText] {
            boxText = StaticTexts(WinQueryActiveWindow(HWND_DESKTOP));
            headless::Key(VK_NEWLINE);
        });
    }
    GetClipboardText();
    Pump();

    std::vector<std::string> fields = Fields();
    for (const std::string& f : fields) {
        if (f.size() > 50) Fail("a field holds %zu characters: %s", f.size(), Shown(f).c_str());
        for (unsigned char c : f)
            if (c < 0x20 || c == 0x7F) Fail("a field holds a control character: %s", Shown(f).c_str());
    }
    if (cut) {
        if (headless::PendingSteps() != 0) Fail("no note for a text cut at its NUL");
        if (boxText.rfind("Only the start of the clipboard text was taken", 0) != 0)
            Fail("the note said %s", Shown(boxText).c_str());
    }
    if (!hasText) {
        if (headless::PendingSteps() != 0) Fail("no message for a clipboard without text");
        if (boxText != "Clipboard does not contain a valid format.")
            Fail("the box said %s", Shown(boxText).c_str());
        if (fields != old) Fail("a clipboard without text changed the address:%s", Describe(fields).c_str());
        return 0;
    }
    std::vector<std::string> expected = ExpectedFields(text);
    if (fields != expected)
        Fail("the clipboard text %s\n  gave    %s\n  expected%s", Shown(text).c_str(),
             Describe(fields).c_str(), Describe(expected).c_str());
    return 0;
}
