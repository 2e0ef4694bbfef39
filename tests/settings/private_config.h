// Each test gets a configuration folder of its own (XDG_CONFIG_HOME), removed afterwards, and
// helpers to put bytes in the saver's key file and read them back.
#pragma once

#include "platform/vcl/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class PrivateConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* base = std::getenv("XDG_CONFIG_HOME");
        if (base && *base) savedHome = base;
        std::filesystem::path root = savedHome.empty() ? "/tmp" : savedHome;
        std::filesystem::create_directories(root);
        std::string dir = (root / "case-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        home = dir;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        if (savedHome.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedHome.c_str(), 1);
    }

    std::filesystem::path KeyFilePath() const { return home / "Orvane" / "Lunamere.reg"; }

    void WriteKeyFile(const std::string& bytes) const {
        std::filesystem::create_directories(KeyFilePath().parent_path());
        std::ofstream(KeyFilePath(), std::ios::binary) << bytes;
    }
    // The saver's key holding `lines` (each ending in a line break).
    void WriteKey(const std::string& lines) const {
        WriteKeyFile("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" + lines);
    }
    std::string ReadKeyFile() const {
        std::ifstream in(KeyFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path home;
    std::string savedHome;
};

// Runs `call` and returns the message of the ERegistryException it raises ("" when none).
template <typename F> std::string RegistryError(F call) {
    try {
        call();
    } catch (const ERegistryException& e) {
        return e.Message;
    }
    return {};
}
