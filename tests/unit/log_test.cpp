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

}  // namespace
