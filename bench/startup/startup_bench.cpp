// Launch-to-window time of Wirla and Platiq, measured alike: the program is
// started afresh (a new process, empty settings folders), and the clock stops
// when the X server maps its main window, the first top-level window of that
// process that is no dialog (no WM_TRANSIENT_FOR). The process is then ended
// at once, so nothing it does after showing counts.
//
// Run under an X server; bench/startup/run starts Xvfb and reports medians.
//   bench_startup --programs=DIR [benchmark flags]   DIR holds wirla, platiq
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_programs;

long windowPid(Display* d, Window w)
{
    static const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

bool isDialog(Display* d, Window w)
{
    Window owner = None;
    return XGetTransientForHint(d, w, &owner) && owner != None;
}

struct Times {
    double First = -1;  // any window of the program (a splash box counts)
    double Main = -1;   // its main window
};

// Seconds from the spawn to the map of the first and of the main window;
// negative on failure.
Times launchOnce(const std::string& program, const std::string& home)
{
    Times t;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return t;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_", 4) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/runtime");
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        XCloseDisplay(d);
        return t;
    }
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify && std::getenv("BENCH_STARTUP_VERBOSE")) {
                char* name = nullptr;
                XFetchName(d, ev.xmap.window, &name);
                std::fprintf(stderr, "%.1f ms: map %lx pid %ld dialog %d \"%s\"\n",
                             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                             ev.xmap.window, windowPid(d, ev.xmap.window), int(isDialog(d, ev.xmap.window)),
                             name ? name : "");
                if (name)
                    XFree(name);
            }
            if (ev.type != MapNotify || windowPid(d, ev.xmap.window) != pid)
                continue;
            const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t.First < 0)
                t.First = now;
            if (!isDialog(d, ev.xmap.window)) {
                t.Main = now;
                break;
            }
        }
        if (t.Main >= 0)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    return t;
}

void Launch(benchmark::State& state, const char* name)
{
    const std::string program = g_programs + "/" + name;
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        const Times t = launchOnce(program, home.string());
        if (t.Main < 0) {
            state.SkipWithError("the program showed no main window (is DISPLAY set?)");
            break;
        }
        state.SetIterationTime(t.Main);
        state.counters["first_window_ms"] = t.First * 1000;
    }
    std::filesystem::remove_all(home);
}

}  // namespace

BENCHMARK_CAPTURE(Launch, wirla, "wirla")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Launch, platiq, "platiq")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Our own flag first; Google Benchmark takes the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--programs=", 11) == 0)
            g_programs = argv[i] + 11;
        else
            rest.push_back(argv[i]);
    }
    if (g_programs.empty())
        g_programs = std::filesystem::path(argv[0]).parent_path().string();
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
