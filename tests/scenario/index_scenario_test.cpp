#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/history.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "harness/command_output.h"
#include "harness/scenario.h"
#include "pictures/card_pictures.h"
#include "platform/clipboard.h"
#include "platform/printer.h"
#include "platform/tree_file.h"
#include "text/index_screen.h"
#include "text/print_copy.h"
#include "text/search_core.h"
#include "text/text_pane.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo title on the index screen, opened from the command bar as a user would.
class IndexScreen : public ::testing::Test {
protected:
    explicit IndexScreen(const std::string& title = harness::demo_title_dir()) : s(title) {
        s.start();
        s.advance(1.0);
    }
    Guide& g() { return s.g(); }
    platform::TreeList& list() { return g().main.listaindice; }

    void click_label(const platform::Label& l) {
        s.click(harness::label_point(g(), l));
        s.advance(3.0);
    }
    void open_index() {
        click_label(g().main.lbl_indice);
        ASSERT_EQ(g().screen_kind, "indice");
        ASSERT_EQ(g().input_ready, 1);
    }
    // A stage point inside row r of the list: its plus box, or its text.
    int row_y(int32_t r) {
        int16_t rect[4];
        EXPECT_TRUE(list().ItemRect(r, 4, rect));
        return (list().Top - g().stage_top) / 15 + (rect[1] + rect[3]) / 2;
    }
    int list_x() { return (list().Left - g().stage_left) / 15; }
    void click_plus(int32_t r) {
        s.click(list_x() + 2 + 16 * list().ListLevel(r) + 3, row_y(r));
        s.advance(0.5);
    }
    void click_text(int32_t r) {
        int16_t rect[4];
        list().ItemRect(r, 16, rect);
        s.click(list_x() + rect[0] + 4, row_y(r));
        s.advance(0.5);
    }
    // A click on the mark of row r (where the list's hit test finds it), then
    // `settle` seconds.
    void click_mark(int32_t r, double settle) {
        int16_t rect[4];
        list().ItemRect(r, 4, rect);
        int mark_x = -1;
        for (int x = 0; x < 120 && mark_x < 0; ++x)
            if (list().HitTest(x, (rect[1] + rect[3]) / 2, 2) == r) mark_x = x + 2;
        ASSERT_GE(mark_x, 0) << "the row has a mark";
        s.click(list_x() + mark_x, row_y(r));
        s.advance(settle);
    }
    int32_t row_of_text(int32_t code) { return harness::index_row(g(), code); }
    // The list moved down by one press of its down arrow.
    void scroll_list_down_once() {
        platform::ArrowShape& down = g().main.scrolldown[1];
        ASSERT_TRUE(down.Visible);
        down.MouseDown(1, 0, 0, 0);
        s.advance(0.02);
        down.MouseUp(1, 0, 0, 0);
        s.advance(0.1);
    }
    // The search: type a word into the box and press Enter, answering a
    // message box that the find opens with its OK button (its kind recorded).
    int16_t enter(const std::string& word) {
        if (g().main.Text1.Text() != word) {
            g().main.Text1.SetFocus();
            g().main.Text1.set_Text("");
            s.rt().text_input(word);
        }
        return press([this] { s.rt().key_down(13); });
    }
    int16_t press(const std::function<void()>& action) {
        int16_t seen = 0;
        s.rt().loop().schedule_in(0.2, [this, &seen] {
            if (!g().notfound.is_shown()) return;
            seen = g().message_box_kind;
            s.rt().click(g().notfound.Left / 15.0 + 215, g().notfound.Top / 15.0 + 90);
        });
        action();
        s.advance(0.5);
        return seen;
    }

    harness::Scenario s;
};

