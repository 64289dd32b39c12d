// The process code page and its conversion to and from UTF-8, through glibc
// iconv. The tables are built once: 256 entries to UTF-8, a hash map back,
// and a cache of transliterations for characters the code page lacks.
#include "shell/codepage.h"

#include <iconv.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/utf8.h"

namespace pm::cp {

namespace {

constexpr int kDefaultCodePage = 850;

struct Tables {
    int codePage = kDefaultCodePage;
    std::string charset;       // iconv name, e.g. "IBM850"
    char toUtf8[256][4] = {};  // UTF-8 of each byte, NUL-padded
    unsigned char toUtf8Len[256] = {};
    bool asciiIdentity = true;  // bytes 0x00-0x7F are ASCII
    std::unordered_map<char32_t, unsigned char> fromUnicode;

    std::mutex translitLock;
    std::unordered_map<char32_t, std::string> translit;  // "" means drop
};

using pm::utf8::Decode;
using pm::utf8::Encode;

bool OpenCharset(const std::string& name, iconv_t* cd) {
    *cd = iconv_open("UTF-8", name.c_str());
    return *cd != reinterpret_cast<iconv_t>(-1);
}

// The iconv name of a code page number: glibc knows IBM850, CP437, ...
bool FindCharset(int codePage, std::string* name) {
    for (const char* prefix : {"IBM", "CP"}) {
        std::string candidate = prefix + std::to_string(codePage);
        iconv_t cd;
        if (OpenCharset(candidate, &cd)) {
            iconv_close(cd);
            *name = candidate;
            return true;
        }
    }
    return false;
}

// One byte of the charset converted alone, from the initial shift state.
struct ByteConversion {
    bool done = false;        // the byte was taken whole
    bool incomplete = false;  // the byte starts a longer sequence
    std::size_t len = 0;      // bytes written to out when done
};

ByteConversion ConvertByte(iconv_t cd, int b, char (&out)[8]) {
    char in = static_cast<char>(b);
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    ByteConversion conv;
    conv.done = r != static_cast<std::size_t>(-1) && inLeft == 0;
    conv.incomplete = r == static_cast<std::size_t>(-1) && errno == EINVAL;
    if (conv.done) conv.len = sizeof out - outLeft;
    return conv;
}

void BuildTables(Tables* t) {
    iconv_t cd;
    if (!OpenCharset(t->charset, &cd)) return;
    for (int b = 0; b < 256; ++b) {
        char out[8];
        std::size_t len = ConvertByte(cd, b, out).len;
        char32_t c = 0;
        if (len == 0 || len > 4 || Decode(reinterpret_cast<unsigned char*>(out), len, &c) != len) {
            // A byte the code page leaves undefined keeps its Latin-1 meaning,
            // so that every byte still has a character and survives a round trip.
            c = static_cast<char32_t>(b);
        }
        std::string utf8;
        Encode(c, &utf8);
        std::memcpy(t->toUtf8[b], utf8.data(), utf8.size());
        t->toUtf8Len[b] = static_cast<unsigned char>(utf8.size());
        if (b < 0x80 && c != static_cast<char32_t>(b)) t->asciiIdentity = false;
        t->fromUnicode.emplace(c, static_cast<unsigned char>(b));
    }
    iconv_close(cd);
}

// Whether every character of the charset is one byte: no byte starts a
// longer sequence or switches a shift state.
bool SingleByte(const std::string& charset) {
    iconv_t cd;
    if (!OpenCharset(charset, &cd)) return false;
    bool single = true;
    for (int b = 1; b < 256 && single; ++b) {
        char out[8];
        ByteConversion conv = ConvertByte(cd, b, out);
        if (conv.incomplete) single = false;             // a lead byte
        if (conv.done && conv.len == 0) single = false;  // a shift
    }
    iconv_close(cd);
    return single;
}

// Whether the printable ASCII characters, the tab and the line ends are
// the same bytes in the charset: every text of the program (labels, the
// settings file, the printer's markers) is ASCII.
bool AsciiCompatible(const std::string& charset) {
    iconv_t cd;
    if (!OpenCharset(charset, &cd)) return false;
    bool same = true;
    for (int b = 0x09; b < 0x7F && same; ++b) {
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') continue;
        char out[8];
        ByteConversion conv = ConvertByte(cd, b, out);
        same = conv.done && conv.len == 1 && out[0] == static_cast<char>(b);
    }
    iconv_close(cd);
    return same;
}

// Tables are built once per code page and kept for the life of the process,
// so that text converted before a change of the process code page stays valid.
struct Registry {
    std::mutex lock;
    std::map<int, std::unique_ptr<Tables>> byCodePage;
    std::atomic<Tables*> current{nullptr};
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

Tables& TablesFor(int codePage, const std::string& charset) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.lock);
    std::unique_ptr<Tables>& slot = r.byCodePage[codePage];
    if (!slot) {
        slot = std::make_unique<Tables>();
        slot->codePage = codePage;
        slot->charset = charset;
        BuildTables(slot.get());
    }
    return *slot;
}

Tables& Get() {
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        std::string charset, complaint;
        int codePage = ChooseCodePage(std::getenv("PM_CODEPAGE"), &charset, &complaint);
        if (!complaint.empty()) std::fprintf(stderr, "quilpost: %s\n", complaint.c_str());
        Tables* expected = nullptr;
        TheRegistry().current.compare_exchange_strong(expected, &TablesFor(codePage, charset));
    });
    return *TheRegistry().current.load();
}

