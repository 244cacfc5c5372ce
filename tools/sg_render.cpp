// Development tool: renders a scene given in the component text form (a tree of visual
// objects) into a PNG through the toolkit's canvas, headless.
//
//   sg_render <scene.txt> <out.png> [--sheet FILE] [--size WxH] [--background #AARRGGBB]
//   sg_render --style NAME <out.png> [NAME <out.png>]... [--sheet FILE] [--size WxH]
//             [--background #AARRGGBB]
//
// The root object's class must be a visual object known to the toolkit (TsgPreviewShape draws
// the canvas primitives: rectangles, ellipses, lines, paths, text and pictures); below it any of
// the toolkit's shapes may appear. Controls draw themselves from a style sheet: with --sheet FILE
// (text or binary form), or else with the default sheet the tool carries, they look as the
// programs show them. Every class of the toolkit is known, the design tools' too.
// Relative picture file names are read from the working folder. The size defaults to the root's
// Width x Height.
//
// With --style, a control wearing the style NAME of the default style sheet is rendered: the
// sheet is FILE (text or binary form) or else the one the tool carries (the resource
// "defaultsgstyle", as the installer's). The size defaults to the style's
// design size. A named brush of the sheet is rendered as a swatch it fills (64 x 64 by default).
// Several styles may be named, each with its picture: the sheet is read once and each style is
// rendered on a scene of its own, as a run for it alone would; one that cannot be rendered is
// said on standard error and the others are still rendered.
// The picture shows the scene as a program shows it once its state has settled: animations the
// scene starts (a check box's tick fading in) are painted at their end, looping ones where they
// stand. The picture is written whole or not at all. Exit code 0 on success, 1 on bad input (a
// scene the reader refuses, a root of a class the toolkit does not know, a picture of no pixels) or
// a failed write, with a message on standard error naming the reason (the reader's, for a scene it
// refuses), 2 on usage. What the picture leaves out of a scene it reads (a control whose style is
// cut, a picture that stays empty) is said on standard error too, each reason once. The event
// handlers a scene names (the installer's windows name theirs) are read as names and left unset:
// nothing of the program they belong to runs here.
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_effects.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_preview.h"
#include "scene/core/Sg_scene_resourceobjects.h"
#include "scene/core/Sg_utils_size.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/classes/ObjectText.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: sg_render <scene.txt> <out.png> [--sheet FILE] [--size WxH]"
                 " [--background #AARRGGBB]\n"
                 "       sg_render --style NAME <out.png> [NAME <out.png>]... [--sheet FILE]"
                 " [--size WxH] [--background #AARRGGBB]\n");
    return 2;
}

// The sheet of a file, in either form, as the program's default sheet.
void LoadSheetFile(const char* path) {
    TMemoryStream raw;
    raw.LoadFromFile(UnicodeString::FromUtf8(path));
    TMemoryStream binary;
    if (TestStreamFormat(raw) == sofText)
        ObjectTextToBinary(raw, binary);
    else
        binary.LoadFromStream(raw);
    binary.SetPosition(0);
    FreeDefaultStyles();
    DefaultStyles = CreateObjectFromBinStream(nullptr, binary);
    if (!DefaultStyles)
        throw EReadError(AnsiString("Not a style sheet: ") + path);
}

void Save(TsgOffscreenScene& scene, const char* path) {
    TMemoryStream png;
    if (!scene.Canvas()->SaveToStream(png))
        throw EWriteError("Cannot make the picture");
    if (!WriteFileAtomically(path, png.Memory(), static_cast<size_t>(png.Size())))
        throw EWriteError(AnsiString("Cannot write ") + path + ": " + std::strerror(errno));
}

// Paints the scene as a program shows it once its state has settled. Controls take their styles
// as they are first painted, and a style starts its fades then (a check box's tick fading in):
// after a paint the clock is run past the end of what is running, as it would run on the screen,
// and the scene painted again. An animation's end may bring controls into view that no paint
// reached before (a panel sliding in, a clip growing), whose first paint starts their fades in
// turn: the scene is painted until a paint starts nothing that ends, for a bounded number of
// rounds. Looping animations are painted where they stand.
void PaintSettled(TsgOffscreenScene& scene, TsgColor background) {
    const auto paint = [&] {
        scene.InvalidateAll();
        scene.PaintScene(sgPremultyAlpha(background));
    };
    constexpr int kRounds = 16;
    paint();
    for (int round = 0; round < kRounds && aniThread && aniThread->RunToEnd(); ++round)
        paint();
}

void CheckSize(int width, int height) {
    if (width < 1 || height < 1)
        throw EReadError(AnsiString("Nothing to render: the picture would be ") +
                         AnsiString(std::to_string(width).c_str()) + " x " +
                         AnsiString(std::to_string(height).c_str()) + " pixels");
}

