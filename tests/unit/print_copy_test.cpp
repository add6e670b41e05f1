#include "text/print_copy.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/clipboard.h"
#include "unit/text_fixture.h"

using text_test::TextFixture;

namespace fs = std::filesystem;

namespace {

class PrintCopy : public TextFixture {
protected:
    PrintCopy() : TextFixture("printcopy") {
        row(0, 40, "testo+img");
        g.screen_table[0].testo = "Roma";
        g.current_row = 0;
        g.input_ready = 1;
        g.print_ready = 1;
        board = new platform::RecordingClipboard;
        platform::set_clipboard(std::unique_ptr<platform::Clipboard>(board));
        board->SetText("copiato prima");
        pdf = (dir / "page.pdf").string();
        setenv("GUIDA_PRINT_TO_PDF", pdf.c_str(), 1);
    }
    ~PrintCopy() override {
        unsetenv("GUIDA_PRINT_TO_PDF");
        platform::set_clipboard(nullptr);
    }

    // A text of about `bytes` bytes, in paragraphs.
    static std::string text_of(size_t bytes) {
        std::string html;
        for (int i = 0; html.size() < bytes; ++i)
            html += "<p>Voce " + std::to_string(i) + ": la citt\xC3\xA0 vecchia sta su un colle, con mura e torri.</p>";
        return html;
    }

    // What a card's close and the next card's build do to the panes.
    void leave_card(int panes) {
        for (int16_t n = 0; n < panes; ++n) clear_multi_text_pane(g, n);
        load_text_pane(g, atx(501, "<p>Un'altra scheda.</p>"));
    }

    platform::RecordingClipboard* board = nullptr;
    std::string pdf;
};

}  // namespace

// The user leaves the card while a long text is taken in for a copy or a
// print (the loop turns between its parts): nothing is copied or printed,
// never a part of the text.
TEST_F(PrintCopy, ACopyOrAPrintOfATextLeftMeanwhileDoesNotHappen) {
    struct Case {
        const char* what;
        size_t bytes;     // of pane 0's text (pane 1's on the multi-text card)
        bool read_first;  // the text is read to its end before the click
        bool print;
        bool four_panes;
    } cases[] = {
        {"a copy while the text is read", 150000, false, false, false},
        {"a copy while a text of over a megabyte is taken", 1300000, true, false, false},
        {"a print while the text is read", 150000, false, true, false},
        {"a print while a text of over a megabyte is taken", 1300000, true, true, false},
        {"a copy of the four panes while the second is read", 150000, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.screen_kind = c.four_panes ? "scheda_testi_multipli" : "scheda_testoimg";
        const std::string path = atx(401, text_of(c.bytes));
        if (c.four_panes) {
            for (int16_t n = 0; n < 4; ++n) load_multi_text_pane(g, n == 1 ? path : atx(402, "<p>Breve.</p>"), n);
        } else {
            load_text_pane(g, path);
        }
        g.main.testo[0].Visible = true;
        if (c.read_first) {
            ASSERT_GT(g.main.testo[0].TextLength(), 1 << 20);
        }
        bool left = false;
        rt.loop().schedule_in(0.0, [&] {
            leave_card(c.four_panes ? 4 : 1);
            left = true;
        });
        if (c.print)
            main_form::lbl_stampa_Click(g);
        else
            main_form::lbl_copia_Click(g);
        ASSERT_TRUE(left) << "the loop did not turn";
        EXPECT_EQ(board->text, "copiato prima");
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_FALSE(fs::exists(pdf + ".part"));
        EXPECT_EQ(g.print_ready, 1);
    }

    // Left alone, the same copy takes the whole text.
    g.screen_kind = "scheda_testoimg";
    load_text_pane(g, atx(401, text_of(150000)));
    g.main.testo[0].Visible = true;
    main_form::lbl_copia_Click(g);
    const std::string whole = g.main.testo[0].Text();
    EXPECT_GT(whole.size(), 100000u);
    EXPECT_TRUE(board->text == "\n\nRoma\n" + whole);
}
