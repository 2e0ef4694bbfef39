// The table of in-process modules behind LoadLibraryA and GetProcAddress.
#include "winsys.h"

#include "ddraw.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct Module {
    std::map<std::string, FARPROC> entries;
    int loads = 0;
};

// Module names compare without case, as file names do on the system the callers were written for.
std::string Key(const std::string& name) {
    std::string k = name;
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return k;
}

struct Table {
    std::mutex mutex;
    // Modules are never freed while the process runs: a handle stays a valid pointer even after
    // a test unregisters its module, so a late GetProcAddress finds nothing instead of crashing.
    std::map<std::string, std::unique_ptr<Module>> modules;
    std::map<std::string, Module*> registered;

    Table() { ResetLocked(); }

    Module& Ensure(const std::string& name) {
        auto& slot = modules[Key(name)];
        if (!slot) slot = std::make_unique<Module>();
        return *slot;
    }

    void ResetLocked() {
        for (auto& [name, module] : modules)
            module->entries.clear();
        registered.clear();
        Module& ddraw = Ensure("ddraw.dll");
        // Through void (*)(), the one function type every other casts to and from.
        ddraw.entries["DirectDrawEnumerateExA"] =
            reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectDrawEnumerateExA));
        ddraw.entries["DirectDrawCreate"] =
            reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectDrawCreate));
        registered[Key("ddraw.dll")] = &ddraw;
    }
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    if (!name) return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.registered.find(Key(name));
    if (it == t.registered.end()) return nullptr;
    ++it->second->loads;
    return reinterpret_cast<HMODULE>(it->second);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (!module || !name) return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto* m = reinterpret_cast<Module*>(module);
    auto it = m->entries.find(name);
    return it == m->entries.end() ? nullptr : it->second;
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) return FALSE;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto* m = reinterpret_cast<Module*>(module);
    if (m->loads == 0) return FALSE;
    --m->loads;
    return TRUE;
}

namespace winsys_testing {

void RegisterModule(const std::string& module, const std::string& entry, FARPROC proc) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    Module& m = t.Ensure(module);
    t.registered[Key(module)] = &m;
    if (proc)
        m.entries[entry] = proc;
    else
        m.entries.erase(entry);
}

void UnregisterModule(const std::string& module) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    t.registered.erase(Key(module));
}

void ResetModules() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    t.ResetLocked();
}

} // namespace winsys_testing
