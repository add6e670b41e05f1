#include "demo_album.h"

#include <cairo.h>
#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "demo_audio.h"
#include "demo_files.h"
#include "demo_pictures.h"
#include "demo_shows.h"
#include "demo_sql.h"
#include "engine/screen_names.h"
#include "platform/picture.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using namespace album;

// ---- Small helpers ----

struct Rgb {
    double r, g, b;
};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Text centred on (cx, cy) in a bold sans face.
void centred(cairo_t* cr, const std::string& s, double size, double cx, double cy, Rgb colour) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    const double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_move_to(cr, x + size / 16 + 1, y + size / 16 + 1);
    cairo_show_text(cr, s.c_str());
    set(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

Rgb hue(int n) {
    const Rgb palette[] = {{0.78, 0.42, 0.28}, {0.28, 0.48, 0.74}, {0.34, 0.60, 0.36}, {0.72, 0.56, 0.20},
                           {0.55, 0.34, 0.62}, {0.24, 0.56, 0.60}, {0.66, 0.30, 0.36}};
    return palette[n % 7];
}

// One drawing surface per size, drawn over again for every picture of that
// size: hundreds of fresh surfaces cost far more than the drawing (above all
// under the sanitizers, whose allocator hands out new pages each time).
std::map<std::pair<int, int>, cairo_surface_t*>& canvases() {
    static std::map<std::pair<int, int>, cairo_surface_t*> pool;
    return pool;
}
void release_canvases() {
    for (auto& [size, s] : canvases()) cairo_surface_destroy(s);
    canvases().clear();
}
struct CanvasesReleased {
    ~CanvasesReleased() { release_canvases(); }
};

// A numbered picture: a sky-to-ground gradient in the subject's hue, a band of
// hills and the picture's number written large (with the caption when there is
// room). The surface belongs to the pool: save it with save_canvas.
cairo_surface_t* numbered_picture(int w, int h, int number, int subject, const std::string& caption) {
    cairo_surface_t*& s = canvases()[{w, h}];
    if (!s) s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    const Rgb c = hue(subject);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, c.r * 0.7, c.g * 0.7, c.b * 0.9);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.96, 0.90, 0.76);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += std::max(2, w / 40))
        cairo_line_to(cr, x, h * 0.72 - std::sin(x * 6.0 / w + number) * h * 0.07);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    set(cr, {c.r * 0.5, c.g * 0.55, c.b * 0.4});
    cairo_fill(cr);
    set(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, std::max(1.0, w / 120.0));
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    centred(cr, std::to_string(number), h * (caption.empty() ? 0.55 : 0.42), w / 2.0, h * 0.42, {1, 1, 1});
    if (!caption.empty()) centred(cr, caption, h / 14.0, w / 2.0, h * 0.86, {1, 1, 0.9});
    cairo_destroy(cr);
    return s;
}

// The album's hundreds of .jpg files, written straight with the JPEG library:
// one compressor for them all, so that each file costs its
// encoding and little else (the rows go in straight from the drawing).
class JpegWriter {
public:
    JpegWriter() {
        cinfo_.err = jpeg_std_error(&err_.mgr);
        err_.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Error*>(c->err)->jump, 1); };
        jpeg_create_compress(&cinfo_);
    }
    ~JpegWriter() { jpeg_destroy_compress(&cinfo_); }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    bool write(cairo_surface_t* s, const std::string& path, std::string& error) {
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        if (!encode(s, w, h, &out, &size)) {
            std::free(out);
            jpeg_abort_compress(&cinfo_);
            error = "cannot encode " + path;
            return false;
        }
        const bool ok = write_bytes(path, std::string(reinterpret_cast<char*>(out), size), error);
        std::free(out);
        return ok;
    }

private:
    struct Error {
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
    };
    // No object with a destructor lives in here: the error exit jumps out.
    bool encode(cairo_surface_t* s, int w, int h, unsigned char** out, unsigned long* size) {
        if (setjmp(err_.jump)) return false;
        jpeg_mem_dest(&cinfo_, out, size);
        cinfo_.image_width = JDIMENSION(w);
        cinfo_.image_height = JDIMENSION(h);
        // Cairo's pixels as they lie in memory: one 32-bit word per pixel, x R G B
        // from the high byte down.
        cinfo_.input_components = 4;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        cinfo_.in_color_space = JCS_EXT_BGRX;
#else
        cinfo_.in_color_space = JCS_EXT_XRGB;
#endif
        jpeg_set_defaults(&cinfo_);
        jpeg_set_quality(&cinfo_, 85, TRUE);
        jpeg_start_compress(&cinfo_, TRUE);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        while (cinfo_.next_scanline < cinfo_.image_height) {
            JSAMPROW rows[1] = {data + size_t(cinfo_.next_scanline) * size_t(stride)};
            jpeg_write_scanlines(&cinfo_, rows, 1);
        }
        jpeg_finish_compress(&cinfo_);
        return true;
    }
    jpeg_compress_struct cinfo_{};
    Error err_{};
};