// The side of a brush's swatch when no size is given.
constexpr int kSwatchSide = 64;

void LoadStyles(const char* sheet) {
    if (sheet)
        LoadSheetFile(sheet);
    else if (!LoadDefaultStyles())
        throw EReadError("No default style sheet: this build of the tool carries none; give "
                         "--sheet");
}

int RenderStyle(const char* name, const char* out, int width, int height, TsgColor background) {
    const UnicodeString styleName = UnicodeString::FromUtf8(name);
    TsgObject* style = DefaultStyles->FindResource(styleName);
    if (!style)
        throw EReadError(AnsiString("The sheet has no style ") + name);
    // A named brush of the sheet is shown as a swatch: a rectangle it fills.
    if (auto* brush = dynamic_cast<TsgBrushObject*>(style)) {
        if (width == 0)
            width = height = kSwatchSide;
        CheckSize(width, height);
        auto scene = std::make_unique<TsgOffscreenScene>(nullptr, width, height);
        auto* swatch = new TsgRectangle(scene.get());
        scene->AddObject(swatch);
        swatch->SetBounds(0, 0, static_cast<float>(width), static_cast<float>(height));
        swatch->Stroke()->SetStyle(sgBrushNone);
        swatch->Fill()->Assign(brush->Brush());
        PaintSettled(*scene, background);
        Save(*scene, out);
        return 0;
    }
    TsgVisualObject* visual = style->Visual();
    if (!visual)
        throw EReadError(AnsiString("The style ") + name + " is no visual object");
    if (width == 0) {
        width = std::max(1, sgRootSide(visual->Width()));
        height = std::max(1, sgRootSide(visual->Height()));
    }
    CheckSize(width, height);
    auto scene = std::make_unique<TsgOffscreenScene>(nullptr, width, height);
    auto* control = new TsgControl(scene.get());
    scene->AddObject(control);
    control->SetBounds(0, 0, static_cast<float>(width), static_cast<float>(height));
    control->SetResource(styleName);
    if (!control->StyleClone())
        throw EReadError(AnsiString("The style ") + name + " cannot be applied");
    PaintSettled(*scene, background);
    Save(*scene, out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const bool styleMode = std::strcmp(argv[1], "--style") == 0;
    if (styleMode && argc < 4)
        return Usage();
    // The styles named, each with its picture: pairs up to the first option.
    std::vector<std::pair<const char*, const char*>> styles;
    int first = 3;
    if (styleMode) {
        for (first = 2; first + 1 < argc && std::strncmp(argv[first], "--", 2) != 0; first += 2)
            styles.emplace_back(argv[first], argv[first + 1]);
        if (styles.empty() || (first < argc && std::strncmp(argv[first], "--", 2) != 0))
            return Usage();
    }
    const char* sheet = nullptr;
    int width = 0, height = 0;
    TsgColor background = 0xFFFFFFFF;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1)
                return Usage();
        } else if (std::strcmp(argv[i], "--background") == 0 && i + 1 < argc) {
            background = sgStrToColor(UnicodeString::FromUtf8(argv[++i]));
        } else {
            return Usage();
        }
    }
    try {
        sgSayNoticesOnStandardError("sg_render");
        RegisterSgDesignLibrary();
        if (styleMode) {
            LoadStyles(sheet);
            int code = 0;
            for (const auto& [name, out] : styles) {
                try {
                    code = std::max(code, RenderStyle(name, out, width, height, background));
                } catch (const Exception& e) {
                    std::fprintf(stderr, "sg_render: %s\n", sgNoticeLine(e.what()).c_str());
                    code = 1;
                }
            }
            return code;
        }

        if (sheet)
            LoadSheetFile(sheet);
        TMemoryStream text;
        text.LoadFromFile(UnicodeString::FromUtf8(argv[1]));
        // The root's size decides the picture's size; read it once into a probe, of the class
        // the stream names, which must be a visual object the toolkit knows. A stream the
        // reader refuses is refused with the reader's reason.
        std::unique_ptr<TsgObject> probe = sgReadVisualTree(text, argv[1]);
        if (width == 0) {
            width = sgRootSide(probe->Visual()->Width());
            height = sgRootSide(probe->Visual()->Height());
        }
        probe.reset();
        CheckSize(width, height);

        auto scene = std::make_unique<TsgOffscreenScene>(nullptr, width, height);
        auto* root = new TsgPreviewShape(scene.get());
        scene->AddObject(root);
        sgReadSceneFile(text, root);
        PaintSettled(*scene, background);

        Save(*scene, argv[2]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "sg_render: %s\n", sgNoticeLine(e.what()).c_str());
        return 1;
    }
    return 0;
}
