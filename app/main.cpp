// seilwelle: a transverse pulse on a rope, reflected at a loose or a fixed end.
#include "app/main_loop.h"
#include "platform/messages.h"

int main() {
    openMessageCatalogue();
    startUp();
    runMainLoop();
}