// The tables of a code page the process may use; null when it may not.
Tables* Usable(int codePage) {
    if (codePage == 0) return &Get();
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.lock);
        auto it = r.byCodePage.find(codePage);
        if (it != r.byCodePage.end()) return it->second.get();
    }
    std::string charset, complaint;
    if (ChooseCodePage(std::to_string(codePage).c_str(), &charset, &complaint) != codePage ||
        !complaint.empty())
        return nullptr;
    return &TablesFor(codePage, charset);
}

// Code page bytes of an ASCII text, "" when the code page lacks one of them.
std::string FromAscii(const Tables& t, const char* ascii) {
    std::string out;
    for (const char* p = ascii; *p; ++p) {
        auto it = t.fromUnicode.find(static_cast<unsigned char>(*p));
        if (it == t.fromUnicode.end()) return std::string();
        out.push_back(static_cast<char>(it->second));
    }
    return out;
}

// What a character the code page lacks becomes: the stand-in of our own
// table (letters, Cyrillic, punctuation: glibc's C locale gives "?" for Ł
// and ",," for „), else iconv's transliteration when it is a real
// equivalent, else nothing. iconv answers "?" when it knows none.
const std::string& Transliterate(Tables& t, char32_t c) {
    std::lock_guard<std::mutex> lock(t.translitLock);
    auto it = t.translit.find(c);
    if (it != t.translit.end()) return it->second;

    std::string result;
    if (const char* ascii = AsciiStandIn(c)) result = FromAscii(t, ascii);
    iconv_t cd = result.empty() ? iconv_open((t.charset + "//TRANSLIT").c_str(), "UTF-8")
                                : reinterpret_cast<iconv_t>(-1);
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        std::string in;
        Encode(c, &in);
        char out[32];
        char* inp = in.data();
        char* outp = out;
        std::size_t inLeft = in.size(), outLeft = sizeof out;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
            result.assign(out, sizeof out - outLeft);
        }
        iconv_close(cd);
    }
    if (result.find('?') != std::string::npos) result.clear();
    return t.translit.emplace(c, std::move(result)).first->second;
}

}  // namespace

