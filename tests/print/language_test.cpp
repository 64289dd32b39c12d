// What a template is written in and the media its page is for, from its own bytes.
#include <gtest/gtest.h>

#include <string>

#include "print/print.h"

namespace {

// Checks how a template's bytes tell its language and the paper its page needs. Two tables of
// short byte strings go to TemplateLanguage and TemplateMedia with their lengths, and each result
// is compared with the row's last field. Each row runs as a test of its own, named by its first
// field.
struct LanguageCase {
    const char* name;
    std::string bytes;
    TEMPLATELANGUAGE language;
};
// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// LanguageCase; without it a failing row is shown as raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, ComesFromTheFirstBytes) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(TemplateLanguage(c.bytes.data(), static_cast<ULONG>(c.bytes.size())), c.language);
}

const std::string kUel = "\x1B%-12345X";

// The marker counts at the first byte, after one leading \x04 byte or after a PJL header, but not
// on a later line of plain text. A header without ENTER LANGUAGE leaves the choice to what follows
// it. The PCL literals are split before the E because a hex escape takes in every hex digit after
// it: \x1BE would be read as 0x1BE.
INSTANTIATE_TEST_SUITE_P(
    Templates, LanguageTest,
    ::testing::Values(
        LanguageCase{"postscript", "%!PS-Adobe-3.0\n(aaa) show", TEMPLATE_LANGUAGE_POSTSCRIPT},
        LanguageCase{"postscript_after_end_of_job_byte", "\x04%!\n", TEMPLATE_LANGUAGE_POSTSCRIPT},
        LanguageCase{"pjl_entering_postscript", kUel + "@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!\n",
                     TEMPLATE_LANGUAGE_POSTSCRIPT},
        LanguageCase{"pjl_header_then_postscript", kUel + "@PJL SET COPIES=1\n%!PS\n",
                     TEMPLATE_LANGUAGE_POSTSCRIPT},
        LanguageCase{"pcl_reset",
                     "\x1B"
                     "E\x1B&l81A",
                     TEMPLATE_LANGUAGE_PCL},
        LanguageCase{"pjl_entering_pcl",
                     kUel + "@PJL\n@PJL ENTER LANGUAGE=PCL\n\x1B"
                            "E",
                     TEMPLATE_LANGUAGE_PCL},
        LanguageCase{"pjl_header_then_pcl",
                     kUel + "@PJL JOB NAME=\"x\"\n\x1B"
                            "E",
                     TEMPLATE_LANGUAGE_PCL},
        LanguageCase{"percent_without_bang", "%%Title\n", TEMPLATE_LANGUAGE_UNKNOWN},
        LanguageCase{"postscript_later_in_the_file", "x\n%!PS\n", TEMPLATE_LANGUAGE_UNKNOWN},
        LanguageCase{"plain_text", "aaa aaa aaa aaa aaa aaa", TEMPLATE_LANGUAGE_UNKNOWN},
        LanguageCase{"escape_alone", "\x1B", TEMPLATE_LANGUAGE_UNKNOWN},
        LanguageCase{"pjl_naming_another_language", kUel + "@PJL ENTER LANGUAGE=ESCP\n",
                     TEMPLATE_LANGUAGE_UNKNOWN},
        LanguageCase{"empty", "", TEMPLATE_LANGUAGE_UNKNOWN}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

struct MediaCase {
    const char* name;
    std::string bytes;
    const char* media;  // "" when the template names none
};
void PrintTo(const MediaCase& c, std::ostream* os) {
    *os << c.name;
}

class MediaTest : public ::testing::TestWithParam<MediaCase> {};

TEST_P(MediaTest, ComesFromDocumentMediaElseALiteralPageSize) {
    const MediaCase& c = GetParam();
    // The buffer starts uninitialised and is compared even when nothing is found, so TemplateMedia
    // must write an empty string in that case too.
    CHAR media[TEMPLATE_MEDIA_MAX];
    BOOL found = TemplateMedia(c.bytes.data(), static_cast<ULONG>(c.bytes.size()), media, sizeof media);
    EXPECT_EQ(found, *c.media != '\0');
    EXPECT_STREQ(media, c.media);
}

// Sizes are in points, 72 to the inch: 297 by 684 is 4.125 by 9.5 inches, and 283.46 by 566.93 is
// 100 by 200 mm. A page of 623.62 by 311.81 is 220 by 110 mm, so its sides are swapped for the
// name.
INSTANTIATE_TEST_SUITE_P(
    Templates, MediaTest,
    ::testing::Values(
        MediaCase{"pwg_name",
                  "%!PS-Adobe-3.0\n%%DocumentMedia: iso_dl_110x220mm 312 624 0 () ()\n%%EndComments\n",
                  "iso_dl_110x220mm"},
        MediaCase{"other_name_by_its_size",
                  "%!PS-Adobe-3.0\n%%DocumentMedia: Comm10 297 684 0 () ()\n%%EndComments\n",
                  "na_number-10_4.125x9.5in"},
        MediaCase{"unknown_size_named_in_millimetres", "%!\n%%DocumentMedia: Env 283.46 566.93 0 () ()\n",
                  "om_envelope_100x200mm"},
        MediaCase{"literal_page_size", "%!\n<< /PageSize [297 684] >> setpagedevice\n",
                  "na_number-10_4.125x9.5in"},
        MediaCase{"landscape_page_size_named_upright", "%!\n<</PageSize[623.62 311.81]>>setpagedevice\n",
                  "iso_dl_110x220mm"},
        MediaCase{"document_media_after_the_header_is_not_read",
                  "%!\n%%EndComments\n%%DocumentMedia: iso_dl_110x220mm 312 624 0 () ()\n", ""},
        MediaCase{"computed_page_size", "%!\n<< /PageSize [w h] >> setpagedevice\n", ""},
        // Two numbers that are not the whole array: 110 mm and 220 mm in points.
        MediaCase{"page_size_computed_from_numbers",
                  "%!\n<< /PageSize [110 2.834646 mul 220 2.834646 mul] >> setpagedevice\n", ""},
        MediaCase{"none", "%!\n(aaa) show\n", ""}),
    [](const ::testing::TestParamInfo<MediaCase>& info) { return std::string(info.param.name); });

}  // namespace
