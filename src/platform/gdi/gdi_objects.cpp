// Pens and solid brushes: creation, selection into a context, deletion. Every object made here is
// kept in a table, so that a stale or doubly deleted handle is refused instead of being touched.
// Deleted objects are kept for reuse: the clock makes and deletes a pen and a brush every frame,
// and that must not cost an allocation each time.
#include "platform/gdi/gdi_objects.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct ObjectTable {
    std::mutex mutex;
    std::unordered_map<const HGDIOBJ__*, bool> made; // every object ever made, and whether live
    std::vector<HGDIOBJ__*> spare;                   // deleted, ready to be made again

    ~ObjectTable() {
        for (const auto& entry : made) delete const_cast<HGDIOBJ__*>(entry.first);
    }
};

ObjectTable& Objects() {
    static ObjectTable table;
    return table;
}

HGDIOBJ Make(HGDIOBJ__::Kind kind, int style, int width, COLORREF color) {
    ObjectTable& t = Objects();
    std::lock_guard lock(t.mutex);
    HGDIOBJ__* object = nullptr;
    if (!t.spare.empty()) {
        object = t.spare.back();
        t.spare.pop_back();
        *object = HGDIOBJ__{kind, style, width, color, false};
        t.made[object] = true;
        return object;
    }
    object = new (std::nothrow) HGDIOBJ__{kind, style, width, color, false};
    if (!object) return nullptr;
    try {
        t.made.emplace(object, true);
        t.spare.reserve(t.made.size());
    } catch (const std::bad_alloc&) {
        t.made.erase(object);
        delete object;
        return nullptr;
    }
    return object;
}

// Told apart by address alone: a stale handle must not be read.
bool IsStock(const HGDIOBJ__* object) {
    for (int index :
         {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT})
        if (object == GetStockObject(index)) return true;
    return false;
}

// Stock objects live forever; ours while they are in the table. Caller holds the table's lock.
bool Alive(const ObjectTable& t, const HGDIOBJ__* object) {
    if (!object) return false;
    if (IsStock(object)) return true;
    const auto it = t.made.find(object);
    return it != t.made.end() && it->second;
}

} // namespace

namespace gdi {

HGDIOBJ__ DrawingPen(HDC dc) {
    ObjectTable& t = Objects();
    std::lock_guard lock(t.mutex);
    if (dc && Alive(t, dc->pen)) return *dc->pen;
    return *GetStockObject(BLACK_PEN);
}

int FontPixels(HDC dc) {
    ObjectTable& t = Objects();
    std::lock_guard lock(t.mutex);
    if (dc && Alive(t, dc->font)) return dc->font->width;
    return GetStockObject(SYSTEM_FONT)->width;
}

HGDIOBJ__ DrawingBrush(HDC dc) {
    ObjectTable& t = Objects();
    std::lock_guard lock(t.mutex);
    if (dc && Alive(t, dc->brush)) return *dc->brush;
    return *GetStockObject(WHITE_BRUSH);
}

} // namespace gdi

// Only solid and null pens are offered. A pen wider than one pixel covers a square of its width
// around every pixel of its path; width 0 means one pixel in GDI too.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    return Make(HGDIOBJ__::Kind::Pen, style, width < 1 ? 1 : width, color & 0xFFFFFF);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return Make(HGDIOBJ__::Kind::Brush, PS_SOLID, 1, color & 0xFFFFFF);
}

HFONT CreateFontA(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR) {
    const int pixels = height == 0 ? 13 : (height < 0 ? -height : height);
    // Beyond any screen's use; keeps the rasteriser's sizes sane.
    if (pixels > 1000) return nullptr;
    return Make(HGDIOBJ__::Kind::Font, 0, pixels, 0);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc) return nullptr;
    ObjectTable& t = Objects();
    std::lock_guard lock(t.mutex);
    if (!Alive(t, object)) return nullptr;
    // The previous object is reported as the caller must put it back: the stock default when the
    // context still had nothing of its own selected.
    const HGDIOBJ__::Kind kind = object->kind;
    HGDIOBJ& slot = kind == HGDIOBJ__::Kind::Pen     ? dc->pen
                    : kind == HGDIOBJ__::Kind::Brush ? dc->brush
                                                     : dc->font;
    HGDIOBJ previous = slot;
    if (!Alive(t, previous))
        previous = GetStockObject(kind == HGDIOBJ__::Kind::Pen     ? BLACK_PEN
                                  : kind == HGDIOBJ__::Kind::Brush ? WHITE_BRUSH
                                                                   : SYSTEM_FONT);
    slot = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    ObjectTable& t = Objects();
    std::unique_lock lock(t.mutex);
    if (IsStock(object)) return TRUE; // deleting a stock object is harmless and does nothing
    const auto it = t.made.find(object);
    if (it == t.made.end() || !it->second) return FALSE;
    it->second = false;
    t.spare.push_back(object); // room was reserved when the object was made
    return TRUE;
}
