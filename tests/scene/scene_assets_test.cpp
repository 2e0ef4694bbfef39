// The scene built from the pictures the program really carries: every sprite gets its surfaces
// and frames, and no key colour of the silhouette, the ship or the stars reaches the screen.
#include "scene/Unit1.h"

#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/vcl/vcl_forms.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(SceneAssets, TheBuiltInPicturesMakeEverySpriteAndHideEveryKey) {
    std::filesystem::remove(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Orvane" /
                            "Lunamere.reg");
    MemoryDisplayBackend backend; // 1024 × 768 × 32, the desktop of the first run
    SetDisplayBackend(&backend);
    int boxes = 0;
    winsys_testing::SetMessageBoxHandler([&](HWND, const std::string&, const std::string&, UINT) {
        ++boxes;
        return IDOK;
    });

    TForm1* form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(boxes, 0);
    form->DDtimer1->SetEnabled(false);
    for (TDDbmp* s : {form->DDbmp1ground.get(), form->DDbmp1mask1.get(), form->DDbmp1ship.get()})
        EXPECT_EQ(s->GetErrorResult(), "");
    for (TDDani* s :
         {form->DDani1lowwater.get(), form->DDani1hileft.get(), form->DDani1hiright.get()}) {
        EXPECT_EQ(s->GetErrorResult(), "");
        EXPECT_EQ(s->GetCountFrame(), 28);
    }
    for (int i = 0; i < form->GetStarCount(); ++i) {
        EXPECT_EQ(form->GetStar(i)->GetErrorResult(), "") << i;
        EXPECT_EQ(form->GetStar(i)->GetCountFrame(), 16) << i;
    }

    // Every frame of the water and of the stars once, with the keys checked on the screen.
    const COLORREF keys[] = {0x020EFE, 0x030FFF, 0x0214FF};
    for (int tick = 0; tick < 28; ++tick) {
        bool done = true;
        Application->OnIdle(Application, done);
        form->DDtimer1Timer(nullptr);
        int keyed = 0;
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2)
                for (COLORREF key : keys)
                    keyed += backend.ShownPixel(x, y) == key;
        ASSERT_EQ(keyed, 0) << "frame " << tick;
    }

    Application->DestroyForms();
    winsys_testing::SetMessageBoxHandler({});
    winsys_testing::ResetCursor();
    UINT previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
    SetDisplayBackend(nullptr);
}

} // namespace
