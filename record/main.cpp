// seilwelle-record: turns a scripted demonstration of seilwelle into pictures, animations, values,
// time diagrams and contact sheets (every kind of output is a row of output_kinds.cpp).
#include <iostream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "record/threads/address_space.h"
#include "record/recording/recorder.h"

int main(int argc, char** argv) {
    openMessageCatalogue();
    boundAddressSpace();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runRecorder(args, std::cout, std::cerr);
}
