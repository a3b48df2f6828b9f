/*
 * The constructor decodes the whole file, and each showNextFrame then lays one decoded image onto
 * picture_, which is not cleared in between, so a frame's picture depends on the frames played
 * before it. A file that fails to decode leaves gif_ null, and the other methods then answer as
 * for an empty GIF.
 */
#include "support/gif_playback.h"

#include <gtest/gtest.h>

namespace {

// What a pixel no image has covered yet shows: no colour the program draws.
constexpr Colour neverDrawn = 0xDEAD00;

bool isLoopingExtension(const ExtensionBlock& name, const ExtensionBlock& data) {
    // The name and its data are two successive blocks; data 1, 0, 0 means endless, while 1, 5, 0
    // is a finite count and gives false.
    return name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
           std::string(reinterpret_cast<const char*>(name.Bytes), 11) == "NETSCAPE2.0" && data.ByteCount == 3 &&
           data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
}

}  // namespace

GifPlayback::GifPlayback(const std::string& path) {
    int error = 0;
    gif_ = DGifOpenFileName(path.c_str(), &error);
    if (!gif_ || DGifSlurp(gif_) == GIF_ERROR) {
        ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif_ ? gif_->Error : error);
        if (gif_) DGifCloseFile(gif_, &error);
        // Null keeps the destructor from closing the file a second time.
        gif_ = nullptr;
        return;
    }
    picture_.assign(static_cast<std::size_t>(gif_->SWidth) * gif_->SHeight, neverDrawn);
}

GifPlayback::~GifPlayback() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
}

bool GifPlayback::loops() const {
    if (!gif_ || gif_->ImageCount == 0) return false;
    const SavedImage& first = gif_->SavedImages[0];
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i)
        if (isLoopingExtension(first.ExtensionBlocks[i], first.ExtensionBlocks[i + 1])) return true;
    return false;
}

bool GifPlayback::showNextFrame() {
    if (!gif_ || next_ >= gif_->ImageCount) return false;
    const SavedImage& image = gif_->SavedImages[next_];
    GraphicsControlBlock control{};
    // An image without a graphics control block keeps these defaults: delay 0, and -1, which no
    // pixel index equals.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif_, next_, &control);
    // Advanced before the checks, so a call after a failed image goes on to the next one.
    ++next_;
    delayCs_ = control.DelayTime;
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif_->SColorMap;
    const GifImageDesc& area = image.ImageDesc;
    if (!map) {
        ADD_FAILURE() << "image " << next_ - 1 << " has no colour table, and the file none either";
        return false;
    }
    if (area.Left < 0 || area.Top < 0 || area.Left + area.Width > gif_->SWidth || area.Top + area.Height > gif_->SHeight) {
        ADD_FAILURE() << "image " << next_ - 1 << " reaches beyond the screen";
        return false;
    }
    for (int y = 0; y < area.Height; ++y)
        for (int x = 0; x < area.Width; ++x) {
            const int index = image.RasterBits[static_cast<std::size_t>(y) * area.Width + x];
            // Tested before the range check, as a transparent index needs no colour table entry.
            if (index == control.TransparentColor) continue;
            if (index >= map->ColorCount) {
                ADD_FAILURE() << "image " << next_ - 1 << " uses index " << index << " beyond its colour table";
                return false;
            }
            const GifColorType c = map->Colors[index];
            // On a screen 100 wide, pixel (3, 1) of an image at Left 10, Top 2 lands at 3 * 100 +
            // 13 = 313.
            picture_[static_cast<std::size_t>(area.Top + y) * gif_->SWidth + area.Left + x] =
                static_cast<Colour>(c.Red) << 16 | static_cast<Colour>(c.Green) << 8 | c.Blue;
        }
    return true;
}
