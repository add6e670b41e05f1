#pragma once
// The .atx texts the benchmarks read.
#include <cstddef>
#include <string>

namespace bench_text {

// About `bytes` of .atx: paragraphs with bold words, colour and a link each,
// as a guide's texts have.
inline std::string document_of(size_t bytes) {
    std::string html;
    for (int i = 0; html.size() < bytes; ++i) {
        html += "<p>Paragraph " + std::to_string(i) +
                ": the old town lies on a hill above the river, with <b>walls</b>, towers and narrow streets; "
                "see <a href=\"#" +
                std::to_string(5710 + i % 6000) +
                "\">the cathedral</a> and the <font color=\"#804000\">market square</font>, where the "
                "caf\xC3\xA9s open early.</p>\n";
    }
    return html;
}

}  // namespace bench_text
