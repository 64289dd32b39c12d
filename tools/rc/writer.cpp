// Structures to bytes: the binary resource formats, the blob, and the C++
// source that carries the blob into the program.
#include <algorithm>
#include <cstdio>

#include "os2.h"
#include "rc.h"
#include "res/resformat.h"

namespace rc {

namespace {
constexpr std::uint16_t kCodePage = 850;
constexpr std::uint16_t kNone = 0xffff;

class Bytes {
public:
    std::vector<std::uint8_t> data;

    std::size_t Size() const { return data.size(); }
    void U8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void Append(const void* p, std::size_t n) {
        const std::uint8_t* b = static_cast<const std::uint8_t*>(p);
        data.insert(data.end(), b, b + n);
    }
    void Text(const std::string& s) {
        Append(s.data(), s.size());
        U8(0);
    }
    void Align(std::size_t n) {
        while (data.size() % n) U8(0);
    }
    void Set16(std::size_t off, std::uint32_t v) {
        data[off] = static_cast<std::uint8_t>(v);
        data[off + 1] = static_cast<std::uint8_t>(v >> 8);
    }
};

struct FlatItem {
    const DialogItem* item;
    std::size_t descendants;
};

std::size_t Flatten(const DialogItem& item, std::vector<FlatItem>* out) {
    std::size_t index = out->size();
    out->push_back({&item, 0});
    std::size_t n = 0;
    for (const DialogItem& child : item.children) n += 1 + Flatten(child, out);
    (*out)[index].descendants = n;
    return n;
}

std::uint16_t Offset(std::size_t off, const Location& where) {
    if (off > 0xfffe) Fail(where, "the template is larger than 64 KB");
    return static_cast<std::uint16_t>(off);
}

void MenuTemplate(const std::vector<MenuItem>& items, Bytes* out, const Location& where) {
    std::size_t start = out->Size();
    out->U16(0);  // cb, below
    out->U16(0);  // version
    out->U16(kCodePage);
    out->U16(static_cast<std::uint32_t>(items.size()));
    for (const MenuItem& item : items) {
        out->U16(item.style);
        out->U16(item.attribute);
        out->U16(item.id);
        if (item.style & MIS_TEXT) out->Text(item.text);
        if (item.style & MIS_SUBMENU) MenuTemplate(item.submenu, out, where);
    }
    std::size_t cb = out->Size() - start;
    if (cb > 0xffff) Fail(where, "the menu is larger than 64 KB");
    out->Set16(start, static_cast<std::uint32_t>(cb));
}
}  // namespace

std::vector<std::uint8_t> EncodeDialog(const std::vector<DialogItem>& items, const Location& where) {
    std::vector<FlatItem> flat;
    for (const DialogItem& item : items) Flatten(item, &flat);
    if (flat.size() > 2000) Fail(where, "a template holds at most 2000 windows");
    const std::size_t kHeader = 14, kItem = 30;
    Bytes out;
    out.data.resize(kHeader + kItem * flat.size());
    out.Set16(0, 0);  // cbTemplate, below
    out.Set16(2, 0);  // type
    out.Set16(4, kCodePage);
    out.Set16(6, kHeader);
    out.Set16(8, 0);       // fsTemplateStatus
    out.Set16(10, kNone);  // iItemFocus: the toolkit gives the focus to the first tab stop
    out.Set16(12, 0);      // coffPresParams
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const DialogItem& it = *flat[i].item;
        std::size_t at = kHeader + kItem * i;
        std::uint16_t offClass = it.wcClass, cchClass = 0;
        if (!it.builtinClass) {
            offClass = Offset(out.Size(), it.where);
            cchClass = static_cast<std::uint16_t>(it.className.size());
            out.Text(it.className);
        }
        std::uint16_t offText = Offset(out.Size(), it.where);
        out.Text(it.text);
        std::uint16_t offCtl = kNone, offPres = kNone;
        if (!it.ctlData.empty()) {
            out.Align(4);
            offCtl = Offset(out.Size(), it.where);
            out.Append(it.ctlData.data(), it.ctlData.size());
        }
        if (!it.presParams.empty()) {
            out.Align(4);
            offPres = Offset(out.Size(), it.where);
            out.U32(static_cast<std::uint32_t>(it.presParams.size()));
            out.Append(it.presParams.data(), it.presParams.size());
        }
        out.Set16(at + 0, 0);  // fsItemStatus
        out.Set16(at + 2, static_cast<std::uint32_t>(flat[i].descendants));
        out.Set16(at + 4, cchClass);
        out.Set16(at + 6, offClass);
        out.Set16(at + 8, static_cast<std::uint32_t>(it.text.size()));
        out.Set16(at + 10, offText);
        out.Set16(at + 12, it.style & 0xffff);
        out.Set16(at + 14, it.style >> 16);
        out.Set16(at + 16, static_cast<std::uint16_t>(it.x));
        out.Set16(at + 18, static_cast<std::uint16_t>(it.y));
        out.Set16(at + 20, static_cast<std::uint16_t>(it.cx));
        out.Set16(at + 22, static_cast<std::uint16_t>(it.cy));
        out.Set16(at + 24, it.id);
        out.Set16(at + 26, offPres);
        out.Set16(at + 28, offCtl);
    }
    out.Align(2);
    if (out.Size() > 0xffff) Fail(where, "the template is larger than 64 KB");
    out.Set16(0, static_cast<std::uint32_t>(out.Size()));
    return out.data;
}

