// Whether SDL's own nearest scaling shows the page's picture with the window backend's pixels:
// SDL_BlitScaled between surfaces, and the software renderer copying a texture into the picture's
// rectangle, each compared pixel for pixel with the backend's placement (placement_copy.h) in
// windows of the sizes given, and the time each takes for the whole picture beside the backend's
// own row-by-row scaling.
//   sdl_scaling WIDTHxHEIGHT...
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "placement_copy.h"

namespace {

constexpr int pageWidth = 1022;
constexpr int pageHeight = 480;
constexpr int timedRounds = 50;

// Every page pixel a colour of its own: 10 bits of column, 9 of row.
std::uint32_t uniqueColour(int x, int y) { return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 10; }

std::uint32_t* rowOf(SDL_Surface* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

long differingPixels(SDL_Surface* window, const PlacementCopy& placement) {
    const PlacementCopy& picture = placement;
    long differing = 0;
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            if ((rowOf(window, picture.y + y)[picture.x + x] & 0xFFFFFF) !=
                uniqueColour(placement.pageColumn[x], placement.pageRow[y]))
                ++differing;
    return differing;
}

// The backend's way (sdl.cpp's paintRect): each window row gathered from its page row.
void scaleByRows(SDL_Surface* page, SDL_Surface* window, const PlacementCopy& placement) {
    const PlacementCopy& picture = placement;
    for (int y = 0; y < picture.h; ++y) {
        const std::uint32_t* pageRow = rowOf(page, placement.pageRow[y]);
        std::uint32_t* out = rowOf(window, picture.y + y) + picture.x;
        for (int x = 0; x < picture.w; ++x) out[x] = pageRow[placement.pageColumn[x]];
    }
}

template <typename Scale>
double millisecondsEach(Scale scale) {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < timedRounds; ++round) scale();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / timedRounds;
}

void compareAt(int width, int height) {
    const PlacementCopy placement = placeLikeTheWindow(pageWidth, pageHeight, width, height);
    const PlacementCopy& picture = placement;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageWidth, pageHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x) rowOf(page, y)[x] = uniqueColour(x, y);
    SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    const long total = static_cast<long>(picture.w) * picture.h;

    const double rows = millisecondsEach([&] { scaleByRows(page, window, placement); });
    std::printf("%d x %d: the backend's rows: %ld of %ld differ, %.3f ms a whole picture\n", width, height,
                differingPixels(window, placement), total, rows);

    SDL_FillRect(window, nullptr, 0);
    const double blit = millisecondsEach([&] { SDL_BlitScaled(page, nullptr, window, &target); });
    std::printf("%d x %d: SDL_BlitScaled: %ld of %ld differ, %.3f ms\n", width, height, differingPixels(window, placement),
                total, blit);

    SDL_FillRect(window, nullptr, 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, page);
    const double render = millisecondsEach([&] {
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderFlush(renderer);
    });
    std::printf("%d x %d: software renderer: %ld of %ld differ, %.3f ms\n", width, height,
                differingPixels(window, placement), total, render);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
    SDL_FreeSurface(page);
}

}  // namespace

int main(int argc, char** argv) {
    SDL_version version;
    SDL_GetVersion(&version);
    std::printf("SDL %d.%d.%d\n", version.major, version.minor, version.patch);
    for (int i = 1; i < argc; ++i) {
        int width = 0, height = 0;
        if (std::sscanf(argv[i], "%dx%d", &width, &height) == 2) compareAt(width, height);
    }
    return 0;
}
