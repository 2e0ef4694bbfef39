// The saver under the real XScreenSaver daemon, as Debian ships it, on one X screen split into two
// RandR monitors: the daemon starts one saver per monitor, each draws into the daemon's window on
// its monitor, and when the daemon unblanks no saver is left behind.
//
// Nothing is installed on the system: the daemon's packages, downloaded once by scripts/setup.sh
// into a cache folder, are unpacked into a scratch folder, and the daemon runs there as an
// unprivileged user (it starts no hack as root), which needs this test to run as root.
#include "e2e/x_session.h"

#include <gtest/gtest.h>
// After gtest, which has a type of the name Xlib takes for a macro.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int kNobody = 65534;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A variable of a process's environment; empty when it has none of that name.
std::string VariableOf(int pid, const std::string& name) {
    const std::string environ = ReadText("/proc/" + std::to_string(pid) + "/environ");
    for (size_t at = 0; at < environ.size();) {
        const size_t end = environ.find('\0', at);
        const std::string var = environ.substr(at, end - at);
        if (var.rfind(name + "=", 0) == 0) return var.substr(name.size() + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return "";
}

// The saver processes of our X server: named lunamere, with our display in their environment.
std::set<int> SaversOn(const std::string& display) {
    std::set<int> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        const fs::path dir = fs::path("/proc") / entry->d_name;
        std::string comm = ReadText(dir / "comm");
        if (comm != "lunamere\n") continue;
        // The daemon gives each hack its screen: DISPLAY=:N.0.
        const std::string theirs = VariableOf(pid, "DISPLAY");
        if (theirs == display || theirs.rfind(display + ".", 0) == 0) pids.insert(pid);
    }
    closedir(proc);
    return pids;
}

// Every window of the server whose _NET_WM_PID is one of `pids` (SDL marks its windows so),
// except the `given` ones: the daemon marks each window it gives a hack with that hack's id.
int WindowsOf(const std::string& display, const std::set<int>& pids,
              const std::set<unsigned long>& given) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return -1;
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    int found = 0;
    std::vector<Window> pending{DefaultRootWindow(d)};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1 && pids.count(static_cast<int>(*reinterpret_cast<long*>(data))) &&
            !given.count(w))
            ++found;
        if (data) XFree(data);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, w, &root, &parent, &children, &count)) {
            pending.insert(pending.end(), children, children + count);
            if (children) XFree(children);
        }
    }
    XCloseDisplay(d);
    return found;
}

using e2e::WaitFor;

bool IsSky(unsigned long p) {
    return e2e::Sum(p) > 30 && e2e::Blue(p) > e2e::Red(p);
}
bool IsClockOrange(unsigned long p) {
    return e2e::Red(p) > 200 && e2e::Green(p) > 90 && e2e::Blue(p) < 60;
}

