// The signals that end the program reach it whatever its event loop is doing.
// Each case runs in a child process of its own, which makes its watch before
// any other thread starts, as the program does.
#include "platform/signal_watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/program_end.h"
#include "harness/process_progress.h"
#include "platform/child_process.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "unit/controls_fixture.h"

namespace {

// Runs body in a forked child and gives its exit code; -1 when it died of a
// signal, -2 when it was given up (then killed, and the reason reported): it
// ran away, past `cpu_limit` seconds of processor time (a case takes a
// fraction of a second), or stopped working, no processor time used for two
// minutes. Each body ends by itself: at once when the behaviour holds, after
// a bound of its own else. So a busy machine makes a case slow, never failed.
int exit_code_of_child(const std::function<void()>& body, double cpu_limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::_Exit(99);
    }
    harness::ProcessProgress progress(pid, std::chrono::seconds(120), cpu_limit);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (const std::string why = progress.check(); !why.empty()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the child was given up: " << why;
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loop that turns: the handler runs on it, at its next pass.
TEST(SignalWatch, AnEndRequestRunsTheHandlerOnTheLoop) {
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        const int code = exit_code_of_child(
            [signo] {
                platform::SignalWatch ends({SIGTERM, SIGINT});
                platform::EventLoop loop(false);
                const std::thread::id loop_thread = std::this_thread::get_id();
                ends.start(
                    loop, [&] { std::_Exit(std::this_thread::get_id() == loop_thread ? 0 : 4); }, 5.0,
                    [] { std::_Exit(5); });
                kill(getpid(), signo);
                // The loop's passes, as the guide's runtime makes them.
                for (int pass = 0; pass < 4000; ++pass) {
                    loop.do_events();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::_Exit(3);
            },
            10.0);
        EXPECT_EQ(code, 0);
    }
}

// A loop that never turns again (a call that does not come back): the
// watching thread ends the program itself once the deadline has passed.
TEST(SignalWatch, AnEndRequestEndsTheProgramWhenTheLoopDoesNotAnswer) {
    const int code = exit_code_of_child(
        [] {
            platform::SignalWatch ends({SIGTERM, SIGINT});
            platform::EventLoop loop(false);
            ends.start(
                loop, [] { std::_Exit(2); }, 0.2, [] { std::_Exit(0); });
            kill(getpid(), SIGTERM);
            // The loop is held here; the signals are blocked in this thread.
            std::this_thread::sleep_for(std::chrono::seconds(8));
            std::_Exit(3);
        },
        6.0);
    EXPECT_EQ(code, 0);
}

// The files of a print that the process has open (the document being
// written), wherever they are: the print service's in the temp folder, a
// PDF's "<name>.part" beside it.
std::vector<std::string> open_print_files() {
    std::vector<std::string> found;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
        const std::string name = target.filename().string();
        if (!ec && (name.rfind("guida-print-", 0) == 0 || name.ends_with(".part"))) found.push_back(target.string());
    }
    return found;
}

// The program closed from outside while it prints (a document of many pages
// being drawn or written) ends at once, as the guide's main() wires it, and
// leaves no file of the print: neither the print service's document in the
// temp folder (TMPDIR, or the system's when it is unset) nor the
// "<name>.part" of a PDF named as the destination.
TEST(ProgramEnd, NoFileOfAPrintOutlivesTheProgram) {
    enum class End { sigterm, sigint, sighup, sigquit, window_closed, loop_held };
    struct Case {
        const char* what;
        End end;
        bool to_file;        // a PDF named as the destination, else the print service
        bool while_writing;  // the end comes while the file is written, else while the pages are drawn
        bool tmpdir = true;  // TMPDIR names the test's folder, else it is unset
    } cases[] = {
        {"SIGTERM while the document is written", End::sigterm, false, true},
        {"SIGTERM while the PDF file is written", End::sigterm, true, true},
        {"SIGINT while the pages are drawn", End::sigint, false, false},
        {"SIGINT while the PDF file is written", End::sigint, true, true},
        {"SIGHUP while the document is written", End::sighup, false, true},
        {"SIGHUP while the PDF's pages are drawn", End::sighup, true, false},
        {"SIGQUIT while the pages are drawn", End::sigquit, false, false},
        {"SIGQUIT while the PDF file is written", End::sigquit, true, true},
        {"the window closed while the document is written", End::window_closed, false, true},
        {"the window closed while the PDF's pages are drawn", End::window_closed, true, false},
        {"SIGTERM with the loop held, the document open", End::loop_held, false, false},
        {"SIGTERM with the loop held, the PDF open", End::loop_held, true, false},
        {"SIGTERM without TMPDIR while the document is written", End::sigterm, false, true, false},
        {"SIGHUP without TMPDIR while the pages are drawn", End::sighup, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path dir = controls_test::scratch_dir("print-end");
        // Where the child writes the names of its print's files, outside the folder watched.
        const std::filesystem::path seen = dir.string() + ".seen";
        const int code = exit_code_of_child(
            [&] {
                if (c.tmpdir)
                    setenv("TMPDIR", dir.c_str(), 1);
                else
                    unsetenv("TMPDIR");
                platform::SignalWatch ends(end_request_signals());
                platform::Runtime rt;  // a window (SDL's offscreen driver), whose close comes as an event
                end_at_once_when_closed(rt, ends);
                platform::Printer printer;
                if (c.to_file) printer.set_output_file((dir / "page.pdf").string());
                // The end comes; the loop turns (or is held) until it has ended the program.
                auto end_now = [&] {
                    switch (c.end) {
                        case End::window_closed: {
                            SDL_Event quit{};
                            quit.type = SDL_QUIT;
                            SDL_PushEvent(&quit);
                            break;
                        }
                        case End::sigint:
                            kill(getpid(), SIGINT);
                            break;
                        case End::sighup:
                            kill(getpid(), SIGHUP);
                            break;
                        case End::sigquit:
                            kill(getpid(), SIGQUIT);
                            break;
                        case End::sigterm:
                        case End::loop_held:
                            kill(getpid(), SIGTERM);
                            break;
                    }
                    for (int pass = 0; pass < 4000; ++pass) {
                        if (c.end != End::loop_held) rt.loop().do_events();
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                };
                for (int i = 0; i < 400; ++i) {
                    printer.Print("Riga " + std::to_string(i) + " del testo lungo, con parole e numeri.");
                    if (i == 0) {
                        std::ofstream names(seen);
                        for (const std::string& path : open_print_files()) names << path << "\n";
                    }
                    if (i == 100 && !c.while_writing) end_now();
                }
                std::string error;
                bool first_turn = true;
                printer.EndDoc(error, [&] {
                    if (c.while_writing && first_turn) end_now();
                    first_turn = false;
                    rt.loop().do_events();
                });
                std::_Exit(3);
            },
            20.0);
        if (code == -2) {  // given up and killed (said why): what it leaves is the kill's doing
            std::filesystem::remove(seen);
            std::filesystem::remove_all(dir);
            continue;
        }
        EXPECT_EQ(code, 0) << "the program did not end at once (3: all the passes after the end were made)";
        std::vector<std::string> left;
        for (const auto& f : std::filesystem::directory_iterator(dir)) left.push_back(f.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front() << " outlived the program";
        // The print's own files, wherever it made them.
        std::ifstream names(seen);
        int files = 0;
        for (std::string path; std::getline(names, path); ++files)
            EXPECT_FALSE(std::filesystem::exists(path)) << path << " outlived the program";
        EXPECT_EQ(files, 1) << "the print's file was not seen open";
        std::filesystem::remove(seen);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace

// A program the guide starts (the browser, the clipboard's helper) begins with
// no signal blocked, though the guide blocks the signals that end it for its
// watch: it ends on SIGTERM, SIGINT and SIGHUP like any other program.
TEST(SignalWatch, AProgramTheGuideStartsBlocksNoSignal) {
    const std::string out =
        (std::filesystem::temp_directory_path() / ("guida-sigblk-" + std::to_string(::getpid()) + ".txt")).string();
    const int code = exit_code_of_child(
        [&out] {
            platform::SignalWatch watch(end_request_signals());
            const platform::ChildSignals signals;
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            char* argv[] = {const_cast<char*>("grep"), const_cast<char*>("SigBlk"),
                            const_cast<char*>("/proc/self/status"), nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "grep", &files, signals.attributes(), argv, environ) != 0) std::_Exit(3);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0) {
            }
            std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
        },
        20);
    ASSERT_EQ(code, 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    std::filesystem::remove(out);
    EXPECT_EQ(line, "SigBlk:\t0000000000000000") << "the started program has signals blocked";
}
