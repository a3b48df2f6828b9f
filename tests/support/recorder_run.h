// Running seilwelle-record in-process for the tests: a private directory per test, the run's
// exit code and messages, and its pictures read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/screen.h"

struct RecorderRun {
    int code = 0;
    std::string out;
    std::string err;
};

class RecorderTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override;
    void TearDown() override;

    std::string in(const std::string& name) const { return (dir / name).string(); }
    RecorderRun record(const std::vector<std::string>& args) const;
    // The names in dir, sorted.
    std::vector<std::string> filesLeft() const;
};

// A PNG's shown colours (low 24 bits), row by row; fails the test when it cannot be read.
std::vector<Colour> readShownPng(const std::string& path, int& width, int& height);
// Every pixel equal, or the first that differs, named by its place in a picture of that width.
::testing::AssertionResult samePicture(const std::vector<Colour>& actual, const std::vector<Colour>& expected, int width);