std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItem>& items, const Location& where) {
    Bytes out;
    MenuTemplate(items, &out, where);
    return out.data;
}

std::vector<std::uint8_t> EncodeAccelTable(const std::vector<Accel>& entries) {
    Bytes out;
    out.U16(static_cast<std::uint32_t>(entries.size()));
    out.U16(kCodePage);
    for (const Accel& a : entries) {
        out.U16(a.fs);
        out.U16(a.key);
        out.U16(a.cmd);
    }
    return out.data;
}

std::vector<std::uint8_t> EncodeImages(const std::vector<Image>& images, bool pointer) {
    Bytes out;
    if (pointer) out.U16(static_cast<std::uint32_t>(images.size()));
    for (const Image& im : images) {
        out.U16(im.cx);
        out.U16(im.cy);
        out.U16(im.bitCount);
        out.U16(static_cast<std::uint32_t>(im.palette.size()));
        for (std::uint32_t rgb : im.palette) {
            out.U8(rgb >> 16);
            out.U8(rgb >> 8);
            out.U8(rgb);
        }
        out.Append(im.pixels.data(), im.pixels.size());
        if (pointer) out.Append(im.mask.data(), im.mask.size());
    }
    return out.data;
}

std::vector<std::uint8_t> BuildBlob(Script script) {
    // Strings in bundles of 16: string n is in bundle n / 16 + 1 at n % 16.
    std::map<std::uint16_t, std::vector<const std::pair<std::string, Location>*>> bundles;
    for (const auto& [id, entry] : script.strings) {
        auto& bundle = bundles[static_cast<std::uint16_t>(id / 16 + 1)];
        bundle.resize(16, nullptr);
        bundle[id % 16] = &entry;
    }
    for (const auto& [bundleId, entries] : bundles) {
        Bytes b;
        b.U16(kCodePage);
        Location where;
        for (const auto* e : entries) {
            if (!e) {
                b.U8(0);
                continue;
            }
            if (!where.file) where = e->second;
            b.U8(static_cast<std::uint32_t>(e->first.size() + 1));
            b.Text(e->first);
        }
        script.resources.push_back(Resource{RT_STRING, bundleId, where, b.data});
    }

    std::stable_sort(script.resources.begin(), script.resources.end(),
                     [](const Resource& a, const Resource& b) {
                         return a.type != b.type ? a.type < b.type : a.id < b.id;
                     });
    for (std::size_t i = 1; i < script.resources.size(); ++i) {
        const Resource& a = script.resources[i - 1];
        const Resource& b = script.resources[i];
        if (a.type == b.type && a.id == b.id) {
            Fail(b.where, "resource " + std::to_string(b.id) + " of this kind is defined twice (first at " +
                              a.where.Text() + ")");
        }
    }

    Bytes out;
    out.Append(pm::res::kBlobMagic, 4);
    out.U32(pm::res::kBlobVersion);
    out.U32(static_cast<std::uint32_t>(script.resources.size()));
    std::size_t table = out.Size();
    out.data.resize(table + sizeof(pm::res::BlobEntry) * script.resources.size());
    for (std::size_t i = 0; i < script.resources.size(); ++i) {
        const Resource& r = script.resources[i];
        out.Align(4);
        std::size_t at = table + sizeof(pm::res::BlobEntry) * i;
        std::size_t offset = out.Size();
        out.Append(r.data.data(), r.data.size());
        out.Set16(at, r.type);
        out.Set16(at + 2, r.id);
        out.Set16(at + 4, offset & 0xffff);
        out.Set16(at + 6, static_cast<std::uint32_t>(offset >> 16));
        out.Set16(at + 8, r.data.size() & 0xffff);
        out.Set16(at + 10, static_cast<std::uint32_t>(r.data.size() >> 16));
    }
    out.Align(4);
    return out.data;
}

std::string BlobToCpp(const std::vector<std::uint8_t>& blob, const std::string& scriptName) {
    std::string s =
        "// The program's resources, compiled by tools/rc from " + scriptName + ". Do not edit.\n";
    s += "#include \"res/resformat.h\"\n\n";
    s += "alignas(8) static const unsigned char kBlob[] = {\n";
    char buf[16];
    for (std::size_t i = 0; i < blob.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s0x%02x,", i % 16 == 0 ? "    " : " ", blob[i]);
        s += buf;
        if (i % 16 == 15 || i + 1 == blob.size()) s += '\n';
    }
    s += "};\n\n";
    s += "namespace {\n";
    s += "struct R {\n";
    s += "    R() { pm::res::RegisterProgramBlob(kBlob, sizeof kBlob); }\n";
    s += "} r;\n";
    s += "}  // namespace\n";
    return s;
}

Result CompileFile(const std::string& path, const Options& options) {
    Result result;
    try {
        result.blob = BuildBlob(Parse(Preprocess(path, options), options));
        result.ok = true;
    } catch (const Error& e) {
        result.error = e.Text();
    }
    return result;
}

}  // namespace rc
