/*
 * Shows an RTF document read-only. It keeps the loaded bytes verbatim, parses them into text runs,
 * and lays the runs out lazily at the box's width. Each Paint draws the text and a self-drawn
 * vertical scroll bar into a private buffer and presents that buffer. scroll_ is the only scroll
 * state. The wheel, keys, thumb drags and track clicks all move it through SetScrollPos, which
 * clamps it to 0..MaxScroll. Printing writes the runs as a PDF to a temporary file, hands that
 * file to the print command, and always removes it.
 */
#include "platform/ui/RichEdit.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/ui/Present.h"
#include "platform/ui/RtfDocument.h"
#include "platform/win/Folders.h"
#include "platform/win/Shell.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr uint32_t kBackground = 0xFFFFFFFF;
constexpr uint32_t kTrack = 0xFFF0F0F0;
constexpr uint32_t kThumb = 0xFFC2C2C2;
constexpr int kMinThumb = 12;

void FillRect(std::vector<uint32_t>& buffer, int width, int left, int top, int right, int bottom,
              uint32_t colour) {
    // The height is derived from the buffer size, and max guards against a zero width. The
    // rectangle is cut to the buffer, so callers may pass edges outside it.
    const int height = static_cast<int>(buffer.size()) / std::max(width, 1);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    for (int y = top; y < bottom; ++y)
        std::fill(buffer.begin() + size_t(y) * width + left,
                  buffer.begin() + size_t(y) * width + right, colour);
}

} // namespace

DBI_PUBLISH(TRichEdit) {
    using R = TRichEdit;
    // Publishes the streamed properties with their defaults: ReadOnly true, ScrollBars ssVertical.
    p.Boolean("ReadOnly", &R::GetReadOnly, &R::SetReadOnly, true);
    p.Enumeration("ScrollBars", &R::ScrollBars, &R::SetScrollBars,
                  {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, ssVertical);
}

TRichEdit::TRichEdit(TComponent* owner) : TWinComponent(owner) {
    SetCursor(crIBeam);
}

TRichEdit::~TRichEdit() = default;

bool TRichEdit::LoadFromFile(const UnicodeString& fileName) {
    // Clearing first leaves the box empty when reading or parsing fails.
    Clear();
    const std::optional<std::string> bytes = ReadRtfFile(fileName);
    return bytes && LoadFromBytes(*bytes);
}

bool TRichEdit::LoadFromBytes(std::string_view bytes) {
    Clear();
    if (!LooksLikeRtf(bytes))
        return false;
    // The bytes are copied so SaveToFile can write them back. Resetting the layout forces the next
    // Layout() to rebuild it from the new runs.
    bytes_ = std::string(bytes);
    runs_ = RtfToRuns(bytes_);
    layout_.reset();
    Invalidate();
    return true;
}

void TRichEdit::SaveToFile(const UnicodeString& fileName) const {
    TAtomicFileStream file(fileName);
    // With no bytes, nothing is written before Commit.
    if (!bytes_.empty())
        file.WriteBuffer(bytes_.data(), static_cast<int64_t>(bytes_.size()));
    file.Commit();
}

void TRichEdit::Clear() {
    bytes_.clear();
    runs_.clear();
    layout_.reset();
    scroll_ = 0;
    Invalidate();
}

UnicodeString TRichEdit::Text() const {
    std::u16string text;
    for (const gfx::RichTextRun& run : runs_)
        text += run.text;
    return UnicodeString(text);
}

const gfx::RichTextLayout& TRichEdit::Layout() const {
    // Text wraps inside the scroll bar and both margins. A width of 200 gives 200 - 16 - 8 = 176,
    // never less than 1.
    const int width = std::max(1, Width() - kScrollBarWidth - 2 * kTextMargin);
    // The layout is rebuilt only when it is missing or the width changed. The members are mutable
    // so const callers can build it.
    if (!layout_ || layoutWidth_ != width) {
        layout_ = std::make_unique<gfx::RichTextLayout>(runs_, FontFamily, width);
        layoutWidth_ = width;
    }
    return *layout_;
}

int TRichEdit::ContentHeight() const {
    return Layout().Height() + 2 * kTextMargin;
}

int TRichEdit::MaxScroll() const {
    // Content 500 pixels tall in a box 300 tall gives 200. Content that fits gives 0.
    return std::max(0, ContentHeight() - Height());
}

void TRichEdit::SetScrollPos(int value) {
    value = std::clamp(value, 0, MaxScroll());
    if (value == scroll_)
        return;
    scroll_ = value;
    Invalidate();
}

int TRichEdit::LineStep() const {
    const auto& layout = Layout();
    const int lines = std::max(1, layout.LineCount());
    // The average line height: 20 lines over 360 pixels give a step of 18, never less than 1.
    return std::max(1, layout.Height() / lines);
}

void TRichEdit::Thumb(int& top, int& height) const {
    const int content = ContentHeight();
    if (content <= Height() || Height() <= 0) {
        top = 0;
        height = 0;
        return;
    }
    // The thumb is as tall as the visible share of the content, between 12 and Height. The 64-bit
    // products avoid overflow. With Height 300 and content 600, the thumb is 150 tall; at scroll
    // 150 of a range of 300, its top is 150 * 150 / 300 = 75.
    height = std::max(kMinThumb, static_cast<int>(int64_t(Height()) * Height() / content));
    height = std::min(height, Height());
    const int range = MaxScroll();
    top = range > 0 ? static_cast<int>(int64_t(scroll_) * (Height() - height) / range) : 0;
}

void TRichEdit::Paint() {
    const int w = Width();
    const int h = Height();
    if (w <= 0 || h <= 0)
        return;
    // The whole buffer is refilled with the background on each paint.
    buffer_.assign(size_t(w) * h, kBackground);
    const auto& layout = Layout();
    // The text gets the width left of the scroll bar, with a row stride of w * 4 bytes. Offsetting
    // by scroll_ - kTextMargin lets the top margin scroll away with the content.
    layout.Render(buffer_.data(), w - kScrollBarWidth, h, w * 4, kTextMargin,
                  scroll_ - kTextMargin);
    int thumbTop = 0;
    int thumbHeight = 0;
    Thumb(thumbTop, thumbHeight);
    FillRect(buffer_, w, w - kScrollBarWidth, 0, w, h, kTrack);
    if (thumbHeight > 0)
        FillRect(buffer_, w, w - kScrollBarWidth + 3, thumbTop + 1, w - 3,
                 thumbTop + thumbHeight - 1, kThumb);
    PresentBuffer(this, buffer_.data(), w, h, w * 4, ClientRect());
}

void TRichEdit::Resize() {
    // A new size changes MaxScroll, so the current position is clamped again.
    SetScrollPos(scroll_);
    Invalidate();
}

bool TRichEdit::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
    // Each 120 of delta scrolls three lines. A delta of 120 with a step of 18 scrolls up 54.
    // Integer division turns a delta under 120 into no scroll at all.
    SetScrollPos(scroll_ - wheelDelta / 120 * 3 * LineStep());
    return true;
}

