// A GIF read back with giflib and played frame by frame as a viewer plays it: each image drawn over
// the picture so far, its transparent pixels letting that picture show through, its delay kept.
#pragma once

#include <string>
#include <vector>

#include <gif_lib.h>

#include "platform/screen.h"

class GifPlayback {
public:
    // Reads the whole file; fails the test and plays nothing when giflib cannot decode it.
    explicit GifPlayback(const std::string& path);
    ~GifPlayback();
    GifPlayback(const GifPlayback&) = delete;
    GifPlayback& operator=(const GifPlayback&) = delete;

    int width() const { return gif_ ? gif_->SWidth : 0; }
    int height() const { return gif_ ? gif_->SHeight : 0; }
    int frameCount() const { return gif_ ? gif_->ImageCount : 0; }
    // Whether the file asks to loop forever (the looping extension with a count of 0).
    bool loops() const;
    // Draws the next image over the picture; false when there is none left.
    bool showNextFrame();
    // The picture as shown after the last showNextFrame, 0x00RRGGBB row by row, and its delay.
    const std::vector<Colour>& picture() const { return picture_; }
    int delayCs() const { return delayCs_; }

private:
    GifFileType* gif_ = nullptr;
    std::vector<Colour> picture_;
    int next_ = 0;
    int delayCs_ = 0;
};