TEST_F(IndexScreen, OpensFromTheBarCollapsedAndShowsTheTextOfAPickedEntry) {
    open_index();
    EXPECT_TRUE(list().Visible);
    EXPECT_TRUE(g().main.Text1.Visible);
    EXPECT_FALSE(g().main.testo[0].Visible);
    EXPECT_GE(list().ListCount(), 200);
    for (int32_t r = 0; r < list().ListCount(); ++r) ASSERT_FALSE(list().Expanded(r)) << r;
    EXPECT_EQ(list().TopIndex(), 0);
    // The top level fits the list: no arrows until a long branch opens.
    EXPECT_FALSE(g().main.scrolldown[1].Visible);
    EXPECT_FALSE(g().main.scrollup[1].Visible);
    // The focus was given to the list's arrows, the lower last, not to the search box.
    EXPECT_EQ(s.rt().focus(), &g().main.scrolldown[1]);
    const int32_t regions = row_of_text(59990);
    click_plus(regions);
    EXPECT_TRUE(g().main.scrolldown[1].Visible);
    EXPECT_FALSE(g().main.scrollup[1].Visible);
    click_plus(regions);
    EXPECT_FALSE(g().main.scrolldown[1].Visible);

    // The album button lights when the pointer is on it (its zone starts at x 473).
    s.move(472, 20);
    EXPECT_FALSE(g().main.fx_roll2.Visible);
    s.move(473, 20);
    EXPECT_TRUE(g().main.fx_roll2.Visible);
    EXPECT_EQ(g().main.fx_roll2.SourceY, 37);
    s.move(150, 40);  // the area of the find arrows keeps it
    EXPECT_TRUE(g().main.fx_roll2.Visible);
    s.move(300, 300);
    EXPECT_FALSE(g().main.fx_roll2.Visible);

    // Expand "Città d'arte" and pick "Roma" under it.
    const int32_t branch = row_of_text(1000), roma = row_of_text(1011);
    ASSERT_FALSE(list().IsShown(roma));
    click_plus(branch);
    EXPECT_TRUE(list().Expanded(branch));
    ASSERT_TRUE(list().IsShown(roma));
    click_text(roma);
    EXPECT_EQ(g().index_text_code, 1011);
    EXPECT_EQ(g().current_code, 101);  // the row's card; nothing opened
    EXPECT_EQ(g().screen_kind, "indice");
    EXPECT_TRUE(g().main.testo[0].Visible);
    EXPECT_EQ(g().main.testo[0].Text().rfind("Roma", 0), 0u) << g().main.testo[0].Text().substr(0, 80);
    s.screenshot("index_roma");

    // The mark of a leaf opens its card, and back brings the index back as it was.
    ASSERT_NO_FATAL_FAILURE(click_mark(roma, 4.0));
    EXPECT_EQ(g().current_code, 101);
    EXPECT_NE(g().screen_kind, "indice");
    EXPECT_EQ(read_all(index_state_path(g())).substr(0, 9), "0\r\n1\r\n0\r\n") << "the expanded branch is in index.bin";
    click_label(g().main.lbl_indietro);
    ASSERT_EQ(g().screen_kind, "indice");
    EXPECT_TRUE(list().Expanded(branch));
    EXPECT_TRUE(list().Selected(roma));
    EXPECT_EQ(g().index_text_code, 1011);
    EXPECT_TRUE(g().main.testo[0].Visible);
}

// Back brings the index as it was left, also from another index: its search
// word, its search's place, the text on show and the list's top row.
TEST_F(IndexScreen, BackFromAnotherIndexBringsTheFirstAsItWasLeft) {
    open_index();
    click_plus(row_of_text(59990));
    ASSERT_NO_FATAL_FAILURE(scroll_list_down_once());
    EXPECT_EQ(enter("Roma"), 0);
    const int32_t top = list().TopIndex(), code = g().index_text_code;
    const double position = g().search_position;
    ASSERT_GT(top, 0);
    ASSERT_GT(code, 0);
    ASSERT_GT(position, 0);

    click_label(g().main.lbl_sceltamusica);
    ASSERT_EQ(g().screen_kind, "scelta_musica");
    open_index();
    ASSERT_EQ(g().main.Text1.Text(), "") << "an index opened forward starts with an empty box";
    click_label(g().main.lbl_indietro);
    ASSERT_EQ(g().screen_kind, "indice");
    EXPECT_EQ(g().main.Text1.Text(), "Roma");
    EXPECT_EQ(g().search_position, position);
    EXPECT_EQ(g().index_text_code, code);
    EXPECT_TRUE(g().main.testo[0].Visible);
    EXPECT_EQ(list().TopIndex(), top);
}