void TRichEdit::KeyDown(uint16_t& key, TShiftState) {
    switch (key) {
    case VK_UP:
        SetScrollPos(scroll_ - LineStep());
        break;
    case VK_DOWN:
        SetScrollPos(scroll_ + LineStep());
        break;
    case VK_PRIOR:
        // A page is the height less one line, so one line stays visible across the jump.
        SetScrollPos(scroll_ - std::max(1, Height() - LineStep()));
        break;
    case VK_NEXT:
        SetScrollPos(scroll_ + std::max(1, Height() - LineStep()));
        break;
    case VK_HOME:
        SetScrollPos(0);
        break;
    case VK_END:
        SetScrollPos(MaxScroll());
        break;
    default:
        return;
    }
    key = 0;
}

void TRichEdit::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    // Any click takes the focus. Only left clicks in the scroll-bar column go further.
    SetFocus();
    if (button != mbLeft || x < Width() - kScrollBarWidth)
        return;
    int top = 0;
    int height = 0;
    Thumb(top, height);
    if (height == 0)
        return;
    if (y >= top && y < top + height)
        dragOffset_ = y - top;
    else // a click on the track pages towards it
        SetScrollPos(scroll_ + (y < top ? -1 : 1) * std::max(1, Height() - LineStep()));
}

void TRichEdit::MouseMove(TShiftState, int, int y) {
    if (dragOffset_ < 0)
        return;
    int top = 0;
    int height = 0;
    Thumb(top, height);
    const int travel = Height() - height;
    if (travel > 0)
        SetScrollPos(static_cast<int>(int64_t(y - dragOffset_) * MaxScroll() / travel));
}

void TRichEdit::MouseUp(TMouseButton, TShiftState, int, int) {
    // Releasing any button ends the drag.
    dragOffset_ = -1;
}

void TRichEdit::Print(const UnicodeString& title, const UnicodeString& printer, int copies) const {
    const std::string folder = win::TempFolder();
    if (folder.empty())
        throw Exception(UnicodeString("There is no temporary folder to print from."));
    std::string path = folder + "print-XXXXXX.pdf";
    // mkstemps replaces the six X characters in place and keeps the 4-character ".pdf" suffix, so
    // path names the created file.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        throw Exception(UnicodeString::FromUtf8("Cannot create " + path + " to print."));
    close(fd);
    std::string error;
    // The file is printed only when the PDF was written. error holds the reason from whichever
    // step failed.
    const bool ok = gfx::WriteRichTextPdf(runs_, FontFamily, title.ToUtf8(), path, error) &&
                    win::PrintFile(path, error, {title.ToUtf8(), printer.ToUtf8(), copies});
    // The temporary file is removed whether or not printing succeeded, before any exception is
    // raised.
    std::remove(path.c_str());
    if (!ok)
        throw Exception(UnicodeString::FromUtf8(error));
}
