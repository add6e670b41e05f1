// Writes the seeds of fuzz_atx that the small ones cannot be: texts of a
// little more than one of the reader's 64 KB chunks, each with something cut
// by the chunk's end (a character of two, three and four bytes, a tag, an
// entity, a link), so that the fuzzer starts at that boundary.
//   seeds_atx FOLDER
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_atx FOLDER\n");
        return 2;
    }
    constexpr size_t kChunk = 64 * 1024;
    struct Seed {
        const char* name;
        std::string across;  // placed so that the chunk's end falls after its first `cut` bytes
        size_t cut;
    };
    const Seed seeds[] = {
        {"cut-2-byte-character.atx", "\xC3\xA8 dopo", 1},
        {"cut-3-byte-character.atx", "\xE2\x82\xAC dopo", 2},
        {"cut-4-byte-character.atx", "\xF0\x9F\x98\x80 dopo", 3},
        {"cut-stray-byte.atx", "\xC3\xC3\xA8\xFF dopo", 1},
        {"tag-across.atx", "<font color=\"#a03020\">rosso</font> dopo", 7},
        {"entity-across.atx", "&eacute;&#232; dopo", 4},
        {"link-across.atx", "<a href=\"#1011\">Roma</a><br><b><i>x</i></b>", 10},
    };
    int failed = 0;
    for (const Seed& s : seeds) {
        // A paragraph of words up to the cut, the piece across it, a paragraph after.
        std::string text = "<p>";
        while (text.size() < kChunk - s.cut) text += "parola ";
        text.resize(kChunk - s.cut);
        text += s.across;
        text += "<p>fine</p>\n";
        const std::string path = std::string(argv[1]) + "/" + s.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "seeds_atx: cannot write %s\n", path.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
