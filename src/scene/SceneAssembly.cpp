// Building the seaside picture: every sprite is decoded, sized for the display mode that was
// actually opened, given its surfaces and placed, once. A frame then only copies surfaces.
#include "Unit1.h"

#include "platform/crt/crt_random.h"

#include <ctime>
#include <tuple>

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

namespace {

// Keeps `crop` of each of the `frames` frames of `bitmap`, frames still stacked top to bottom: a
// picture that continues the world is cut to what the screen shows before it is scaled.
void CropFrames(TBitmap* bitmap, const scene::Crop& crop, int frames) {
    const int frameHeight = bitmap->GetHeight() / frames;
    if (crop.x == 0 && crop.y == 0 && crop.width == bitmap->GetWidth() &&
        crop.height == frameHeight)
        return;
    TBitmap cut;
    // Whole colours, so that a key stays exactly the key.
    cut.SetPixelFormat(bitmap->GetPixelFormat() == pf8bit ? pf24bit : bitmap->GetPixelFormat());
    cut.SetSize(crop.width, crop.height * frames);
    for (int f = 0; f < frames; ++f) {
        const int top = f * frameHeight + crop.y;
        cut.GetCanvas()->CopyRect(Rect(0, f * crop.height, crop.width, (f + 1) * crop.height),
                                  bitmap->GetCanvas(),
                                  Rect(crop.x, top, crop.x + crop.width, top + crop.height));
    }
    bitmap->Assign(&cut);
}

// Sizes a single picture for its place, gives it its surface and puts it there.
void PlacePicture(TDDbmp* sprite, const scene::Place& place, bool keyed, TStretchQuality quality) {
    sprite->SetStretching(true);
    sprite->SetStretchQuality(quality);
    sprite->SetStretchWidth(place.width);
    sprite->SetStretchHeight(place.height);
    sprite->CreateSurface();
    if (keyed) sprite->SetTransparency(true);
    sprite->SetShowX(place.x);
    sprite->SetShowY(place.y);
}

} // namespace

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
    // The clock's pen and the frame-rate line grow with the picture on the largest screens.
    DXClock1->SetPenWidth(l.penWidth);
    DDmain1->SetFPSTextPixels(l.textPixels);
    // Pictures are scaled once, here: filtered unless the classic nearest-pixel look is asked for.
    const TStretchQuality opaque = FSettings.SmoothScale ? sqSmooth : sqNearest;
    const TStretchQuality keyed = FSettings.SmoothScale ? sqSmoothKeyed : sqNearest;

    // Phases from the time in whole seconds: two runs started in the same second agree.
    crt::srand(static_cast<unsigned int>(std::time(nullptr)));

    // The sky and the sea horizon over the top 513/768 of the picture; on a wide screen the
    // wide background, as far as the screen shows it.
    if (l.wideGround) {
        LoadJpegPicture(Image1groundwide.get(), DDbmp1ground.get());
        CropFrames(DDbmp1ground->GetBitmap(), l.groundCrop, 1);
    } else {
        LoadJpegPicture(Image1ground.get(), DDbmp1ground.get());
    }
    PlacePicture(DDbmp1ground.get(), l.ground, false, opaque);

    // The stars, each starting at its own frame of the twinkle; stretched only on the largest
    // screens.
    StarCount.store(l.starCount, std::memory_order_relaxed);
    for (int i = 0; i < l.starCount; ++i) {
        const scene::Star& spot = l.stars[static_cast<size_t>(i)];
        Stars[i] = std::make_unique<TDDani>(this);
        TDDani* star = Stars[i].get();
        star->SetParent(this);
        star->SetLeft(1);
        star->SetTop(1);
        star->SetWidth(1);
        star->SetHeight(1);
        star->DDmainModule = DDmain1.get();
        star->SetBitmap(StarCarrier(spot.kind)->GetPicture()->GetBitmap());
        star->SetYOffsetFrame(scene::kStarFrameHeight);
        star->SetStretching(l.starSize != scene::kStarFrameHeight);
        star->SetStretchWidth(l.starSize);
        star->SetStretchHeight(l.starSize);
        star->SetStretchQuality(keyed);
        star->CreateSurface();
        star->SetTransparency(true);
        star->SetShowX(spot.place.x);
        star->SetShowY(spot.place.y);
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
    PlacePicture(DDbmp1mask1.get(), l.mask, true, keyed);
    PlacePicture(DDbmp1ship.get(), l.ship, true, keyed);

    BuildExtensions();
}

void TForm1::BuildExtensions() {
    const scene::SceneLayout& l = FLayout;
    const TStretchQuality opaque = FSettings.SmoothScale ? sqSmooth : sqNearest;
    const TStretchQuality keyed = FSettings.SmoothScale ? sqSmoothKeyed : sqNearest;
    if (l.rockLeft.Shown()) {
        DDbmp1rockleft->GetBitmap()->Assign(Image1rockleft->GetPicture()->GetBitmap());
        CropFrames(DDbmp1rockleft->GetBitmap(), l.rockLeft.crop, 1);
        PlacePicture(DDbmp1rockleft.get(), l.rockLeft.place, true, keyed);
    }
    if (l.skyTop.Shown()) {
        LoadJpegPicture(Image1skytop.get(), DDbmp1skytop.get());
        CropFrames(DDbmp1skytop->GetBitmap(), l.skyTop.crop, 1);
        PlacePicture(DDbmp1skytop.get(), l.skyTop.place, false, opaque);
    }
    // The sea beside and below the picture moves with the water strips, frame for frame.
    for (auto [carrier, sprite, extension] :
         {std::tuple{Image1searight.get(), DDani1searight.get(), l.seaRight},
          std::tuple{Image1seabelow.get(), DDani1seabelow.get(), l.seaBelow}}) {
        if (!extension.Shown()) continue;
        LoadJpegPicture(carrier, sprite);
        CropFrames(sprite->GetBitmap(), extension.crop, scene::kWaterFrames);
        sprite->SetYOffsetFrame(extension.crop.height);
        sprite->SetStretching(true);
        sprite->SetStretchQuality(opaque);
        sprite->SetStretchWidth(extension.place.width);
        sprite->SetStretchHeight(extension.place.height);
        sprite->CreateSurface();
        sprite->SetShowX(extension.place.x);
        sprite->SetShowY(extension.place.y);
    }
}
