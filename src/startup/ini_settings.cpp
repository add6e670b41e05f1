/*
 * Reads settings from an INI-style file in the start folder into a Guide. lookup finds a key in a
 * named section and returns its value. A value that is not valid UTF-8 is first converted from the
 * Western code page to UTF-8, then cut to 127 characters. Numbers are read in the manner of BASIC
 * text, with &H and &O prefixes and D exponents, then rounded and clamped to 16 bits.
 * read_ini_settings_from reads the file once and sets the title roots right after the two folder
 * keys.
 */
#include "startup/ini_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "guide/guide.h"
#include "platform/bounded_read.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/title_file.h"

namespace ini {

namespace {

constexpr size_t kMaxChars = 127;  // a 128-character buffer with its terminator

using platform::trim;

// Length of the UTF-8 sequence that starts at s[i], 0 when it is not valid.
size_t utf8_len(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 has 110 in its top three bits, so 2. A stray
    // continuation byte such as 0x80 matches no pattern and gives 0, as does a sequence cut off by
    // the string's end.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// Writes one, two or three bytes, enough for every code point to_utf8 passes, all of which are
// below 0x10000. Example: 0xE9 gives 0xC3 0xA9.
void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The file is 8-bit text of the Western code page; a file already in UTF-8 is kept.
std::string to_utf8(const std::string& s) {
    bool valid = true;
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8_len(s, i);
        if (!n) {
            valid = false;
            break;
        }
        i += n;
    }
    // A single invalid sequence makes the whole string count as code-page text, so every byte is
    // converted, including bytes that formed valid UTF-8.
    if (valid) return s;
    static const unsigned cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point with the
    // same number.
    for (unsigned char c : s) append_utf8(out, c >= 0x80 && c < 0xA0 ? cp1252[c - 0x80] : c);
    return out;
}

// The first 127 characters.
std::string cut(const std::string& s) {
    size_t i = 0, chars = 0;
    while (i < s.size() && chars < kMaxChars) {
        size_t n = utf8_len(s, i);
        // An invalid byte counts as one character, so the loop always advances and a cut never
        // splits a valid sequence.
        i += n ? n : 1;
        ++chars;
    }
    return s.substr(0, i);
}

// Returns the first match, or an empty string when the key is absent. Section and key names are
// compared without case, and a header missing its ']' takes the rest of the line as its name.
// Lines before any header, comment lines and lines without '=' are skipped.
std::string lookup(std::istream& in, const std::string& section, const std::string& key) {
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty()) continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            std::string name = trim(close == std::string::npos ? t.substr(1) : t.substr(1, close - 1));
            in_section = platform::iequals(name, section);
            continue;
        }
        if (!in_section || t[0] == ';') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (!platform::iequals(trim(t.substr(0, eq)), key)) continue;
        std::string v = trim(t.substr(eq + 1));
        // Matching quotes around the value are removed: 'abc' gives abc, while "abc' is kept as it
        // is.
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
        // Conversion comes before the cut, so the 127 characters are counted in the UTF-8 result.
        return cut(to_utf8(v));
    }
    return "";
}

}  // namespace

std::string read_profile_string(const std::string& path, const std::string& section, const std::string& key) {
    std::string content;
    if (!platform::read_bounded_start_folder_file(path, content, kMaxIniBytes)) return "";
    std::istringstream in(content);
    return lookup(in, section, key);
}

