// seilwelle: a transverse pulse on a rope, reflected at a loose or a fixed end.
#include <optional>

#include "app/main_loop.h"
#include "platform/messages.h"
#include "platform/system_option.h"

int main(int argc, char** argv) {
    openMessageCatalogue();
    if (const std::optional<int> done = runSystemOption(argc, argv)) return *done;
    startUp();
    runMainLoop();
}
