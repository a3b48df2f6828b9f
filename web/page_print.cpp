// The picture shown in the recorder's print look (white ground, the grey buttons' colours as on
// white), by the recorder's own colour mapping, for the page's print layout.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "display/picture.h"
#include "platform/canvas_word.h"
#include "platform/page_pixels.h"
#include "platform/screen.h"

namespace {

std::vector<std::uint32_t> printed;  // the last answer, in the canvas's byte order: R, G, B, A

}  // namespace

extern "C" {

// The whole visible page, screenWidth x screenHeight pixels, in the print look.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* seilwellePrintPicture() {
    std::vector<Colour> picture;
    cutPicture(pagePixels(visiblePage()), PictureRect{}, true, picture);
    printed.resize(picture.size());
    for (std::size_t i = 0; i < picture.size(); ++i) printed[i] = canvasWord(picture[i]);
    return printed.data();
}

}  // extern "C"
