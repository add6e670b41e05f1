/*
 * Tests the INI settings reader in four ways: converting text to a 16-bit number, the rules for
 * looking up a key in a section, filling every guide variable from its key, and rereading the file
 * at start-up. The number tests show rounding half to even, hex and octal prefixes, and clamping.
 * The profile tests show case-insensitive sections and keys, quote stripping, a 127-character
 * limit and conversion from the Western code page. The last test starts the guide in a temporary
 * folder and checks that three reads in a row give identical values.
 */
#include "startup/ini_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "platform/title_file.h"
#include "unit/db_fixture.h"

namespace {

// Binary mode keeps CRLF line ends and 8-bit bytes such as 0xE8 exactly as given.
void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

}  // namespace

// Blanks inside a number are skipped, so "1 2" is 12, and "&HFFFF" wraps to -1 in 16 bits. Values
// out of range clamp to the int16 limits. "32767.5" would round to 32768, so it clamps to 32767,
// and ".5" rounds half to even to 0.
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
    // A "titolo" key in an earlier section shows that only the requested section is searched;
    // "parameters" still matches the upper-case section name.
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
    // A missing file gives an empty string rather than an error.
    EXPECT_EQ(ini::read_profile_string(dir.file("none.ini"), "parameters", "titolo"), "");
}

// The guide's variables follow the INI keys: "titolo" fills both title_text and app_title, and a
// key with no line leaves its number at 0 and its text empty. Numbers go through the 16-bit
// conversion: 3.5 gives 4, "01" gives 1, "180 pixel" gives 180 and 70000 clamps to 32767.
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

namespace {

// The forty settings in the order of the file's keys, numbers as text.
std::vector<std::string> settings_of(const Guide& g) {
    // Numbers become text so that all forty settings compare as one vector against the written
    // values.
    auto n = [](int16_t v) { return std::to_string(v); };
    // The order must match keys[] in the test below, because the two are compared element by
    // element.
    return {g.media_root,
            g.data_folder,
            g.media_missing_message,
            g.printer_error_line1,
            g.printer_error_line2,
            g.maps_setting,
            g.colour_warning_line1,
            g.colour_warning_line2,
            g.database_name,
            g.caption_help,
            g.caption_back,
            g.caption_exit,
            g.caption_main_menu,
            g.caption_index,
            g.caption_copy,
            g.caption_print,
            g.title_text,
            n(g.win_mode),
            n(g.audio_mode),
            n(g.help_page_count),
            n(g.video_x),
            n(g.video_y),
            n(g.card_video_x),
            n(g.card_video_y),
            n(g.opening_video_x),
            n(g.opening_video_y),
            n(g.intro_video_x),
            n(g.intro_video_y),
            g.caption_music,
            g.caption_clear,
            g.caption_reset,
            n(g.panorama_box_left),
            n(g.panorama_box_top),
            n(g.panorama_box_height),
            n(g.panorama_box_width),
            n(g.index_list_width),
            n(g.my_version),
            n(g.fast_mode),
            n(g.publisher_clip_enabled),
            g.copyright_text};
}

// The guide is started in `dir` for the time of a test.
struct StartFolder {
    // The current folder is saved before the constructor changes it; the destructor restores it,
    // so later tests do not run inside a temporary folder that has been deleted.
    std::filesystem::path old = std::filesystem::current_path();
    explicit StartFolder(const std::string& dir) { std::filesystem::current_path(dir); }
    ~StartFolder() { std::filesystem::current_path(old); }
};

}  // namespace

