// The background page. Stand-in until the display lands: the ground only.
#include "display/background.h"

#include "platform/screen.h"

void drawBackgroundPage() {
    setPages(0, 2);
    drawLine(1, 1, 1022, 480, 0xFFDCDCDC, filledBoxKind, solidStyle, secondPointRelative);
    copyPage(1, 2);
    setPages(2, 2);
}
