// Building the seaside picture: every sprite is decoded, sized for the display mode that was
// actually opened, given its surfaces and placed, once. A frame then only copies surfaces.
#include "Unit1.h"

#include "platform/crt/crt_random.h"

#include <ctime>

void TForm1::LoadJpegPicture(TImage* carrier, TDDbmp* sprite) {
    // The carrier keeps the compressed picture; the sprite gets a decoded copy of all of it.
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->Assign(carrier->GetPicture());
    jpeg->DIBNeeded();
    sprite->GetBitmap()->Assign(jpeg.get());
}

void TForm1::LoadJpegPicture(TImage* carrier, TDDani* sprite) {
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->Assign(carrier->GetPicture());
    jpeg->DIBNeeded();
    sprite->GetBitmap()->Assign(jpeg.get());
}

TImage* TForm1::StarCarrier(int kind) const {
    switch (kind) {
    case 0:
        return Image1stars.get();
    case 1:
        return Image2stars.get();
    case 2:
        return Image3stars.get();
    case 3:
        return Image4stars.get();
    case 4:
        return Image5stars.get();
    default:
        return Image6stars.get();
    }
}

void TForm1::BuildSprites() {
    const int W = DDmain1->GetWidth();
    const int H = DDmain1->GetHeight();
    FLayout = scene::ComputeLayout(W, H);
    const scene::SceneLayout& l = FLayout;
    // Pictures are scaled once, here: filtered unless the classic nearest-pixel look is asked for.
    const TStretchQuality opaque = FSettings.SmoothScale ? sqSmooth : sqNearest;
    const TStretchQuality keyed = FSettings.SmoothScale ? sqSmoothKeyed : sqNearest;

    // Phases from the time in whole seconds: two runs started in the same second agree.
    crt::srand(static_cast<unsigned int>(std::time(nullptr)));

    // The sky and the sea horizon over the top 513/768 of the screen.
    LoadJpegPicture(Image1ground.get(), DDbmp1ground.get());
    DDbmp1ground->SetStretching(true);
    DDbmp1ground->SetStretchQuality(opaque);
    DDbmp1ground->SetStretchWidth(l.ground.width);
    DDbmp1ground->SetStretchHeight(l.ground.height);
    DDbmp1ground->CreateSurface();
    DDbmp1ground->SetShowX(l.ground.x);
    DDbmp1ground->SetShowY(l.ground.y);

    // The stars, never stretched, each starting at its own frame of the twinkle.
    StarCount.store(scene::kStarCount, std::memory_order_relaxed);
    for (int i = 0; i < scene::kStarCount; ++i) {
        Stars[i] = std::make_unique<TDDani>(this);
        TDDani* star = Stars[i].get();
        star->SetParent(this);
        star->SetLeft(1);
        star->SetTop(1);
        star->SetWidth(1);
        star->SetHeight(1);
        star->DDmainModule = DDmain1.get();
        star->SetBitmap(StarCarrier(scene::StarKind[i])->GetPicture()->GetBitmap());
        star->SetYOffsetFrame(scene::kStarFrameHeight);
        star->SetStretching(false);
        star->SetStretchQuality(keyed);
        star->CreateSurface();
        star->SetTransparency(true);
        const scene::Place p = scene::StarPlace(i, W, H);
        star->SetShowX(p.x);
        star->SetShowY(p.y);
        StarPhase[i].store(crt::rand() % 15, std::memory_order_relaxed);
    }

    // The water strips, one surface per frame at the final size; opaque.
    struct Strip {
        TImage* carrier;
        TDDani* sprite;
        int frameHeight;
        scene::Place place;
    };
    const Strip strips[] = {
        {Image1lowwater.get(), DDani1lowwater.get(), scene::kLowWaterFrameHeight, l.lowWater},
        {Image1hileft.get(), DDani1hileft.get(), scene::kHiWaterFrameHeight, l.hiLeft},
        {Image1hiright.get(), DDani1hiright.get(), scene::kHiWaterFrameHeight, l.hiRight},
    };
    for (const Strip& s : strips) {
        LoadJpegPicture(s.carrier, s.sprite);
        s.sprite->SetYOffsetFrame(s.frameHeight);
        s.sprite->SetStretching(true);
        s.sprite->SetStretchQuality(opaque);
        s.sprite->SetStretchWidth(s.place.width);
        s.sprite->SetStretchHeight(s.place.height);
        s.sprite->CreateSurface();
        s.sprite->SetShowX(s.place.x);
        s.sprite->SetShowY(s.place.y);
    }

    // The seated figure and the ship, keyed on their top-left pixel. The key is read
    // from the created surface, so transparency comes after CreateSurface.
    for (auto [sprite, place] :
         {std::pair{DDbmp1mask1.get(), l.mask}, std::pair{DDbmp1ship.get(), l.ship}}) {
        sprite->SetStretching(true);
        sprite->SetStretchQuality(keyed);
        sprite->SetStretchWidth(place.width);
        sprite->SetStretchHeight(place.height);
        sprite->CreateSurface();
        sprite->SetTransparency(true);
        sprite->SetShowX(place.x);
        sprite->SetShowY(place.y);
    }
}