// The INI is read three times at start-up. It lies in the start folder, which
// is none of the folders it names: each read still finds it, wherever those
// folders are and whatever an earlier read set, and gives the first read's
// values; the other files stay confined to the folders named.
TEST(IniSettings, EveryReadGivesTheValuesOfTheFirst) {
    // Each key's position here matches the variable at the same position in settings_of.
    const char* const keys[] = {"pictures",
                                "data",
                                "messaggio",
                                "messaggio_stampante_a",
                                "messaggio_stampante_b",
                                "mappe",
                                "messaggio 256a",
                                "messaggio 256b",
                                "database",
                                "aiuto",
                                "indietro",
                                "uscita",
                                "menu",
                                "indici",
                                "copia",
                                "stampa",
                                "titolo",
                                "win",
                                "audio",
                                "pagine_help",
                                "x_video",
                                "y_video",
                                "x_video_scheda",
                                "y_video_scheda",
                                "x_video_sigla",
                                "y_video_sigla",
                                "x_video_intro",
                                "y_video_intro",
                                "musica",
                                "cancella",
                                "reset",
                                "xpan",
                                "ypan",
                                "apan",
                                "lpan",
                                "l_indice",
                                "miaversione",
                                "fast",
                                "quib",
                                "copyright"};
    // Number keys get 1, 2, 3 and so on in this order (win is 1 and quib is 19), so every value
    // stays within int16 and comes back unchanged; every other key gets "valore <key>".
    const std::set<std::string> number_keys = {"win",
                                               "audio",
                                               "pagine_help",
                                               "x_video",
                                               "y_video",
                                               "x_video_scheda",
                                               "y_video_scheda",
                                               "x_video_sigla",
                                               "y_video_sigla",
                                               "x_video_intro",
                                               "y_video_intro",
                                               "xpan",
                                               "ypan",
                                               "apan",
                                               "lpan",
                                               "l_indice",
                                               "miaversione",
                                               "fast",
                                               "quib"};
    // Three layouts: the INI sits in the start folder; the INI is a symbolic link there to a file
    // in another folder; or the INI names picture and data folders that lie elsewhere.
    enum class Ini { plain, link_out_of_the_title, folders_elsewhere };
    for (Ini kind : {Ini::plain, Ini::link_out_of_the_title, Ini::folders_elsewhere}) {
        SCOPED_TRACE(int(kind));
        TempDir dir;
        const std::string title = dir.file("title"), elsewhere = dir.file("elsewhere");
        std::filesystem::create_directories(title);
        std::filesystem::create_directories(elsewhere);
        // Only the folders_elsewhere layout puts the other folder's path in front of the picture
        // and data values.
        const std::string folders = kind == Ini::folders_elsewhere ? elsewhere + "/" : std::string();
        std::string text = "[parameters]\r\n";
        std::vector<std::string> expected;
        int number = 1;
        for (const char* key : keys) {
            std::string value = number_keys.count(key) ? std::to_string(number++) : std::string("valore ") + key;
            if (std::string(key) == "pictures") value = folders + "media\\";
            if (std::string(key) == "data") value = folders + "data\\";
            text += std::string(key) + "=" + value + "\r\n";
            expected.push_back(value);
        }
        ASSERT_EQ(expected.size(), 40u);
        if (kind == Ini::link_out_of_the_title) {
            write_file(elsewhere + "/miravo.ini", text);
            // The link in the start folder points to the real file in "elsewhere", so the INI is
            // reached through the link.
            std::filesystem::create_symlink(elsewhere + "/miravo.ini", title + "/miravo.ini");
        } else {
            write_file(title + "/miravo.ini", text);
        }
        // This file lies in the start folder, but not in any folder the INI names; the last check
        // expects it to be refused.
        write_file(title + "/beside.txt", "not a file of the title's folders");

        const StartFolder start(title);
        platform::Runtime rt({.headless = true});
        WiredGuide g(rt);
        // Each read must find the INI in the start folder again and give the same forty values,
        // even though the first read has set the picture and data folders.
        for (int read = 1; read <= 3; ++read) {
            read_ini_settings(g);
            EXPECT_EQ(settings_of(g), expected) << "read " << read;
            EXPECT_EQ(g.app_title, "valore titolo") << "read " << read;
        }
        EXPECT_FALSE(platform::title_file_readable(title + "/beside.txt"));
    }
}
