/*
 * Builds a title's search corpus from table indice. Each row's codice_testo, in rowid order, names
 * a .atx file in the text folder under the media root. The file's parsed plain text is appended
 * after a "[code]" line. corpus_text does the reading and fills a CorpusReport; write_corpus calls
 * it, writes the bytes to a ".tmp" file beside the output and renames that over the output.
 */
#include "corpus_writer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths.h"
#include "platform/richtext/document.h"

namespace corpus {

namespace {

// 16 << 20 is 16,777,216 bytes. A larger file is read whole and then refused, so it counts as
// unreadable.
constexpr size_t kMaxTextBytes = 16u << 20;  // one .atx document

bool read_text_file(const std::string& path, std::string& bytes) {
    std::ifstream in(platform::resolve_path(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad() && bytes.size() <= kMaxTextBytes;
}

std::string join_media(const std::string& media_root, const std::string& name) {
    std::string root = media_root;
    if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
    return root + "text\\" + name;
}

}  // namespace

bool plain_text_of_atx(const std::string& bytes, std::string& text) {
    platform::richtext::Document doc;
    if (!platform::richtext::parse_atx(bytes, doc)) return false;
    text = doc.utf8();
    return true;
}

bool corpus_text(sqlite3* db, const std::string& media_root, std::string& out, CorpusReport& report,
                 std::string& error) {
    out.clear();
    // The report is reset, so its counts belong to this call alone.
    report = CorpusReport{};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select codice_testo from indice order by rowid", -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("table indice: ") + sqlite3_errmsg(db);
        // sqlite3_finalize on a null statement does nothing, so calling it after a failed prepare
        // is harmless.
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        int type = sqlite3_column_type(st, 0);
        // NULL, text and blob values become -1 and so land among the skipped rows.
        double v = type == SQLITE_INTEGER || type == SQLITE_FLOAT ? sqlite3_column_double(st, 0) : -1;
        // Only whole numbers from 0 to 9999999999 name a file: 42.0 gives "42", while 12.5 and -1
        // are skipped. The cap keeps the cast to long long in range.
        if (v < 0 || v != std::floor(v) || v > 9999999999.0) {
            ++report.rows_skipped;
            continue;
        }
        const std::string digits = std::to_string(static_cast<long long>(v));
        const std::string path = join_media(media_root, digits + ".atx");
        std::string bytes, text;
        // A missing, oversized or unparsable file puts its path in the report and adds no record.
        if (!read_text_file(path, bytes) || !plain_text_of_atx(bytes, text)) {
            report.unreadable.push_back(path);
            continue;
        }
        out += "[" + digits + "]\n" + text + "\n";
        ++report.records;
    }
    sqlite3_finalize(st);
    // The loop also ends on a step error. Then false is returned with the database's message,
    // though out keeps the records made so far.
    if (rc != SQLITE_DONE) {
        error = std::string("table indice: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool write_corpus(sqlite3* db, const std::string& media_root, const std::string& out_path, CorpusReport& report,
                  std::string& error) {
    std::string bytes;
    if (!corpus_text(db, media_root, bytes, report, error)) return false;
    const std::string target = platform::resolve_path(out_path);
    const std::string tmp = target + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, so a failure while flushing also fails the write. The partial
        // temporary file is then removed.
        f.close();
        if (!f) {
            error = "cannot write " + tmp;
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The rename puts the whole new file in place in one step. On failure the temporary file is
    // removed and error says why.
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        error = "cannot replace " + target + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace corpus
