// The picture's save to a file, through the checks every whole-file save must pass.
#include "platform/gfx/Bitmap.h"

#include "support/WholeFileSaves.h"

namespace {

bool SavePicture(const std::string& path, std::string_view mimeType) {
    gfx::Bitmap picture(4, 3);
    return picture.Save(path, mimeType) == gfx::Status::Ok;
}

const testsupport::WholeFileSave kPictureSaves[] = {
    {"Png", "picture.png", [](const std::string& path) { return SavePicture(path, "image/png"); }},
    {"Bmp", "picture.bmp", [](const std::string& path) { return SavePicture(path, "image/bmp"); }},
};

WHOLE_FILE_SAVE_TESTS(PictureWholeFileSaves, kPictureSaves);

} // namespace