// Back brings the rows the index was left with, and its top row, also when
// another visit of the index has closed since (left by back, or pushed and
// brought back in between): each route's labels, clicked in turn after the
// first visit.
TEST_F(IndexScreen, BackBringsTheRowsAnIndexWasLeftWithAfterAnotherVisit) {
    const std::vector<std::vector<std::string>> routes = {
        {"mainmenu", "indice", "indietro", "indietro"},
        {"mainmenu", "indice", "mainmenu", "indietro", "indietro", "indietro"},
    };
    for (const auto& route : routes) {
        std::string named;
        for (const std::string& l : route) named += l + " ";
        SCOPED_TRACE(named);
        open_index();
        click_plus(row_of_text(59990));
        ASSERT_NO_FATAL_FAILURE(scroll_list_down_once());
        const int32_t top = list().TopIndex(), branch = row_of_text(59990);
        ASSERT_GT(top, 0);
        ASSERT_TRUE(list().Expanded(branch));

        for (const std::string& l : route) {
            forms::MainForm& m = g().main;
            click_label(l == "mainmenu" ? m.lbl_mainmenu : l == "indice" ? m.lbl_indice : m.lbl_indietro);
        }
        ASSERT_EQ(g().screen_kind, "indice");
        EXPECT_TRUE(list().Expanded(branch)) << "the rows of the later visit came back";
        EXPECT_EQ(list().TopIndex(), top);
        click_label(g().main.lbl_mainmenu);
    }
}

// Back brings the text on show when the index was left, and none when none was:
// not the text of an earlier visit that the index still remembers.
TEST_F(IndexScreen, BackBringsNoTextWhenTheIndexWasLeftWithoutOne) {
    open_index();
    click_plus(row_of_text(1000));
    click_text(row_of_text(1011));
    ASSERT_TRUE(g().main.testo[0].Visible);
    click_label(g().main.lbl_mainmenu);
    open_index();
    ASSERT_FALSE(g().main.testo[0].Visible);
    click_label(g().main.lbl_mainmenu);
    click_label(g().main.lbl_indietro);
    ASSERT_EQ(g().screen_kind, "indice");
    EXPECT_FALSE(g().main.testo[0].Visible) << "the text of the first visit came back";
    EXPECT_EQ(g().index_text_code, 0);
    EXPECT_FALSE(list().Selected(row_of_text(1011)));
}

// The window previews every key: its keyboard guard of the text pane runs
// for a key that the focused search box takes, and the box still takes it.
TEST_F(IndexScreen, TheWindowSeesTheKeysThatTheSearchBoxTakes) {
    open_index();
    click_plus(row_of_text(1000));
    click_text(row_of_text(1011));
    platform::RichText& pane = g().main.testo[0];
    ASSERT_TRUE(pane.Visible);
    g().main.Text1.SetFocus();
    s.rt().text_input("Roma");
    ASSERT_EQ(g().main.Text1.Text(), "Roma");
    pane.set_ScrollTop(g().text_scroll[0] + 600);  // as if the key had scrolled the pane
    s.rt().key_down(8);                            // Backspace: the box takes it for itself
    EXPECT_EQ(g().main.Text1.Text(), "Rom");
    EXPECT_EQ(pane.PaneMode, 2);
    s.rt().key_up(8);
    EXPECT_EQ(pane.PaneMode, -1);
    EXPECT_EQ(pane.ScrollTop(), g().text_scroll[0]);
}

// The search box's caret comes and goes with the keyboard focus on screen: a frame painted by parts
// shows it as a whole frame does (a screenshot aborts when the two differ).
TEST_F(IndexScreen, TheSearchBoxCaretFollowsTheFocusOnScreen) {
    open_index();
    platform::TextBox& box = g().main.Text1;
    s.screenshot("index-box-focused");
    s.rt().set_focus(nullptr);  // the keyboard goes elsewhere
    s.advance(0.1);
    s.screenshot("index-box-unfocused");
    EXPECT_FALSE(box.has_focus());
    box.SetFocus();  // as the index gives it back after a search
    s.advance(0.1);
    EXPECT_TRUE(box.has_focus());
    s.screenshot("index-box-focused-again");
}

