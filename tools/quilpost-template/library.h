// The template tool as a library for the program: plain C++ types only, no
// window system and no drawing library, so the program's layers stay apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qt {

struct EnvelopeSize {
    std::string label;    // "DL", "#10"
    std::string pwgName;  // "iso_dl_110x220mm"
    double width = 0;     // millimetres, the longer side
    double height = 0;
    bool pcl = false;  // PCL 5 has a page size for it
};
const std::vector<EnvelopeSize>& EnvelopeSizes();

// What the New Envelope Type dialog asks. Texts as typed; empty fields take
// the tool's defaults.
struct EnvelopeRequest {
    std::string size;  // a label or PWG name from EnvelopeSizes, or "WxHmm", "WxHin"
    bool pcl = false;
    bool longEdgeFirst = false;
    std::vector<std::string> sender;  // up to 5 lines, in the program's code page
    std::string addressX, addressY;   // millimetres from the envelope's top left
    std::string fontSize;             // points
    std::string offsetX, offsetY;     // millimetres
};

// Where the address goes on an envelope of this size by default, in millimetres.
bool DefaultAddressPosition(const std::string& size, double* x, double* y);

// The template (or, with calibration, the ruled calibration page) in
// memory, made and checked as quilpost-template new makes it. False with the
// reason in *error, in the dialog's words.
bool MakeEnvelopeTemplate(const EnvelopeRequest& request, bool calibration, std::string* data,
                          std::string* error);

// The file name for a template of this request without folder or number:
// "C5-postscript", "custom_110x220mm-pcl5".
std::string TemplateBaseName(const EnvelopeRequest& request);

// The template check with Ghostscript where it is installed: the errors it
// finds, one a line; empty when the program can print it.
std::string TemplateErrors(const std::string& data);
bool IsPostScript(const std::string& data);

// A picture of the print data as the envelope is held: XRGB pixels, top row first.
struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
// Renders PostScript print data at dpi; false with the reason in *why (no
// Ghostscript, a PCL template, data Ghostscript refuses). With a media name
// (PWG, as a converted job names it), laid out on that paper as CUPS does
// for a printer that takes no PostScript; else the page as it is.
bool RenderPreview(const std::string& printData, int dpi, PreviewImage* image, std::string* why,
                   const std::string& media = "");

}  // namespace qt
