// Several processes at one key: concurrent writers lose nothing, and a writer killed at any
// moment leaves a whole file.
#include "private_config.h"

#include "platform/registry/registry_text.h"
#include "settings/SetReg.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <vector>

namespace {

using RegistryProcessTest = PrivateConfigTest;

TSetReg SaverKey() {
    TSetReg reg;
    reg.SetCompanyName("Orvane");
    reg.SetProductName("Lunamere");
    return reg;
}

// Runs `body` in a child process; its exit status is 0 when body returned true.
template <typename F> pid_t Spawn(F body) {
    const pid_t pid = fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    return pid;
}

// The name of writer w's value v: "w3_17". Built by appending: g++ 12 misreads the inlined
// "w" + std::string as an overlapping copy at -O2 and above (-Wrestrict).
std::string ValueName(int w, int v) {
    std::string name = "w";
    name += std::to_string(w);
    name += '_';
    name += std::to_string(v);
    return name;
}

TEST_F(RegistryProcessTest, ConcurrentWritersLoseNoValue) {
    constexpr int kWriters = 8;
    constexpr int kValuesEach = 25;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        children.push_back(Spawn([&] {
            close(start[1]);
            char c;
            if (read(start[0], &c, 1) != 0) return false; // wait for the start: the pipe closing
            TSetReg reg = SaverKey();
            for (int v = 0; v < kValuesEach; ++v) {
                if (!reg.Write(ValueName(w, v), w * 1000 + v)) return false;
                if (!reg.Write("shared", w)) return false;
            }
            return true;
        }));
        ASSERT_GT(children.back(), 0);
    }
    close(start[0]);
    close(start[1]); // all children start at once
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    TSetReg reg = SaverKey();
    for (int w = 0; w < kWriters; ++w)
        for (int v = 0; v < kValuesEach; ++v) {
            const std::string name = ValueName(w, v);
            int value = -1;
            ASSERT_TRUE(reg.Read(name, &value));
            EXPECT_EQ(value, w * 1000 + v) << name;
        }
    int shared = -1;
    ASSERT_TRUE(reg.Read("shared", &shared));
    EXPECT_TRUE(shared >= 0 && shared < kWriters);
    const auto values =
        regtext::KeyFile::Parse(ReadKeyFile(), "SOFTWARE\\Orvane\\Lunamere").Values();
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kWriters * kValuesEach + 1));
}

// A text large enough that a file written in place would be seen half-written: the round number
// repeated.
std::string Payload(int round) {
    std::string one = std::to_string(round) + ";";
    std::string text;
    while (text.size() < 64 * 1024)
        text += one;
    return text;
}

TEST_F(RegistryProcessTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    TSetReg reg = SaverKey();
    ASSERT_TRUE(reg.Write("Fixed", 4242));
    ASSERT_TRUE(reg.Write("Round", 0));
    ASSERT_TRUE(reg.Write("Payload", Payload(0)));
    std::mt19937 random(12345);
    constexpr int kKills = 60;
    int storedRound = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        // Each writer goes on from the round stored (its payload may be there already).
        const int first = storedRound + 1;
        const pid_t child = Spawn([&] {
            close(progress[0]);
            TSetReg writer = SaverKey();
            for (int round = first;; ++round) {
                if (!writer.Write("Payload", Payload(round)) || !writer.Write("Round", round))
                    return false;
                if (write(progress[1], "r", 1) != 1) return false;
            }
        });
        ASSERT_GT(child, 0);
        close(progress[1]);
        // Every other writer is let finish one round first, so that the rounds move on however
        // slow the machine; then it dies at a random moment.
        char c;
        if (kill % 2) {
            ASSERT_EQ(read(progress[0], &c, 1), 1);
        }
        usleep(static_cast<useconds_t>(random() % 4000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        close(progress[0]);

        // The file is whole: it parses, and nothing in it is missing or half-written.
        const std::string text = ReadKeyFile();
        ASSERT_EQ(text.substr(0, 9), "REGEDIT4\n");
        ASSERT_EQ(text.back(), '\n');
        int fixed = 0, round = -1;
        AnsiString payload;
        ASSERT_TRUE(reg.Read("Fixed", &fixed));
        ASSERT_TRUE(reg.Read("Round", &round));
        ASSERT_TRUE(reg.Read("Payload", &payload));
        EXPECT_EQ(fixed, 4242);
        // Payload is written first: it is the round stored or the one after it.
        const int payloadRound = std::stoi(payload);
        EXPECT_TRUE(payloadRound == round || payloadRound == round + 1)
            << payloadRound << " after round " << round;
        EXPECT_EQ(payload, Payload(payloadRound));
        EXPECT_GE(round, storedRound);
        storedRound = round;
    }
    EXPECT_GE(storedRound, kKills / 2);

    // The next write clears away what the killed writers left.
    ASSERT_TRUE(reg.Write("Fixed", 1));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KeyFilePath().parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Lunamere.reg", "Lunamere.reg.lock"}));
}

} // namespace
