#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/richtext/document.h"

namespace platform::richtext {

// A piece of a document read from an .atx, in document order: its characters,
// the runs that style them (starts counted from the piece's first character)
// and the links that end in it (positions in the whole document). A piece
// never ends inside a link.
struct Part {
    struct StyledRun {
        int32_t start;
        Style style;
    };
    std::u32string text;
    std::vector<StyledRun> runs;
    std::vector<Link> links;
    size_t input_end = 0;     // bytes of the input read when it was handed on
    size_t parser_bytes = 0;  // what the parser's tree held then (its nodes)

    size_t bytes() const;  // what the piece holds
};

// Appends a piece to the end of a document. The pieces of a document appended
// in order give the document that parse_atx gives, however they are cut.
void append_part(Document& doc, const Part& part);

// Reads an .atx document on a thread of its own, piece by piece (the first
// pieces small), so that the beginning of a long text can be shown while the
// rest is still being read. The reader stops when it is destroyed.
class AtxReader {
public:
    // Reads the next bytes of the input into buf (at most len): the number
    // read, 0 at the end, -1 on an error (taken as the end). Called on the
    // reader's thread, as the parser asks for more.
    using Source = std::function<long(char* buf, size_t len)>;

    // Reads the input from `source`, `size` bytes long as far as is known
    // (for the share read). piece_chars 0: pieces that start small and grow;
    // any other value: pieces of about that many characters (tests cut many).
    AtxReader(Source source, size_t size, const Style& base, size_t piece_chars = 0);
    ~AtxReader();
    AtxReader(const AtxReader&) = delete;
    AtxReader& operator=(const AtxReader&) = delete;

    // Appends the next piece to doc, waiting for it; false when every piece
    // has been appended (nothing is appended then).
    bool append_next(Document& doc);
    // True when the input could not be parsed at all (no piece comes).
    bool failed();
    // The share of the input that the pieces appended so far were read
    // from, 0 to 1 (for an estimate of the whole text's length).
    double share_appended();
    // The most that the reading held at any time beside the document: the
    // pieces read and not yet appended, and the parser's tree.
    size_t most_held();

private:
    void run(Source source, Style base, size_t piece_chars);

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Part> parts_;
    bool done_ = false;
    bool failed_ = false;
    size_t input_size_ = 0;      // bytes the parser reads
    size_t input_appended_ = 0;  // of which the pieces appended were read
    size_t queued_ = 0;          // bytes of parts_
    size_t most_held_ = 0;
    std::condition_variable room_;  // parts_ has room for another piece, or the reader stops
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A source that gives the bytes held.
AtxReader::Source memory_source(std::string bytes);

// Starts reading an .atx document into `doc`, whose text and links it replaces
// as parse_atx does: the first piece is in doc when it returns, and `rest`
// (when not null) appends the others. Returns false, leaving doc unchanged,
// where parse_atx would.
bool open_atx(std::string bytes, Document& doc, const Style& base, std::unique_ptr<AtxReader>& rest,
              size_t piece_chars = 0);
// The same for a document read from `source` (`size` bytes, as far as is
// known) on the reader's thread as the parse goes: the first piece is there
// once the first chunk of the input is read, whatever its length. Input that
// turns out to be blanks only gives an empty document.
bool open_atx(AtxReader::Source source, size_t size, Document& doc, const Style& base, std::unique_ptr<AtxReader>& rest,
              size_t piece_chars = 0);

}  // namespace platform::richtext