JpegWriter& jpeg_writer() {
    static JpegWriter writer;
    return writer;
}

bool save_canvas(cairo_surface_t* s, const std::string& path, bool jpg, std::string& error) {
    return jpg ? jpeg_writer().write(s, path, error) : save_bmp(s, path, error);
}

// Saves a surface of its own and destroys it.
bool save(cairo_surface_t* s, const std::string& path, bool jpg, std::string& error) {
    const bool ok = save_canvas(s, path, jpg, error);
    cairo_surface_destroy(s);
    return ok;
}

// ---- The window shows ----

struct WindowShow {
    int code;
    const char* prefisso;
    const char* testo;
    const char* tipo;
    int ord;
    const char* narration;
    std::vector<const char*> slides;
};

const std::vector<WindowShow>& window_shows() {
    static const std::vector<WindowShow> shows = {
        {kWindowShowCard,
         "borghi",
         "Borghi d'Italia",
         layout::slide_img_icone,
         3,
         "Borghi d'Italia. Paesi di pietra sulle colline: Civita di Bagnoregio e Castelmezzano.",
         {"Borghi d'Italia", "Civita di Bagnoregio", "Castelmezzano"}},
        {kWindowShowBack,
         "piccoleisole",
         "Piccole isole",
         layout::mezzoslide_menunoroll_dida,
         4,
         "Piccole isole. Ponza e le sue scogliere bianche, Lipari tra pomice e ossidiana, Favignana e le sue "
         "cave di tufo.",
         {"Piccole isole", "Ponza", "Lipari", "Favignana"}},
    };
    return shows;
}

// The menu of "Mostre in viaggio" lists its items in a column from y 128, 50 px apart.

}  // namespace

bool write_demo_window_shows(sqlite3* db, const std::string& media_dir, std::string& error) {
    const CanvasesReleased released;
    const int kMostre = 400;
    for (const WindowShow& w : window_shows()) {
        const std::string folder = media_dir + "/slide/" + w.prefisso;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder + ": " + ec.message();
            return false;
        }
        if (!exec(db,
                  "INSERT INTO struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) VALUES (" +
                      std::to_string(w.code) + ", " + quoted(w.prefisso) + ", " + quoted(w.testo) + ", " +
                      std::to_string(kMostre) + ", " + quoted(w.tipo) + ", 0, " + std::to_string(w.ord) + ")",
                  error))
            return false;
        // Slides every two seconds of the narration; the last one stays to its end. The narration runs
        // on for about two seconds past the last change (6 and 8 s spoken), so that every slide is seen.
        for (size_t i = 0; i < w.slides.size(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d.bmp", int(i % 100) + 1);
            const int tempo = i + 1 == w.slides.size() ? 99000 : 2000 * int(i + 1);
            if (!exec(db,
                      "INSERT INTO slide (codice_slide, tempo, nome_slide, img, effetto, ritardo, grain, x, y) "
                      "VALUES (" +
                          std::to_string(w.code) + ", " + std::to_string(tempo) + ", " + quoted(w.prefisso) + ", " +
                          quoted(name) + ", " + std::to_string(i == 0 ? 22 : 7) + ", 5, 6, 0, 0)",
                      error) ||
                !save_canvas(numbered_picture(240, 180, int(i) + 1, w.code + int(i), w.slides[i]), folder + "/" + name,
                             false, error))
                return false;
        }
        if (!write_narration(folder + "/" + w.prefisso + ".wav", w.narration, error)) return false;
    }
    // The picture card that the first show leads to: two pictures in its strip.
    const WindowShow& card = window_shows()[0];
    for (int i = 1; i <= 2; ++i) {
        const std::string img = std::string(card.prefisso) + std::to_string(i);
        const std::string caption = std::string(card.slides[size_t(i)]);
        if (!exec(db,
                  "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (" +
                      std::to_string(card.code) + ", " + quoted(img) + ", " + std::to_string(i) + ", " +
                      quoted(caption) + ", 0)",
                  error) ||
            !save_canvas(numbered_picture(180, 135, i, card.code, caption), media_dir + "/medie/" + img + ".bmp", false,
                         error) ||
            !save_canvas(numbered_picture(480, 360, i, card.code, caption), media_dir + "/full/" + img + "n.jpg", true,
                         error))
            return false;
    }
    // The shows menu lists its new items with the others.
    return write_shows_menu_items(db, error);
}

