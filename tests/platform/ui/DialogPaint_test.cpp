// The dialogs the toolkit draws itself, as they show: the dialog face around their parts and
// their first caption in the one caption font.
#include "platform/ui/FontDialog.h"
#include "platform/ui/Present.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SdlVideo.h"

#include "UiTestSupport.h"

#include <memory>
#include <vector>

namespace {

class DialogPaint : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(EnsureVideo());
    }
};

struct TShown {
    uint32_t corner = 0;
    // The rows of the first caption's ink (in the top left of the dialog).
    int inkTop = -1;
    int inkBottom = -1;
};

TShown Look(TForm& dialog) {
    dialog.Show();
    Application->ProcessMessages();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    TShown shown;
    if (!ReadWindowPixels(&dialog, pixels, w, h) || w < 120 || h < 30)
        return shown;
    shown.corner = pixels[size_t(w + 1)];
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 100; ++x)
            if ((pixels[size_t(y * w + x)] & 0xFF) < 0x80) {
                if (shown.inkTop < 0)
                    shown.inkTop = y;
                shown.inkBottom = y;
            }
    dialog.Hide();
    return shown;
}

TEST_F(DialogPaint, ThePrintAndFontChoosersShareTheFaceAndTheCaptionFont) {
    TPrintChooser print({u"office"});
    TFontChooser font;
    const TShown printShown = Look(print);
    const TShown fontShown = Look(font);
    for (const TShown& shown : {printShown, fontShown}) {
        EXPECT_EQ(shown.corner, 0xFFF0F0F0u) << "the dialog face";
        EXPECT_GE(shown.inkBottom - shown.inkTop, 6) << "a caption is written";
    }
    // "Printer:" and "Family:" are centred in boxes of one height at one place; their capitals
    // reach equally high in one font.
    EXPECT_EQ(printShown.inkTop, fontShown.inkTop) << "one caption font";
}

} // namespace