int ChooseCodePage(const char* setting, std::string* charset, std::string* complaint) {
    complaint->clear();
    int wanted = kDefaultCodePage;
    std::string problem;
    if (setting && *setting) {
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(setting, &end, 10);
        if (!end || *end != '\0' || errno != 0 || v <= 0 || v >= 100000 ||
            !std::isdigit(static_cast<unsigned char>(setting[0])))
            problem = std::string("PM_CODEPAGE=") + setting + " is not a code page number";
        else
            wanted = static_cast<int>(v);
    }
    if (problem.empty() && !FindCharset(wanted, charset))
        problem = "code page " + std::to_string(wanted) + " is not known";
    if (problem.empty() && !SingleByte(*charset))
        problem = "code page " + std::to_string(wanted) +
                  " has characters of more than one byte, and text here is one byte a character";
    if (problem.empty() && !AsciiCompatible(*charset))
        problem =
            "code page " + std::to_string(wanted) + " does not keep the ASCII characters at their places";
    if (problem.empty()) return wanted;
    *complaint = problem + "; using " + std::to_string(kDefaultCodePage);
    FindCharset(kDefaultCodePage, charset);
    return kDefaultCodePage;
}

int CodePage() {
    return Get().codePage;
}

bool UseCodePage(int codePage) {
    Get();
    Tables* t = Usable(codePage);
    if (!t) return false;
    TheRegistry().current.store(t);
    return true;
}

bool IsUsable(int codePage) {
    return Usable(codePage) != nullptr;
}

bool TranslateChar(int from, int to, unsigned char in, unsigned char* out) {
    Tables* source = Usable(from);
    Tables* target = Usable(to);
    if (!source || !target) return false;
    char32_t c;
    Decode(reinterpret_cast<const unsigned char*>(source->toUtf8[in]), source->toUtf8Len[in], &c);
    auto it = target->fromUnicode.find(c);
    if (it != target->fromUnicode.end()) {
        *out = it->second;
        return true;
    }
    const std::string& standIn = Transliterate(*target, c);
    *out = standIn.size() == 1 ? static_cast<unsigned char>(standIn[0]) : '?';
    return false;
}

std::string ToUtf8(const char* bytes, std::size_t length) {
    const Tables& t = Get();
    std::string out;
    out.reserve(length + length / 4);
    for (std::size_t i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 && t.asciiIdentity) {
            out.push_back(static_cast<char>(b));
        } else {
            out.append(t.toUtf8[b], t.toUtf8Len[b]);
        }
    }
    return out;
}

std::string FromUtf8(const std::string& utf8, bool* lossy) {
    Tables& t = Get();
    bool changed = false;
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80 && t.asciiIdentity) {
            out.push_back(static_cast<char>(s[i++]));
            continue;
        }
        char32_t c;
        std::size_t len = Decode(s + i, n - i, &c);
        if (len == 0) {
            changed = true;  // an invalid byte is dropped; decoding resumes at the next one
            ++i;
            continue;
        }
        i += len;
        auto it = t.fromUnicode.find(c);
        if (it != t.fromUnicode.end()) {
            out.push_back(static_cast<char>(it->second));
        } else {
            const std::string& standIn = Transliterate(t, c);
            out += standIn.empty() ? std::string(1, '?') : standIn;
            changed = true;
        }
    }
    if (lossy) *lossy = changed;
    return out;
}

bool TypedFromUtf8(const char* utf8, std::string* bytes) {
    if (!utf8 || !bytes || !*utf8) return false;
    Tables& t = Get();
    char32_t c;
    std::size_t len = Decode(reinterpret_cast<const unsigned char*>(utf8), std::strlen(utf8), &c);
    if (len == 0) return false;
    auto it = t.fromUnicode.find(c);
    if (it != t.fromUnicode.end()) {
        bytes->assign(1, static_cast<char>(it->second));
        return true;
    }
    *bytes = Transliterate(t, c);
    return !bytes->empty();
}

// A one-byte equivalent is as good as the character (typed "’" gives "'").
bool CharFromUtf8(const char* utf8, unsigned char* out) {
    std::string bytes;
    if (!out || !TypedFromUtf8(utf8, &bytes) || bytes.size() != 1) return false;
    *out = static_cast<unsigned char>(bytes[0]);
    return true;
}

}  // namespace pm::cp
