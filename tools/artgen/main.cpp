// artgen: paints the night seaside and writes every asset the executable carries, plus composed
// previews of the scene (and the sound as WAV) for looking at the art. Same bytes on every run.
//
//   artgen <assets folder> <preview folder> [--sound-only]
//   artgen --look <x> <y> <w> <h> <zoom> <frame> <out.png>
//       paints a piece of the world (reference-layout pixels) enlarged, for working on the art.
#include "bmp.h"
#include "composite.h"
#include "file_io.h"
#include "jpeg_io.h"
#include "look.h"
#include "loop_report.h"
#include "mp3.h"
#include "pictures.h"
#include "png.h"
#include "quantize.h"
#include "sea_sound.h"
#include "stars.h"
#include "swf.h"
#include "wav.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace artgen;

namespace {

constexpr int kSoundLoops = 16959;

void Say(const char* what) {
    std::fprintf(stderr, "artgen: %s\n", what);
}

// Collects the assets: Put writes each one to the assets folder and keeps its bytes under the
// resource name, so the previews are composed from exactly what was written.
struct Output {
    std::filesystem::path assets, previews;
    std::map<std::string, Bytes> files; // by resource name

    void Put(const std::string& name, const char* extension, Bytes bytes) {
        WriteFile(assets / (name + extension), bytes);
        // A repeated name replaces both the earlier file and its bytes in the map.
        files[name] = std::move(bytes);
    }
};

// The MP3 and its measured seekSamples go into the movie; the WAV and the loop report use the PCM
// as synthesised.
void MakeSound(Output& out) {
    Say("sound");
    const std::vector<std::int16_t> pcm = SynthesizeSeaSound();
    const EncodedLoop loop = EncodeLoop(pcm, kSoundRate);
    out.Put("ShockwaveFlash1", ".swf",
            WriteSoundMovie({loop.mp3, kSoundSamples, loop.seekSamples, kSoundLoops}));
    WriteFile(out.previews / "sea-sound.wav", EncodeWav(pcm, kSoundRate));
    ReportSoundLoop(pcm, loop);
}

void MakePictures(Output& out) {
    Say("background");
    out.Put("Image1ground", ".jpg", EncodeProgressiveJpeg(PaintGround(), kGroundJpegQuality));
    // All three water strips are painted through their 800 x 600 placements.
    const ScenePlacement at800 = PlaceScene(800, 600);
    Say("near water");
    out.Put("Image1lowwater", ".jpg",
            EncodeProgressiveJpeg(PaintWaterStrip(kLowWaterSize, at800.lowWater, ScreenEdges::Fade),
                                  kJpegQuality));
    Say("far water, left");
    out.Put("Image1hileft", ".jpg",
            EncodeProgressiveJpeg(PaintWaterStrip(kHiLeftSize, at800.hiLeft, ScreenEdges::Fade),
                                  kJpegQuality));
    Say("far water, right");
    out.Put("Image1hiright", ".jpg",
            EncodeProgressiveJpeg(PaintWaterStrip(kHiRightSize, at800.hiRight, ScreenEdges::Fade),
                                  kJpegQuality));
    Say("figure on the rock");
    // The figure is quantised with kMaskKey and stored as run-length-coded 8-bit BMP; the ship and
    // the stars are stored as 24-bit BMP.
    out.Put("DDbmp1mask1", ".bmp", EncodeBmpRle8(Quantize(PaintSilhouette(), kMaskKey)));
    Say("ship");
    out.Put("DDbmp1ship", ".bmp", EncodeBmp24(PaintShip()));
    Say("stars");
    // Star kinds are numbered from 1 in the names: Image1stars to Image6stars.
    for (int k = 0; k < kStarKinds; ++k)
        out.Put("Image" + std::to_string(k + 1) + "stars", ".bmp", EncodeBmp24(PaintStarStrip(k)));

    Say("wide background");
    out.Put("Image1groundwide", ".jpg",
            EncodeProgressiveJpeg(PaintWideGround(), kGroundJpegQuality));
    Say("rock left of the picture");
    out.Put("Image1rockleft", ".bmp", EncodeBmpRle8(Quantize(PaintRockLeft(), kMaskKey)));
    Say("sea right of the picture");
    out.Put("Image1searight", ".jpg", EncodeProgressiveJpeg(PaintSeaRight(), kJpegQuality));
    Say("sky above the picture");
    out.Put("Image1skytop", ".jpg", EncodeProgressiveJpeg(PaintSkyTop(), kGroundJpegQuality));
    Say("sea below the picture");
    out.Put("Image1seabelow", ".jpg", EncodeProgressiveJpeg(PaintSeaBelow(), kJpegQuality));

    // The miniatures and the previews are composed from the files just written, read back.
    Say("previews");
    // This must follow every Put above, because DecodeAssets reads the pictures from out.files.
    const DecodedAssets decoded = DecodeAssets(out.files);
    const auto phases = PreviewStarPhases();
    // The scene at 1024 x 768 and water frame 0 feeds both miniatures, which are quantised with no
    // key.
    const Picture scene = ComposeScene(decoded, 1024, 768, 0, phases);
    out.Put("PREV_BITMAP", ".bmp", EncodeBmpRle8(Quantize(PreviewMiniature(scene), std::nullopt)));
    out.Put("Image1", ".bmp", EncodeBmpRle8(Quantize(ProductMiniature(scene), std::nullopt)));
    // Three display sizes, each at water frames 0 and 14; these PNGs go only to the previews
    // folder, not to out.files.
    for (auto [w, h] : {std::pair{1024, 768}, {800, 600}, {1920, 1080}}) {
        const std::string name = "scene-" + std::to_string(w) + "x" + std::to_string(h);
        WriteFile(out.previews / (name + ".png"),
                  EncodePng(ComposeScene(decoded, w, h, 0, phases)));
        WriteFile(out.previews / (name + "-frame14.png"),
                  EncodePng(ComposeScene(decoded, w, h, 14, phases)));
    }
    // The strips are measured after JPEG decoding, so the coding loss counts; each stored size's h
    // is the height of one frame.
    ReportWaterLoop("Image1lowwater", decoded.lowWater, kLowWaterSize.h);
    ReportWaterLoop("Image1hileft", decoded.hiLeft, kHiLeftSize.h);
    ReportWaterLoop("Image1hiright", decoded.hiRight, kHiRightSize.h);
}

} // namespace

