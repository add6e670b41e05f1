#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bounded_read.h"
#include "platform/database.h"
#include "platform/picture.h"

namespace {

namespace log = platform::log;

// What a failed query, a missing picture, a missing file and a warning write on
// standard error with the channels `names` on.
std::string said_with(const std::string& names) {
    log::set_channels(names);
    ::testing::internal::CaptureStderr();
    platform::RecordSet rs;
    rs.query("struttura");  // no database open: the query fails
    platform::load_picture("/nonexistent/sfondo.bmp");
    std::string text;
    platform::read_bounded_file("/nonexistent/guida.ini", text);
    log::warn(log::Channel::media, "no sound: %s", "no device");
    std::string said = ::testing::internal::GetCapturedStderr();
    log::set_channels("");
    return said;
}

TEST(Log, NotesOnlyForTheChannelsNamedAndWarningsAlways) {
    const std::string query = "guida [data]: query failed: struttura (no database open)\n";
    const std::string picture = "guida [files]: picture /nonexistent/sfondo.bmp cannot be found\n";
    const std::string file = "guida [files]: /nonexistent/guida.ini cannot be opened\n";
    const std::string warning = "guida: no sound: no device\n";
    struct Case {
        const char* channels;
        std::string expected;
    };
    const Case cases[] = {
        {"", warning},
        {"menus", warning},
        {"data", query + warning},
        {"files", picture + file + warning},
        {" data , files ", query + picture + file + warning},
        {"all", query + picture + file + warning},
        {"everything", warning},  // an unknown name turns nothing on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("GUIDA_LOG=") + c.channels);
        EXPECT_EQ(said_with(c.channels), c.expected);
    }
}

// A name read from a title reaches the terminal escaped: control bytes (which
// could retitle or recolour it, or forge a line) and bytes that are not UTF-8.
TEST(Log, ControlBytesAndBadUtf8InNamesAreEscaped) {
    struct Case {
        const char* name;
        const char* written;
    } cases[] = {
        {"/t/\x1b]0;owned\x07.bmp", "/t/\\x1b]0;owned\\x07.bmp"},
        {"/t/\x1b[31mred.bmp", "/t/\\x1b[31mred.bmp"},
        {"/t/a.bmp\nguida: forged\r", "/t/a.bmp\\nguida: forged\\r"},
        {"/t/a\tb\x7f.bmp", "/t/a\\tb\\x7f.bmp"},
        {"/t/\xff\xfe\xc3.bmp", "/t/\\xff\\xfe\\xc3.bmp"},
        {"/t/\xc2\x9b"
         "31m.bmp",
         "/t/\\xc2\\x9b31m.bmp"},  // CSI as a C1 character
        {"/t/citt\xc3\xa0 \xe2\x82\xac.bmp", "/t/citt\xc3\xa0 \xe2\x82\xac.bmp"},
    };
    log::set_channels("files");
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        platform::load_picture(c.name);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string("guida [files]: picture ") + c.written + " cannot be found\n") << said;
    }
    log::set_channels("");
}

}  // namespace
