// Controls rendered with the default style sheet the build converts, in an offscreen scene, so a
// test can judge what a user would see: pixels near a colour, pixels that differ from one, and a
// PNG of the scene kept beside the build for looking at.
#pragma once

#include "DefaultSheetControls.h"

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_windows.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_memo.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"

#include "platform/rtl/FileStream.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sheetrender {

// Every unit whose classes the sheet's styles and the tests' controls use, and the built sheet
// as the default styles.
inline void UseDefaultSheet() {
    RegisterSgControlsUnit();
    RegisterSgControlsGlyphs();
    RegisterSgControlsWindows();
    RegisterSgScrollBoxUnit();
    RegisterSgTextboxUnit();
    RegisterSgNumberBoxes();
    RegisterSgMemoUnit();
    RegisterSgListBoxUnit();
    RegisterSgTreeViewUnit();
    RegisterSgTabControlUnit();
    rangetest::UseBuiltSheet();
}

inline uint32_t Rgb(TsgOffscreenScene& Scene, int X, int Y) {
    return Scene.Canvas()->BufferBits()[Y * Scene.Canvas()->Width() + X] & 0xFFFFFF;
}

// The largest difference of one colour channel.
inline int Distance(uint32_t A, uint32_t B) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
    return d;
}

// Pixels of the rectangle (scene coordinates, right and bottom excluded) within Tolerance of
// Colour in every channel.
inline int CountNear(TsgOffscreenScene& Scene, const TsgRect& R, uint32_t Colour,
                     int Tolerance = 0x30) {
    int n = 0;
    for (int y = int(R.Top); y < int(R.Bottom); ++y)
        for (int x = int(R.Left); x < int(R.Right); ++x)
            n += Distance(Rgb(Scene, x, y), Colour & 0xFFFFFF) <= Tolerance;
    return n;
}

// Keeps the scene's picture as <build>/test-screenshots/<Name>.png.
inline void Keep(TsgOffscreenScene& Scene, const std::string& Name) {
    const char* dir = std::getenv("DBI_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(dir ? dir : DBI_BINARY_DIR) / "test-screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    TFileStream out(UnicodeString::FromUtf8((folder / (Name + ".png")).string()), fmCreate);
    Scene.Canvas()->SaveToStream(out);
}

} // namespace sheetrender
