// copyPage moves only what differs between two pages; these tests hold it to a plain model in
// which a copy duplicates the whole page and drawing touches nothing but the work page.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/internal/headless.h"
#include "platform/internal/lent_page.h"
#include "platform/input.h"
#include "platform/internal/pages.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/harness.h"

namespace {

constexpr std::size_t pageWords = static_cast<std::size_t>(screenWidth) * screenHeight;

std::vector<Colour> pageCopy(int page) { return {pagePixels(page), pagePixels(page) + pageWords}; }

// Coordinates on both sides of the page's edges and of the 64-pixel boundaries inside a row.
constexpr std::array<float, 16> interestingX{-5, 0, 1, 62, 63, 64, 65, 127, 128, 500, 959, 960, 1020, 1021, 1022, 1030};
constexpr std::array<float, 10> interestingY{-3, 0, 1, 2, 239, 240, 477, 478, 479, 490};

class PageCopy : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        for (int page = 0; page < pageCount; ++page) model[page] = pageCopy(page);
    }

    // The model learns what a draw did to the work page, after checking it left the others alone.
    void drew(const char* what) {
        for (int page = 0; page < pageCount; ++page) {
            if (page == workPage()) continue;
            ASSERT_TRUE(pageCopy(page) == model[page]) << what << " changed page " << page;
        }
        model[workPage()] = pageCopy(workPage());
    }

    void copied(int source, int destination) {
        copyPage(source, destination);
        model[destination] = model[source];
        for (int page = 0; page < pageCount; ++page) {
            ASSERT_TRUE(pageCopy(page) == model[page]) << "copy " << source << " to " << destination << ", page " << page;
        }
    }

    std::array<std::vector<Colour>, pageCount> model;
};

TEST_F(PageCopy, CopyingBackRestoresEveryPixelDrawnOnTheCopy) {
    setPages(0, 0);
    drawLine(0, 0, 1021, 479, 0xFF204060, filledBoxKind, solidStyle, bothPointsAbsolute);
    drew("background");
    copied(0, 1);
    setPages(1, 0);
    for (const float x : interestingX) {
        drawLine(x, 0, x, 479, 0xFFFF0000, lineKind, solidStyle, bothPointsAbsolute);
        drew("column");
    }
    copied(1, 2);
    drawLine(64, 0, 64, 479, 0xFF00FF00, lineKind, solidStyle, bothPointsAbsolute);
    drew("the same column again, with no change of work page since the last copy");
    copied(1, 2);
    copied(0, 1);
    copied(2, 0);
}

// Memory a window lends the visible page, as the SDL backend lends its surface: the page lives
// there for a while and moves back, and none of it may change what any page holds.
struct Lender {
    std::vector<Colour> memory = std::vector<Colour>(pageWords, 0xFF123456);
    int page = -1;  // the page living in memory, if any
    std::mt19937 random{1414};

    // Lends or takes back now and then, with its own random numbers so that the walk stays the same.
    void act() {
        const unsigned choice = random() % 8;
        if (choice == 0) {
            lendMemoryToVisiblePage(memory.data());
            page = visiblePage();
        } else if (choice == 1) {
            const Colour* const own = takeBackLentPage();
            EXPECT_EQ(own == nullptr, page < 0);
            page = -1;
            // Once taken back the memory is the window's again: what it holds there is not the page's.
            std::fill(memory.begin(), memory.end(), 0xFF654321);
        }
        if (page >= 0) {
            EXPECT_EQ(pagePixels(page), memory.data()) << "the lent page is not where it was lent";
        }
    }

    ~Lender() { takeBackLentPage(); }
};

// Every primitive at random places and in random colours, with numbers of its own so that a
// walk is the same on every run.
struct RandomDrawing {
    explicit RandomDrawing(unsigned seed) : random(seed) {
        drawCircle(8, 8, 6, 0xFFFFFF00, 1, 0, 6.283186f, 1, onePointAbsolute);
        captureImage(0, 0, 16, 16, ball, bothPointsAbsolute);
    }

    float x() { return interestingX[random() % interestingX.size()]; }
    float y() { return interestingY[random() % interestingY.size()]; }
    Colour colour() { return 0xFF000000u | (random() & 0xFFFFFFu); }

    void drawOne() {
        switch (random() % 9) {
        case 0: drawLine(x(), y(), x(), y(), colour(), lineKind, solidStyle, bothPointsAbsolute); break;
        case 1: drawLine(x(), y(), x(), y(), colour(), boxKind, solidStyle, bothPointsAbsolute); break;
        case 2: drawLine(x(), y(), x(), y(), colour(), filledBoxKind, solidStyle, bothPointsAbsolute); break;
        case 3: drawCircle(x(), y(), 3, colour(), 1, 0, 6.283186f, 0, onePointAbsolute); break;
        case 4: drawCircle(x(), y(), 9, colour(), 1, 0, 6.283186f, 1, onePointAbsolute); break;
        case 5: putImage(x() - 8, y() - 8, ball); break;
        case 6: drawText(x(), y(), 0, "Seil", colour()); break;
        case 7:
            setTextCursor(static_cast<int>(random() % 30) + 1, static_cast<int>(random() % 127) + 1);
            printText("Welle", false);
            break;
        default: setTextGrid(127, 30); break;
        }
    }

