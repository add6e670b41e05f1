#pragma once
// A guide with its text folder in a scratch directory, the link colours set,
// and the arrows and thumb sized as the start-up sizes them.
#include <filesystem>
#include <fstream>
#include <string>

#include "text/text_pane.h"
#include "unit/engine_fixture.h"

namespace text_test {

class TextFixture : public engine_test::EngineFixture {
protected:
    static constexpr platform::Color kVisited = platform::rgb(110, 60, 150);
    static constexpr platform::Color kUnvisited = platform::rgb(20, 70, 170);

    explicit TextFixture(const std::string& name) : EngineFixture(name) {
        std::filesystem::create_directories(dir / "text");
        g.colour_link_visited = 110 + 256 * 60 + 65536 * 150;
        g.colour_link_unvisited = 20 + 256 * 70 + 65536 * 170;
        for (int i = 0; i < 2; ++i) {
            g.main.scrollup[i].Width = g.main.scrolldown[i].Width = 10 * 15;
            g.main.scrollup[i].Height = g.main.scrolldown[i].Height = 6 * 15;
        }
        g.main.ascensore[0].Width = 5 * 15;
        g.main.ascensore[0].Height = 18 * 15;
        g.main.testo[0].Move(180 * 15, 103 * 15, 440 * 15, 240 * 15);
    }

    // Writes text\<number>.atx; returns its path as the engine names it.
    std::string atx(int64_t number, const std::string& bytes) {
        std::ofstream(dir / "text" / (std::to_string(number) + ".atx"), std::ios::binary) << bytes;
        return text_document_path(g, number);
    }

    // A document of `paragraphs` short paragraphs.
    static std::string long_text(int paragraphs) {
        std::string s;
        for (int i = 0; i < paragraphs; ++i) s += "<p>Paragrafo " + std::to_string(i) + " del testo.</p>";
        return s;
    }
};

}  // namespace text_test