namespace {

// ---- The album ----

// The album's own section and its groups: codes kSection, kSection + 1..3.
constexpr int kSection = 8190;
const char* const kGroups[3] = {"Roma, Firenze e Venezia", "Napoli e il Sud", "Milano, Bologna e Bari"};

struct City {
    int salto;
    const char* subjects[3];
};
const City kCities[] = {
    {101, {"Colosseo", "Fori Imperiali", "Trastevere"}},
    {102, {"Duomo di Firenze", "Uffizi", "Oltrarno"}},
    {103, {"San Marco", "Canal Grande", "Murano e Burano"}},
    {201, {"Spaccanapoli", "Museo Archeologico", "Posillipo"}},
    {202, {"Positano", "Amalfi", "Ravello"}},
    {203, {"Agrigento", "Monreale", "Etna"}},
    {301, {"Duomo di Milano", "Brera", "Navigli"}},
    {302, {"Le due torri", "I portici", "Archiginnasio"}},
    {303, {"San Nicola", "Bari vecchia", "Lungomare"}},
};

// Pictures of each subject, in code order: the first five give the page cases
// (16, 17, 24, 25 and 30 pictures); 300 in all.
const int kCounts[kSubjectCount] = {16, 17, 24, 25, 30, 12, 8,  10, 6, 9, 11, 7, 14, 5,
                                    10, 8,  9,  6,  12, 7,  10, 8,  6, 9, 5,  4, 12};

constexpr int kThumbW = 72, kThumbH = 54;

// A thumbnail as the album shows it: the engine puts each at the top-left corner of its 80-pixel
// cell, so the picture carries the cell with it: the cell's ground and frame as the pane draws
// them, the picture centred inside. The surface belongs to the pool: save it with save_canvas.
cairo_surface_t* in_cell(cairo_surface_t* picture) {
    cairo_surface_t*& s = canvases()[{80, 80}];
    if (!s) s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 80);
    cairo_t* cr = cairo_create(s);
    set(cr, {0.93, 0.88, 0.78});
    cairo_paint(cr);
    cairo_rectangle(cr, 2.5, 2.5, 75, 75);
    set(cr, {0.86, 0.80, 0.68});
    cairo_fill_preserve(cr);
    set(cr, {0.72, 0.60, 0.42});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_set_source_surface(cr, picture, (80 - w) / 2, (80 - h) / 2);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

bool query_int(sqlite3* db, const char* sql, int64_t& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int64(st, 0);
    if (!ok) error = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

// A thumbnail made from a card's large picture (a numbered one when it has none).
bool card_thumbnail(const std::string& media, const std::string& img, int n, std::string& error) {
    const std::string out = media + "/ico_alb/" + img + "n.jpg";
    if (fs::exists(out)) return true;
    platform::Picture large = platform::load_picture(media + "/full/" + img + "n.jpg");
    if (!large) return save_canvas(in_cell(numbered_picture(kThumbW, kThumbH, n, n, "")), out, true, error);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumbW, kThumbH);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, double(kThumbW) / large->width, double(kThumbH) / large->height);
    cairo_set_source_surface(cr, large->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool ok = save_canvas(in_cell(s), out, true, error);
    cairo_surface_destroy(s);
    return ok;
}

// The thumbnail pane: a 4 x 4 grid of 80-px cells.
cairo_surface_t* pane_picture() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 320);
    cairo_t* cr = cairo_create(s);
    set(cr, {0.93, 0.88, 0.78});
    cairo_paint(cr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            cairo_rectangle(cr, c * 80 + 2.5, r * 80 + 2.5, 75, 75);
            set(cr, {0.86, 0.80, 0.68});
            cairo_fill_preserve(cr);
            set(cr, {0.72, 0.60, 0.42});
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    cairo_destroy(cr);
    return s;
}