TEST_F(IndexScreen, FindsAWordInThreeTextsOneAfterAnotherThenSaysTheSearchIsComplete) {
    open_index();
    // Where the word stands, read from the corpus itself.
    const text_search::SearchCorpus corpus(read_all(harness::demo_title_dir() + "/media/text/vundrel.txt"));
    std::vector<int64_t> texts;
    for (int32_t p = corpus.find("tempio", 0, 1); p >= 0; p = corpus.find("tempio", p + 1, 1))
        texts.push_back(corpus.record_at(p)->record.code);
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_NE(texts[0], texts[1]);
    ASSERT_NE(texts[1], texts[2]);

    for (int64_t code : texts) {
        EXPECT_EQ(enter("Tempio"), 0) << "no message on a hit";
        EXPECT_EQ(g().index_text_code, code);
        const platform::RichText& pane = g().main.testo[0];
        EXPECT_TRUE(pane.Visible);
        EXPECT_EQ(text_search::lower_for_search(pane.SelText()), "tempio") << "the hit is selected in its text";
        const int32_t row = row_of_text(int32_t(code));
        EXPECT_TRUE(list().Selected(row));
        EXPECT_TRUE(list().IsShown(row));
    }
    s.screenshot("index_search_hit");
    // Round again: the first hit comes back, and the search says it is complete.
    EXPECT_EQ(enter("Tempio"), 3);
    EXPECT_EQ(g().index_text_code, texts[2]) << "the text of the last hit stays";
    EXPECT_EQ(g().input_ready, 1);
    // The finds after it go on from the first hit: the second, then the third again.
    EXPECT_EQ(enter("Tempio"), 0);
    EXPECT_EQ(g().index_text_code, texts[1]);
    EXPECT_EQ(enter("Tempio"), 0);
    EXPECT_EQ(g().index_text_code, texts[2]);
    // A word found nowhere: one wrap, then "nothing found"; the text stays.
    EXPECT_EQ(enter("zqxwv"), 2);
    EXPECT_EQ(g().index_text_code, texts[2]);
    // The find buttons step backwards too.
    EXPECT_EQ(enter("Tempio"), 0);
    EXPECT_EQ(g().index_text_code, texts[2]);
    EXPECT_EQ(press([this] { s.click(418, 60); }), 0);
    EXPECT_EQ(g().search_direction, -1);
    EXPECT_EQ(g().index_text_code, texts[1]);
    // The arrows beside the search box step through the hits as the find buttons do.
    EXPECT_EQ(press([this] { main_form::scrollnext_Click(g()); }), 0);
    EXPECT_EQ(g().index_text_code, texts[2]);
    EXPECT_EQ(press([this] { main_form::scrollprevious_Click(g()); }), 0);
    EXPECT_EQ(g().index_text_code, texts[1]);
}

