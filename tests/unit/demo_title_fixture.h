#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../../tools/make-demo-title/demo_ini.h"
#include "../../tools/make-demo-title/demo_title.h"
#include "harness/scenario.h"

// One demo title made by the generator for the tests of a suite, in a folder
// of its own (a test may run the generator on it again).
class DemoTitleFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const char* ready = std::getenv("GUIDA_DEMO_TITLE"); ready && *ready) {
            dir_ = new std::string(ready);
            shared_ = true;
            return;
        }
        char tmpl[] = "/tmp/demo_title_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = new std::string(tmpl);
        std::string error;
        ASSERT_TRUE(demo::make_demo_title(*dir_, error)) << error;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!shared_) std::filesystem::remove_all(*dir_, ec);
        delete dir_;
        dir_ = nullptr;
    }

    static const std::string& dir() { return *dir_; }
    // Rows of a query on the title's database.
    static harness::Rows rows(const std::string& sql) { return harness::query(*dir_, sql); }
    // A media path as the engine builds it: the INI's folder, then "folder\" and the name.
    static std::string media(const std::string& rel) { return *dir_ + "/" + demo::kMediaFolder + rel; }
    // The same file as a plain path, for the standard library.
    static std::string media_file(const std::string& rel) { return *dir_ + "/media/" + rel; }

private:
    inline static std::string* dir_ = nullptr;
    inline static bool shared_ = false;
};
