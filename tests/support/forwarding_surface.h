// A surface that passes every call to another one: the base of test and benchmark doubles that
// watch what a component does to the back buffer. Its reference count belongs to its owner.
#pragma once

#include "ddraw.h"

class ForwardingSurface : public IDirectDrawSurface7 {
  public:
    // Keeps the inner pointer without calling AddRef on it, so the inner surface must outlive this
    // wrapper.
    explicit ForwardingSurface(IDirectDrawSurface7* inner) : inner_(inner) {}
    virtual ~ForwardingSurface() = default;

    HRESULT QueryInterface(REFIID riid, void** out) override {
        return inner_->QueryInterface(riid, out);
    }
    // Fixed counts rather than a real tally: a component's AddRef/Release pairs never destroy the
    // wrapper, whose lifetime stays with whoever created it.
    ULONG AddRef() override { return 2; }
    // Never returns zero, so a caller releasing it never sees the object as freed.
    ULONG Release() override { return 1; }
    HRESULT Blt(LPRECT d, LPDIRECTDRAWSURFACE7 s, LPRECT r, DWORD f, LPDDBLTFX fx) override {
        return inner_->Blt(d, s, r, f, fx);
    }
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 s, LPRECT r, DWORD f) override {
        return inner_->BltFast(x, y, s, r, f);
    }
    HRESULT Flip(LPDIRECTDRAWSURFACE7 t, DWORD f) override { return inner_->Flip(t, f); }
    HRESULT GetAttachedSurface(LPDDSCAPS2 c, LPDIRECTDRAWSURFACE7* o) override {
        return inner_->GetAttachedSurface(c, o);
    }
    HRESULT GetDC(HDC* o) override { return inner_->GetDC(o); }
    HRESULT ReleaseDC(HDC dc) override { return inner_->ReleaseDC(dc); }
    HRESULT IsLost() override { return inner_->IsLost(); }
    HRESULT Restore() override { return inner_->Restore(); }
    HRESULT Lock(LPRECT r, LPDDSURFACEDESC2 d, DWORD f, void* e) override {
        return inner_->Lock(r, d, f, e);
    }
    HRESULT Unlock(LPRECT r) override { return inner_->Unlock(r); }
    HRESULT SetColorKey(DWORD f, LPDDCOLORKEY k) override { return inner_->SetColorKey(f, k); }
    HRESULT GetColorKey(DWORD f, LPDDCOLORKEY k) override { return inner_->GetColorKey(f, k); }
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 d) override { return inner_->GetSurfaceDesc(d); }

  protected:
    // Protected so subclasses can forward to the real surface themselves and observe the result,
    // as RecordingBack does in BltFast.
    IDirectDrawSurface7* inner_;
};