// A light plate with a thin gold edge.
void rounded_plate(cairo_t* cr, double x, double y, double w, double h) {
    rounded_rect(cr, x, y, w, h, 6);
    set(cr, {0.99, 0.96, 0.89});
    cairo_fill_preserve(cr);
    set(cr, {0.79, 0.64, 0.15});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A button of the bar at the top of the index and album backgrounds.
void button(cairo_t* cr, double x, double y, const std::string& caption, bool lit) {
    cairo_rectangle(cr, x + 1.5, y + 6.5, 91, 26);
    set(cr, lit ? Rgb{0.86, 0.52, 0.22} : Rgb{0.45, 0.24, 0.12});
    cairo_fill_preserve(cr);
    set(cr, {0.95, 0.80, 0.45});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    centred(cr, caption, 13, x + 47, y + 19.5, {1, 0.97, 0.88});
}

bool write_fixed_pictures(const std::string& media, std::string& error) {
    const std::string utility = media + "/utility/";
    if (!save(pane_picture(), utility + "album2.bmp", false, error)) return false;
    // The button sheet: the lit index button over the lit album button.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 94, 74);
    cairo_t* cr = cairo_create(sheet);
    set(cr, {0.20, 0.10, 0.06});
    cairo_paint(cr);
    button(cr, 0, 0, "Indice", true);
    button(cr, 0, 37, "Album", true);
    cairo_destroy(cr);
    if (fs::exists(utility + "rollidx.bmp"))
        cairo_surface_destroy(sheet);
    else if (!save(sheet, utility + "rollidx.bmp", false, error))
        return false;
    for (bool plus : {true, false}) {
        const std::string path = utility + (plus ? "plus.bmp" : "minus.bmp");
        if (!fs::exists(path) && !write_tree_mark(path, plus, error)) return false;
    }
    // The album's background gets its index button (stage x 360..452, y 6..32).
    const std::string bg = media + "/sfondi/album.bmp";
    platform::Picture pic = platform::load_picture(bg);
    if (!pic) {
        error = "cannot read " + bg;
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pic->width, pic->height);
    cr = cairo_create(s);
    cairo_set_source_surface(cr, pic->surface, 0, 0);
    cairo_paint(cr);
    button(cr, 359, 0, "Indice", false);
    // The caption of the picture under the pointer: black text over the pane's width at stage
    // y 45..85, under the narrow title band; a light plate there keeps it readable.
    rounded_plate(cr, 262, 41, 332, 46);
    cairo_destroy(cr);
    return save(s, bg, false, error);
}

}  // namespace

bool write_demo_album(const std::string& db_path, const std::string& media, std::string& error) {
    const CanvasesReleased released;
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
        error = "cannot open " + db_path;
        sqlite3_close(db);
        return false;
    }
    int64_t contatore = 0;
    bool ok =
        exec(db, "BEGIN", error) && query_int(db, "select coalesce(max(contatore), 0) from indice", contatore, error);
    // A section of its own, kept off the curtain bar (posizione 8: the bar has
    // eight items), with three groups of three cities' subjects, in tree order.
    auto entry = [&](int indent, int salto, int padre, const std::string& voce, int posizione, int figli,
                     int immagini) {
        return exec(db,
                    "INSERT INTO indice (contatore, codice_testo, tendina, voce, indent, salto, padre, posizione, "
                    "figli, immagini, immagine) VALUES (" +
                        std::to_string(++contatore) + ", 0, 1, " + quoted(voce) + ", " + std::to_string(indent) + ", " +
                        std::to_string(salto) + ", " + std::to_string(padre) + ", " + std::to_string(posizione) + ", " +
                        std::to_string(figli) + ", " + std::to_string(immagini) + ", 0)",
                    error);
    };
    ok = ok && entry(0, kSection, 0, "Fotografie d'Italia", 8, 1, 0);
    int subject = 0, picture = 0;
    // One subject: its entry, its pictures' rows and their files.
    auto write_subject = [&](int group_code, int posizione, const std::string& name) {
        const int code = kFirstSubject + subject;
        bool done = entry(2, code, group_code, name, posizione, 0, 1);
        for (int n = 1; n <= kCounts[subject] && done; ++n, ++picture) {
            const std::string img = "alb" + std::to_string(code) + "_" + std::to_string(n);
            const std::string caption = name + ", foto " + std::to_string(n);
            done = exec(db,
                        "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (" +
                            std::to_string(code) + ", " + quoted(img) + ", " + std::to_string(n) + ", " +
                            quoted(caption) + ", 1)",
                        error) &&
                   save_canvas(in_cell(numbered_picture(kThumbW, kThumbH, n, subject, "")),
                               media + "/ico_alb/" + img + "n.jpg", true, error) &&
                   save_canvas(numbered_picture(400, 300, n, subject, caption), media + "/full/" + img + "n.jpg", true,
                               error);
        }
        ++subject;
        return done;
    };
    for (int group = 0; group < 3 && ok; ++group) {
        const int group_code = kSection + 1 + group;
        ok = entry(1, group_code, kSection, kGroups[group], group, 1, 0);
        for (int k = 0; k < 9 && ok; ++k) ok = write_subject(group_code, k, kCities[3 * group + k / 3].subjects[k % 3]);
    }
    ok = ok && exec(db, "COMMIT", error);
    // Thumbnails for the cards' own pictures of every entry of the album.
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db,
                                "select img from immagini_schede where img is not null and codice_scheda in "
                                "(select salto from indice where tendina = 1) order by codice_scheda, posizione",
                                -1, &st, nullptr) == SQLITE_OK;
        if (!ok) error = std::string("immagini_schede: ") + sqlite3_errmsg(db);
        int n = 0;
        while (ok && sqlite3_step(st) == SQLITE_ROW)
            ok = card_thumbnail(media, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), ++n, error);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (ok && picture != kAlbumPictures) {
        error = "album: " + std::to_string(picture) + " pictures, not " + std::to_string(kAlbumPictures);
        ok = false;
    }
    return ok && write_fixed_pictures(media, error);
}

}  // namespace demo