class DaemonE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "the daemon must run as an unprivileged user, started with setpriv, "
                            "which needs root";
        const fs::path cache = std::getenv("LUNAMERE_DEB_CACHE");
        for (const char* package : {"xscreensaver_", "xscreensaver-data_", "x11-xserver-utils_"}) {
            fs::path deb;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(cache, error))
                if (entry.path().filename().string().rfind(package, 0) == 0 &&
                    entry.path().extension() == ".deb")
                    deb = entry.path();
            if (deb.empty())
                GTEST_SKIP() << "no " << package << "*.deb in " << cache
                             << " (scripts/setup.sh downloads it)";
            debs.push_back(deb);
        }
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        scratch = fs::temp_directory_path() / ("lunamere-daemon-e2e-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        for (const char* sub : {"root", "bin", "home"})
            fs::create_directories(scratch / sub);
        for (const fs::path& deb : debs) {
            e2e::Child unpack({"dpkg", "-x", deb.string(), (scratch / "root").string()},
                              e2e::CleanEnvironment());
            ASSERT_TRUE(unpack.Wait(60s) && unpack.ExitCode() == 0) << unpack.Err();
        }
        // The unpacked copy must not be a setuid program anywhere.
        const fs::path auth = scratch / "root/usr/libexec/xscreensaver/xscreensaver-auth";
        ASSERT_EQ(chmod(auth.c_str(), 0755), 0);
        fs::copy_file(std::getenv("LUNAMERE_EXE"), scratch / "bin/lunamere");
        std::ofstream(scratch / "home/.xscreensaver") << "mode: one\n"
                                                         "selected: 0\n"
                                                         "lock: False\n"
                                                         "splash: False\n"
                                                         "fade: False\n"
                                                         "unfade: False\n"
                                                         "timeout: 0:30:00\n"
                                                         "programs: lunamere --root \\n\n";
        for (const auto& entry : fs::recursive_directory_iterator(scratch / "home"))
            ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown((scratch / "home").c_str(), kNobody, kNobody), 0);
        for (const fs::path& dir : {scratch, scratch / "bin", scratch / "home"})
            fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);

        // Two monitors side by side on the one 3840 x 1080 output, as a user would set them.
        ASSERT_TRUE(Tool({"xrandr", "--setmonitor", "left", "1920/508x1080/286+0+0", "screen"}));
        ASSERT_TRUE(Tool({"xrandr", "--setmonitor", "right", "1920/508x1080/286+1920+0", "none"}));
        std::string monitors;
        ASSERT_TRUE(Tool({"xrandr", "--listmonitors"}, &monitors));
        ASSERT_NE(monitors.find("Monitors: 2"), std::string::npos) << monitors;
    }

    void TearDown() override {
        if (daemon) {
            Tool({"xscreensaver-command", "-exit"});
            daemon->Wait(10s);
        }
        // Whatever a failed run left behind goes with the scratch folder.
        for (int pid : SaversOn(x.Name()))
            kill(pid, SIGKILL);
        daemon.reset();
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    // The command line that runs `argv` as the unprivileged user with the daemon's environment.
    std::vector<std::string> AsNobody(const std::vector<std::string>& argv) const {
        const std::string root = (scratch / "root").string();
        std::vector<std::string> full = {"setpriv",
                                         "--reuid=" + std::to_string(kNobody),
                                         "--regid=" + std::to_string(kNobody),
                                         "--clear-groups",
                                         "env",
                                         "-i",
                                         "HOME=" + (scratch / "home").string(),
                                         "DISPLAY=" + x.Name(),
                                         "PATH=" + (scratch / "bin").string() + ":" + root +
                                             "/usr/libexec/xscreensaver:" + root +
                                             "/usr/bin:/usr/bin:/bin"};
        full.insert(full.end(), argv.begin(), argv.end());
        return full;
    }

    // Runs one of the unpacked tools to its end; true when it succeeded.
    bool Tool(const std::vector<std::string>& argv, std::string* out = nullptr) {
        e2e::Child tool(AsNobody(argv), e2e::CleanEnvironment());
        const bool ok = tool.Wait(30s) && tool.ExitCode() == 0;
        if (out) *out = tool.Out();
        if (!ok) std::fprintf(stderr, "%s: %s", argv[0].c_str(), tool.Err().c_str());
        return ok;
    }

    e2e::XSession x{3840, 1080};
    std::vector<fs::path> debs;
    fs::path scratch;
    std::unique_ptr<e2e::Child> daemon;
};

TEST_F(DaemonE2E, OneSaverPerMonitorDrawsIntoTheDaemonsWindowsAndNoneOutlivesTheUnblank) {
    const fs::path log = scratch / "home/xscreensaver.log";
    daemon = std::make_unique<e2e::Child>(
        AsNobody({"xscreensaver", "--no-splash", "--log", log.string()}), e2e::CleanEnvironment());
    // The daemon answers commands once it is up.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Tool({"xscreensaver-command", "-time"});
        },
        30s))
        << ReadText(log);

    ASSERT_TRUE(Tool({"xscreensaver-command", "-activate"}));
    std::set<int> savers;
    ASSERT_TRUE(WaitFor(
        [&] {
            savers = SaversOn(x.Name());
            return savers.size() == 2 && IsClockOrange(x.Pixel(1920 - 90, 160)) &&
                   IsClockOrange(x.Pixel(3840 - 90, 160));
        },
        60s))
        << savers.size() << " savers\n"
        << ReadText(log);
    x.Screenshot(e2e::ScreenshotDir() + "/daemon-two-monitors.png");
    // Each monitor shows the whole scene laid out for itself: the sky over both halves, the clock
    // of a first run in each top right corner (checked above).
    for (int left : {0, 1920}) {
        EXPECT_TRUE(IsSky(x.Pixel(left + 300, 60))) << std::hex << x.Pixel(left + 300, 60);
        EXPECT_GT(e2e::Sum(x.Pixel(left + 1200, 900)), 30) << left;
    }
    // Each draws into a window of the daemon's, a different one, and has made none of its own.
    std::set<unsigned long> given;
    for (int pid : savers)
        given.insert(std::stoul(VariableOf(pid, "XSCREENSAVER_WINDOW"), nullptr, 0));
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(WindowsOf(x.Name(), savers, given), 0);

    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(Tool({"xscreensaver-command", "-deactivate"}));
    const bool ended = WaitFor([&] { return SaversOn(x.Name()).empty(); }, 20s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    EXPECT_TRUE(ended) << SaversOn(x.Name()).size() << " savers still running";
    RecordProperty("deactivate_to_no_saver_ms", static_cast<int>(took.count()));
    std::printf("deactivate to no saver left: %lld ms\n", static_cast<long long>(took.count()));

    const std::string text = ReadText(log);
    for (const char* error : {"X Error", "X error", "BadAccess", "BadWindow", "BadDrawable"})
        EXPECT_EQ(text.find(error), std::string::npos) << error << "\n" << text;
    EXPECT_NE(text.find("forked \"lunamere --root\""), std::string::npos) << text;
}

} // namespace
