// A software DirectDraw on the memory display, opened in full-screen exclusive mode: the starting
// point of most component tests.
#pragma once

#include "ddraw.h"
#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"

#include <gtest/gtest.h>

// Installs the memory display backend for each test and undoes it afterwards; a test calls Open
// before using dd, primary or back, which stay null until then.
class SoftDisplayTest : public ::testing::Test {
  protected:
    // Every test here also checks that the frames the device composes only where they changed
    // equal their whole composition.
    void SetUp() override {
        // Reset comes first so nothing left from an earlier test, such as a mismatch count,
        // carries into this one.
        ddtest::Reset();
        ddtest::CheckDeferredComposition(true);
        SetDisplayBackend(&backend);
    }
    void TearDown() override {
        // ReleaseAll comes before SetDisplayBackend(nullptr), so the device and its surfaces go
        // away while the backend they were made on is still installed.
        ReleaseAll();
        EXPECT_EQ(ddtest::DeferredCompositionMismatches(), 0)
            << "a frame composed only where it changed differs from its whole composition";
        SetDisplayBackend(nullptr);
        ddtest::Reset();
    }

    // Opens width x height x bpp with a primary and one back buffer.
    void Open(int width, int height, int bpp) {
        IDirectDraw* dd1 = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd1, nullptr), DD_OK);
        // The device starts as the first interface and is upgraded through QueryInterface; dd1 is
        // then released, leaving dd as the only reference the fixture holds.
        ASSERT_EQ(dd1->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&dd)), DD_OK);
        dd1->Release();
        // ASSERT in this void helper returns only from Open, not from the test, so a test that
        // goes on after a failure finds null members.
        ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(width, height, bpp, 0, 0), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        // DDSCAPS_COMPLEX with one back buffer makes the primary a flipping chain of two; the back
        // buffer comes from the chain rather than being created on its own.
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    }

    // Returns null when creation fails (EXPECT, since ASSERT cannot return a value here); the
    // caller must release the surface, as ReleaseAll does not.
    IDirectDrawSurface7* Offscreen(int width, int height) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
        return s;
    }

    void Fill(IDirectDrawSurface7* s, RECT r, DWORD raw) {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = raw;
        ASSERT_EQ(s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    // Releases back, then primary, then the device, and nulls each pointer, so calling it twice
    // does nothing the second time.
    void ReleaseAll() {
        if (back) back->Release();
        if (primary) primary->Release();
        if (dd) dd->Release();
        back = primary = nullptr;
        dd = nullptr;
    }

    MemoryDisplayBackend backend;
    HWND window = reinterpret_cast<HWND>(1);
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
};