    std::mt19937 random;
    Image ball;
};

// A long walk of random operations over every primitive, with a whole-page check after each;
// once with the visible page moving into lent memory and back at random.
class PageCopyWalk : public PageCopy, public ::testing::WithParamInterface<bool> {
protected:
    // The backend is handed only the changed rectangles; its picture must still be the whole page.
    void checkShownPicture(int step) {
        readKey();
        ASSERT_TRUE(headlessLastShown() == pageCopy(visiblePage())) << "shown picture after step " << step;
    }
};

TEST_P(PageCopyWalk, EveryCopyMatchesTheModelAfterAnyMixOfDrawing) {
    Lender lender;
    const bool lending = GetParam();
    RandomDrawing drawing(2718);
    std::mt19937& random = drawing.random;
    for (int step = 0; step < 400; ++step) {
        const unsigned kind = random() % 4;
        if (kind == 0) {
            setPages(static_cast<int>(random() % pageCount), static_cast<int>(random() % pageCount));
        } else if (kind == 1) {
            ASSERT_NO_FATAL_FAILURE(copied(static_cast<int>(random() % pageCount), static_cast<int>(random() % pageCount)));
        } else {
            drawing.drawOne();
            ASSERT_NO_FATAL_FAILURE(drew("draw")) << "step " << step;
        }
        if (lending) {
            ASSERT_NO_FATAL_FAILURE(lender.act()) << "step " << step;
        }
        if (step % 3 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkShownPicture(step));
        }
    }
}

// The program's own rhythm: the background copied onto page 1, a few things drawn there, page 1
// copied to the visible page; now and then the background or the visible page is drawn on
// directly, or a frame is copied back onto the background. The copies then mostly meet tiles that
// came from one another, which is where copyPage looks at only the pixels written since.
TEST_P(PageCopyWalk, FramesComposedOverACopiedBackgroundMatchTheModel) {
    Lender lender;
    const bool lending = GetParam();
    RandomDrawing drawing(3141);
    std::mt19937& random = drawing.random;
    setPages(0, 2);
    for (int shape = 0; shape < 20; ++shape) {
        drawing.drawOne();
        ASSERT_NO_FATAL_FAILURE(drew("background"));
    }
    for (int frame = 0; frame < 150; ++frame) {
        ASSERT_NO_FATAL_FAILURE(copied(0, 1));
        setPages(1, 2);
        for (int shape = static_cast<int>(random() % 6); shape > 0; --shape) {
            drawing.drawOne();
            ASSERT_NO_FATAL_FAILURE(drew("frame")) << "frame " << frame;
        }
        ASSERT_NO_FATAL_FAILURE(copied(1, 2));
        const unsigned aside = random() % 10;
        if (aside < 2) {
            setPages(aside == 0 ? 0 : 2, 2);
            drawing.drawOne();
            ASSERT_NO_FATAL_FAILURE(drew("aside")) << "frame " << frame;
        } else if (aside == 2) {
            ASSERT_NO_FATAL_FAILURE(copied(random() % 2 == 0 ? 1 : 2, 0));
        }
        if (lending) {
            ASSERT_NO_FATAL_FAILURE(lender.act()) << "frame " << frame;
        }
        ASSERT_NO_FATAL_FAILURE(checkShownPicture(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(PageCopy, PageCopyWalk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "VisiblePageInLentMemory" : "PagesInTheirOwnMemory");
                         });

// Drawing the same pixels again, even through a fresh copy, changes nothing that is shown.
TEST_F(PageCopy, TheSamePictureDrawnAgainIsNotShownAgain) {
    setPages(1, 0);
    drawLine(10, 10, 300, 200, 0xFF336699, filledBoxKind, solidStyle, bothPointsAbsolute);
    copyPage(1, 0);
    readKey();
    const int shown = headlessShownCount();
    for (int again = 0; again < 3; ++again) {
        drawLine(10, 10, 300, 200, 0xFF336699, filledBoxKind, solidStyle, bothPointsAbsolute);
        copyPage(1, 0);
        readKey();
    }
    EXPECT_EQ(headlessShownCount(), shown);
    drawLine(70, 70, 70, 70, 0xFFFFFFFF, lineKind, solidStyle, bothPointsAbsolute);
    copyPage(1, 0);
    readKey();
    EXPECT_EQ(headlessShownCount(), shown + 1);
    EXPECT_TRUE(headlessLastShown() == pageCopy(0));
}

}  // namespace