double leading_number(const std::string& text, bool radix_prefixes) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    size_t i = 0;
    if (radix_prefixes && s.size() >= 2 && s[0] == '&') {
        char p = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        int base = p == 'H' ? 16 : p == 'O' ? 8 : 0;
        if (base == 0) return 0;
        uint64_t v = 0;
        bool any = false;
        for (i = 2; i < s.size(); ++i) {
            // Octal digits also come from isdigit; an 8 or a 9 fails the base check below and ends
            // the number.
            int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                    : base == 16 && std::isxdigit(static_cast<unsigned char>(s[i]))
                        ? std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 10
                        : -1;
            if (d < 0 || d >= base) break;
            any = true;
            // Once v reaches 2 to the 40th, further digits are still consumed but no longer change
            // v, so it cannot overflow.
            if (v < (uint64_t{1} << 40)) v = v * base + d;
        }
        if (!any) return 0;
        // Hexadecimal and octal numbers that fit 16 or 32 bits are read as
        // signed numbers of that width (&HFFFF is -1).
        if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
        if (v <= 0xFFFFFFFFu) return static_cast<int32_t>(static_cast<uint32_t>(v));
        return static_cast<double>(v);
    }
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], ++digits;
    }
    // Digits before and after the point both count, so ".5" reads as 0.5, while "-" or "." gives
    // 0.
    if (digits == 0) return 0;
    // D is taken as an exponent mark like E and rewritten as e for strtod. An exponent without
    // digits is dropped, so "2D3" gives 2000 and "1e" gives 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string ex = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex += s[j++];
        size_t ed = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ex += s[j++], ++ed;
        if (ed) num += ex;
    }
    double v = std::strtod(num.c_str(), nullptr);
    // An overflowing value such as 1e999 becomes 1e300 with its sign, which keeps the result
    // finite.
    return std::isfinite(v) ? v : (v > 0 ? 1e300 : -1e300);
}

int16_t to_int16(const std::string& text) {
    // Values outside the 16-bit range are clamped, not wrapped: 40000 gives 32767.
    double r = platform::round_half_even(leading_number(text));
    if (r < -32768) return -32768;
    if (r > 32767) return 32767;
    return static_cast<int16_t>(r);
}

}  // namespace ini

void read_ini_settings_from(Guide& g, const std::string& path) {
    // The file is read once per call; each key is then looked up in it. It lies
    // in the start folder, outside the folders it names, and is read whatever
    // folders an earlier read set: every read gives the same values.
    std::string content;
    platform::read_bounded_start_folder_file(path, content, ini::kMaxIniBytes);  // too large: a missing file
    // Each key gets a fresh stream over the whole text, since lookup stops at the first match and
    // leaves its stream part-read.
    auto text = [&](const char* key) {
        std::istringstream in(content);
        return ini::lookup(in, "parameters", key);
    };
    auto number = [&](const char* key) { return ini::to_int16(text(key)); };

    g.media_root = text("pictures");
    g.data_folder = text("data");
    // Every other file the guide reads from now on lies in one of these folders.
    platform::set_title_roots({g.media_root, g.data_folder});
    g.media_missing_message = text("messaggio");
    g.printer_error_line1 = text("messaggio_stampante_a");
    g.printer_error_line2 = text("messaggio_stampante_b");
    g.maps_setting = text("mappe");
    g.colour_warning_line1 = text("messaggio 256a");
    g.colour_warning_line2 = text("messaggio 256b");
    g.database_name = text("database");
    g.caption_help = text("aiuto");
    g.caption_back = text("indietro");
    g.caption_exit = text("uscita");
    g.caption_main_menu = text("menu");
    g.caption_index = text("indici");
    g.caption_copy = text("copia");
    g.caption_print = text("stampa");
    g.title_text = text("titolo");
    g.win_mode = number("win");
    g.audio_mode = number("audio");
    g.help_page_count = number("pagine_help");
    g.video_x = number("x_video");
    g.video_y = number("y_video");
    g.card_video_x = number("x_video_scheda");
    g.card_video_y = number("y_video_scheda");
    g.opening_video_x = number("x_video_sigla");
    g.opening_video_y = number("y_video_sigla");
    g.intro_video_x = number("x_video_intro");
    g.intro_video_y = number("y_video_intro");
    g.caption_music = text("musica");
    g.caption_clear = text("cancella");
    g.caption_reset = text("reset");
    g.panorama_box_left = number("xpan");
    g.panorama_box_top = number("ypan");
    g.panorama_box_height = number("apan");
    g.panorama_box_width = number("lpan");
    g.index_list_width = number("l_indice");
    g.my_version = number("miaversione");
    g.fast_mode = number("fast");
    g.publisher_clip_enabled = number("quib");
    g.copyright_text = text("copyright");
    // The window title takes the same text as the titolo key.
    g.app_title = g.title_text;
}

void read_ini_settings(Guide& g) { read_ini_settings_from(g, platform::resolve_path("miravo.ini")); }
