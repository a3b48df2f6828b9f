// The baseline the window is measured against: a bare SDL2 loop that presents a whole page-sized
// frame every interval the conventional way, through SDL's software renderer and a streaming
// texture. With "texture-rects" or "surface-rects" it presents only three changed bands instead,
// through a partial texture update or straight into the window's surface, so that the two ways
// of presenting a part of the picture can be compared on the same machine.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int width = 1022;
constexpr int height = 480;
constexpr std::uint32_t ground = 0xFFDCDCDC;
constexpr std::uint32_t ink = 0xFF2040C0;
constexpr int bandHeight = 100;           // about the height a moving curve sweeps
constexpr int bandTops[] = {40, 150, 290};  // three curves

// A frame differs from the one before inside the bands only: a bar moves along each of them.
void drawFrame(std::vector<std::uint32_t>& pixels, int frame) {
    for (const int top : bandTops) {
        for (int y = top; y < top + bandHeight; ++y) {
            std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) row[x] = ((x + frame * 7) % 97 < 12) ? ink : ground;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int intervalMs = argc > 1 ? std::atoi(argv[1]) : 16;
    const std::string mode = argc > 2 ? argv[2] : "full";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare-present-loop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    const bool surfacePath = mode == "surface-rects";
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (!surfacePath) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        SDL_RenderSetLogicalSize(renderer, width, height);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, ground);
    for (int frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) return 0;
        drawFrame(pixels, frame);
        if (mode == "full" || frame == 0) {
            if (surfacePath) {
                SDL_Surface* surface = SDL_GetWindowSurface(window);
                for (int y = 0; y < height; ++y)
                    std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, pixels.data() + y * width, width * 4);
                SDL_UpdateWindowSurface(window);
            } else {
                SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderPresent(renderer);
            }
        } else if (surfacePath) {
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            SDL_Rect rects[3];
            int count = 0;
            for (const int top : bandTops) {
                for (int y = top; y < top + bandHeight; ++y)
                    std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, pixels.data() + y * width, width * 4);
                rects[count++] = {0, top, width, bandHeight};
            }
            SDL_UpdateWindowSurfaceRects(window, rects, count);
        } else {
            for (const int top : bandTops) {
                const SDL_Rect rect{0, top, width, bandHeight};
                SDL_UpdateTexture(texture, &rect, pixels.data() + static_cast<std::size_t>(top) * width, width * 4);
            }
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        SDL_Delay(static_cast<Uint32>(intervalMs));
    }
}