int main(int argc, char** argv) {
    // --look needs exactly seven more arguments; atoi gives 0 for non-numbers, which the checks
    // reject for zoom, w and h with exit status 2.
    if (argc == 9 && std::string(argv[1]) == "--look") {
        const int zoom = std::atoi(argv[6]);
        const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
        if (zoom <= 0 || w <= 0 || h <= 0) return 2;
        WriteFile(argv[8], EncodePng(PaintLook(std::atoi(argv[2]), std::atoi(argv[3]), w, h, zoom,
                                               std::atoi(argv[7]))));
        return 0;
    }
    // --sound-only is recognised only as the third argument.
    const bool soundOnly = argc == 4 && std::string(argv[3]) == "--sound-only";
    if (argc != 3 && !soundOnly) {
        std::fprintf(stderr, "usage: artgen <assets folder> <preview folder> [--sound-only]\n"
                             "       artgen --look <x> <y> <w> <h> <zoom> <frame> <out.png>\n");
        return 2;
    }
    // The folders are created before any write, since WriteFile exits on failure.
    Output out{argv[1], argv[2], {}};
    std::filesystem::create_directories(out.assets);
    std::filesystem::create_directories(out.previews);
    // The sound is made on every run, after the pictures when those are made.
    if (!soundOnly) MakePictures(out);
    MakeSound(out);
    return 0;
}
