#pragma once
// Output of the programs the tests ask for a check of their own (xdotool,
// xclip, pdftotext).
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace harness {

// What a shell command writes on its standard output.
inline std::string command_output(const std::string& cmd) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return out;
}

// The text of a PDF file as laid out on its pages (poppler's pdftotext).
inline std::string pdf_text(const std::string& pdf) { return command_output("pdftotext -layout '" + pdf + "' -"); }

}  // namespace harness
