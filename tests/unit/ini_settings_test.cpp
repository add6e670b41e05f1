#include "startup/ini_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/wired_guide.h"
#include "unit/db_fixture.h"

namespace {

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

}  // namespace

TEST(IniSettings, NumberKeysTakeTheLeadingNumberRoundedHalfToEven) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"12 pagine", 12}, {"2.5", 2},       {"3.5", 4},         {"-2.5", -2},       {"pagine", 0},    {"", 0},
        {"01", 1},         {"1 2", 12},      {"  7  ", 7},       {"1e3", 1000},      {"1.5e1", 15},    {"12abc3", 12},
        {"&H10", 16},      {"&HFFFF", -1},   {"&O17", 15},       {"&Hxyz", 0},       {".5", 0},        {"+4", 4},
        {"-", 0},          {"40000", 32767}, {"-40000", -32768}, {"32767.5", 32767}, {"1e400", 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(ini::to_int16(c.value), c.expected) << "value \"" << c.value << "\"";
}

TEST(IniSettings, ProfileRules) {
    TempDir dir;
    std::string ini = dir.file("miravo.ini");
    std::string long_title(200, 'x');
    write_file(ini,
               "[altro]\r\n"
               "titolo=Sbagliato\r\n"
               "[PARAMETERS]\r\n"
               "; a comment\r\n"
               "  TITOLO  =  \"La mia guida\"  \r\n"
               "messaggio 256a = 'Troppi colori'\r\n"
               "copia=\"\"doppie\"\"\r\n"
               "stampa=\"aperta\r\n"
               "aiuto=prima\r\n"
               "aiuto=seconda\r\n"
               "mappe=" +
                   long_title +
                   "\r\n"
                   "uscita=caff\xe8\r\n");
    struct Case {
        const char* key;
        std::string expected;
    } cases[] = {
        {"titolo", "La mia guida"},           // case of keys and sections, blanks and one pair of quotes
        {"Messaggio 256A", "Troppi colori"},  // single quotes, a blank inside the key
        {"copia", "\"doppie\""},              // only one pair is removed
        {"stampa", "\"aperta"},               // an unmatched quote stays
        {"aiuto", "prima"},                   // the first occurrence wins
        {"mappe", std::string(127, 'x')},     // at most 127 characters
        {"uscita", "caff\xc3\xa8"},           // 8-bit text of the Western code page becomes UTF-8
        {"indici", ""},                       // a missing key
    };
    for (const Case& c : cases) EXPECT_EQ(ini::read_profile_string(ini, "parameters", c.key), c.expected) << c.key;
    EXPECT_EQ(ini::read_profile_string(dir.file("none.ini"), "parameters", "titolo"), "");
}

TEST(IniSettings, ReadsAllKeysIntoTheirVariables) {
    TempDir dir;
    std::string ini = dir.file("miravo.ini");
    write_file(ini,
               "[parameters]\n"
               "pictures=media\\\n"
               "data=data\\\n"
               "database=guida\n"
               "titolo=Italia\n"
               "copyright=Editore 1998\n"
               "win=31\n"
               "audio=-1\n"
               "pagine_help=3.5\n"
               "x_video_scheda=65\n"
               "quib=01\n"
               "fast=2\n"
               "l_indice=180 pixel\n"
               "xpan=70000\n");
    platform::Runtime rt({.headless = true});
    WiredGuide g(rt);
    read_ini_settings_from(g, ini);
    EXPECT_EQ(g.media_root, "media\\");
    EXPECT_EQ(g.data_folder, "data\\");
    EXPECT_EQ(g.database_name, "guida");
    EXPECT_EQ(g.title_text, "Italia");
    EXPECT_EQ(g.app_title, "Italia");
    EXPECT_EQ(g.copyright_text, "Editore 1998");
    EXPECT_EQ(g.win_mode, 31);
    EXPECT_EQ(g.audio_mode, -1);
    EXPECT_EQ(g.help_page_count, 4);
    EXPECT_EQ(g.card_video_x, 65);
    EXPECT_EQ(g.card_video_y, 0);
    EXPECT_EQ(g.publisher_clip_enabled, 1);
    EXPECT_EQ(g.fast_mode, 2);
    EXPECT_EQ(g.index_list_width, 180);
    EXPECT_EQ(g.panorama_box_left, 32767);
    EXPECT_EQ(g.caption_reset, "");

    // A second read without the file clears everything.
    read_ini_settings_from(g, dir.file("missing.ini"));
    EXPECT_EQ(g.media_root, "");
    EXPECT_EQ(g.title_text, "");
    EXPECT_EQ(g.app_title, "");
    EXPECT_EQ(g.win_mode, 0);
    EXPECT_EQ(g.publisher_clip_enabled, 0);
}