// "Resta" on the exit question leaves the search as it was: a word found only
// after the search has come round from the end finds it, whether it was typed
// before the question or after.
TEST_F(IndexScreen, AfterTheExitQuestionIsAnsweredStayTheSearchComesRoundAndFinds) {
    open_index();
    click_plus(row_of_text(2000));
    auto exit_question_then_stay = [this] {
        bool asked = false;
        s.rt().loop().schedule_in(0.2, [this, &asked] {
            if (!g().notfound.is_shown()) return;
            asked = g().message_box_kind == 5;
            s.rt().click(g().notfound.Left / 15.0 + 287, g().notfound.Top / 15.0 + 90);  // "Resta"
        });
        click_label(g().main.lbl_uscita);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(g().notfound.is_shown());
        EXPECT_EQ(g().screen_kind, "indice");
    };
    auto type = [this](const std::string& word) {
        g().main.Text1.SetFocus();
        g().main.Text1.set_Text("");
        s.rt().text_input(word);
    };
    struct Route {
        const char* name;
        std::function<void()> before_enter;
    } routes[] = {
        {"the word typed, the exit question, then Enter",
         [&] {
             type("eterna");
             exit_question_then_stay();
         }},
        {"the exit question, then the word typed and Enter",
         [&] {
             exit_question_then_stay();
             type("eterna");
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        // From a text after Rome's, the only one that holds the word.
        click_text(row_of_text(2031));
        ASSERT_EQ(g().index_text_code, 2031);
        r.before_enter();
        EXPECT_EQ(press([this] { s.rt().key_down(13); }), 0) << "a message instead of the hit";
        EXPECT_EQ(g().index_text_code, 1011);
        EXPECT_EQ(text_search::lower_for_search(g().main.testo[0].SelText()), "eterna");
        EXPECT_EQ(g().input_ready, 1);
    }
}

// Either box of the search ("nothing found", "the search is complete") is
// modal, but the main window's events go on under it. When a screen opens
// there (here the card of Roma, as a link would open it) and the box is
// closed while that card is still coming in, no input comes back: the
// card's build lets it in.
TEST_F(IndexScreen, ASearchBoxClosedOverAScreenOpenedUnderItLetsNoInputIn) {
    struct Case {
        const char* what;
        const char* word;
        int finds_before;  // hits shown before the box
        int16_t box;
    } const cases[] = {
        {"nothing found", "zqxwv", 0, 2},
        {"the search complete", "eterna", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_index();
        for (int i = 0; i < c.finds_before; ++i) ASSERT_EQ(enter(c.word), 0);
        int16_t seen = 0;
        s.rt().loop().schedule_in(0.2, [this, &seen] {
            if (!g().notfound.is_shown()) return;
            seen = g().message_box_kind;
            jump_to_code(g(), 101);
            s.rt().click(g().notfound.Left / 15.0 + 215, g().notfound.Top / 15.0 + 90);
        });
        if (g().main.Text1.Text() != c.word) {
            g().main.Text1.SetFocus();
            g().main.Text1.set_Text("");
            s.rt().text_input(c.word);
        }
        s.rt().key_down(13);
        ASSERT_EQ(seen, c.box);
        EXPECT_FALSE(g().notfound.is_shown());
        ASSERT_EQ(g().build_pending, 1) << "the card is still coming in";
        EXPECT_EQ(g().input_ready, 0) << "input let in before the card's build";
        EXPECT_TRUE(s.advance_until(
            [this] { return g().screen_kind == "scheda_testoimg" && g().build_pending == 0 && g().input_ready == 1; },
            5.0));
        EXPECT_EQ(g().current_code, 101);
        click_label(g().main.lbl_mainmenu);
    }
}

TEST_F(IndexScreen, PrintsTheTextWithItsHeadingAndCopiesIt) {
    open_index();
    const int32_t branch = row_of_text(1000), roma = row_of_text(1011);
    click_plus(branch);
    click_text(roma);
    ASSERT_TRUE(g().main.testo[0].Visible);

    const fs::path dir = fs::temp_directory_path() / ("guida-index-print-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    setenv("GUIDA_PRINT_TO_PDF", pdf.c_str(), 1);
    click_label(g().main.lbl_stampa);
    unsetenv("GUIDA_PRINT_TO_PDF");
    EXPECT_EQ(g().print_ready, 1);
    const std::string text = harness::pdf_text(pdf);
    EXPECT_NE(text.find(g().title_text), std::string::npos) << text;
    EXPECT_NE(text.find(g().copyright_text), std::string::npos) << text;
    EXPECT_NE(text.find("la città eterna"), std::string::npos) << text;
    EXPECT_LT(text.find(g().title_text), text.find(g().copyright_text));
    fs::remove_all(dir);

    auto* board = new platform::RecordingClipboard;
    platform::set_clipboard(std::unique_ptr<platform::Clipboard>(board));
    click_label(g().main.lbl_copia);
    EXPECT_EQ(board->kind, platform::RecordingClipboard::kText);
    // Two empty lines, the card's title, then its text (which begins with its body), as on the
    // printed page.
    const std::string title = row_at(g(), find_screen_row(g(), 101)).testo;
    const std::string pane = g().main.testo[0].Text();
    ASSERT_NE(pane.rfind(title + "\n", 0), 0u);
    EXPECT_EQ(board->text, "\n\n" + title + "\n" + pane);
    platform::set_clipboard(nullptr);
}

// The print service is loaded only when a job goes to a printer; a machine
// without it gets the title's own printer message, as with no printer.
TEST_F(IndexScreen, WithoutThePrintServiceAPrintShowsThePrinterMessage) {
    open_index();
    click_plus(row_of_text(1000));
    click_text(row_of_text(1011));
    ASSERT_TRUE(g().main.testo[0].Visible);
    unsetenv("GUIDA_PRINT_TO_PDF");
    platform::set_print_service_library("libguida-no-print-service.so.0");
    const size_t before = s.desktop().messages_shown.size();
    click_label(g().main.lbl_stampa);
    platform::set_print_service_library("libcups.so.2");
    ASSERT_EQ(s.desktop().messages_shown.size(), before + 1);
    EXPECT_EQ(s.desktop().messages_shown.back(), g().printer_error_line1 + "\n" + g().printer_error_line2);
    EXPECT_FALSE(g().printer_error_line1.empty());
    EXPECT_EQ(g().print_ready, 1);
    EXPECT_EQ(g().input_ready, 1);
}

TEST_F(IndexScreen, PrintedAndCopiedTextsFollowTheScreenAndTheTextOnShow) {
    Guide& G = g();
    forms::MainForm& m = G.main;
    const std::string roma = row_at(G, find_screen_row(G, 101)).testo;
    for (int i = 0; i < 4; ++i) m.testo[i].set_Text(std::string(1, char('A' + i)));
    struct Case {
        const char* what;
        const char* kind;
        int64_t file;       // the text number in testo(0)'s file name
        int32_t text_code;  // index_text_code
        std::string printed, copied;
    } cases[] = {
        {"a text of no card on the index", "indice", 99999, 55, "\n\nA", "A"},
        {"the index, the card found", "indice", 1011, 1011, "\n\n" + roma + "\nA", "\n\n" + roma + "\nA"},
        {"the index, no card", "indice", 55, 55, "A", "A"},
        {"the index, the card in row 0", "indice", 7, G.screen_table[0].codice * 10 + 1, "A", "A"},
        {"the multi-text card", "scheda_testi_multipli", 7, 0, "\n\n" + roma + "\nA\nB\nC\nD", "ABCD"},
        {"a text card", "scheda_testoimg", 1011, 0, "\n\n" + roma + "\nA", "\n\n" + roma + "\nA"},
        {"a card showing a text of no card", "scheda_testoimg", 9999, 0, "\n\nA", "A"},
    };
    G.current_row = find_screen_row(G, 101);
    for (const Case& c : cases) {
        G.screen_kind = c.kind;
        m.testo[0].FileName = text_document_path(G, c.file);
        G.index_text_code = c.text_code;
        EXPECT_EQ(printed_text(G), c.printed) << c.what;
        EXPECT_EQ(copied_text(G), c.copied) << c.what;
    }
    // A text that begins with its card's title is headed by the title all the same.
    G.screen_kind = "scheda_testoimg";
    m.testo[0].FileName = text_document_path(G, 1011);
    m.testo[0].set_Text(roma + "\nA");
    EXPECT_EQ(printed_text(G), "\n\n" + roma + "\n" + roma + "\nA");
    EXPECT_EQ(copied_text(G), "\n\n" + roma + "\n" + roma + "\nA");
}

TEST_F(IndexScreen, PrintAndCopyDoNothingWithoutAPictureOrWhileAPrintRuns) {
    open_index();
    ASSERT_FALSE(g().main.testo[0].Visible);  // no text: the picture case, and no picture is on show
    const fs::path dir = fs::temp_directory_path() / ("guida-index-noprint-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    setenv("GUIDA_PRINT_TO_PDF", pdf.c_str(), 1);
    auto* board = new platform::RecordingClipboard;
    platform::set_clipboard(std::unique_ptr<platform::Clipboard>(board));
    click_label(g().main.lbl_stampa);
    click_label(g().main.lbl_copia);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(board->kind, platform::RecordingClipboard::kEmpty);
    // A text on show while a print runs (the latch is down): nothing more is printed.
    click_plus(row_of_text(1000));
    click_text(row_of_text(1011));
    g().print_ready = 0;
    click_label(g().main.lbl_stampa);
    EXPECT_FALSE(fs::exists(pdf));
    g().print_ready = 1;
    unsetenv("GUIDA_PRINT_TO_PDF");
    platform::set_clipboard(nullptr);
    fs::remove_all(dir);
}

// A title whose tree file is missing, whose corpus is garbage and whose data
// folder cannot be written: the index still opens, says what is missing, and
// back still restores the expanded rows.
class DamagedIndex : public IndexScreen {
protected:
    DamagedIndex() : IndexScreen(damaged_title()) {}
    static std::string damaged_title() {
        const std::string title = harness::copy_of_demo_title();
        harness::replace_file(title + "/media/text/vundrel.txt", "[12\n]]\n[\n\x01\xff[3]");
        return title;
    }
};

TEST_F(DamagedIndex, AGarbageCorpusFindsNothingAndAnUnwritableDataFolderKeepsTheTreeInMemory) {
    open_index();
    EXPECT_EQ(enter("tempio"), 2) << "nothing found";
    EXPECT_EQ(g().input_ready, 1);
    // The data folder goes away: the close cannot write index.bin.
    g().data_folder = "/nonexistent-guida-data/";
    const int32_t branch = row_of_text(1000), roma = row_of_text(1011);
    click_plus(branch);
    click_text(roma);
    ASSERT_NO_FATAL_FAILURE(click_mark(roma, 4.0));
    ASSERT_NE(g().screen_kind, "indice");
    click_label(g().main.lbl_indietro);
    ASSERT_EQ(g().screen_kind, "indice");
    EXPECT_TRUE(list().Expanded(branch));
    EXPECT_TRUE(list().Selected(roma));
}

// A title whose index names a card that its screen table lacks (Roma's row is gone).
class IndexWithoutACard : public IndexScreen {
protected:
    IndexWithoutACard() : IndexScreen(title_without_roma()) {}
    static std::string title_without_roma() {
        const std::string title = harness::copy_of_demo_title();
        EXPECT_EQ(harness::run_sql(title, "DELETE FROM struttura WHERE codice = 101"), "");
        return title;
    }
};

TEST_F(IndexWithoutACard, AMarkOnACardWithoutAScreenRowChangesNothing) {
    open_index();
    const int32_t roma = row_of_text(1011);
    click_plus(row_of_text(1000));
    click_text(roma);
    ASSERT_EQ(list().ItemData(roma), 101);
    const int16_t history = g().history_count;
    const int16_t row = g().current_row;
    ASSERT_NO_FATAL_FAILURE(click_mark(roma, 2.0));
    EXPECT_EQ(g().screen_kind, "indice");
    EXPECT_EQ(g().input_ready, 1);
    EXPECT_EQ(g().history_count, history) << "nothing opened, so nothing is recorded";
    EXPECT_EQ(g().current_row, row);
    EXPECT_TRUE(list().Visible);
}

TEST(IndexScreenTree, AMissingTreeFileIsReportedAndTheScreenStillWorks) {
    const std::string title = harness::copy_of_demo_title();
    fs::remove(title + "/media/utility/indice.tls");
    harness::Scenario s(title);
    ASSERT_TRUE(s.start_on_index()) << s.g().screen_kind;
    Guide& g = s.g();
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.main.listaindice.ListCount(), 0);
    ASSERT_FALSE(s.desktop().messages_shown.empty());
    EXPECT_NE(s.desktop().messages_shown.back().find("indice.tls"), std::string::npos);
}

}  // namespace
