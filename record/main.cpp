// seilwelle-record: turns a scripted demonstration of seilwelle into pictures, animations, values,
// time diagrams and contact sheets (every kind of output is a row of output_kinds.cpp).
#include <sys/resource.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "record/threads/address_space.h"
#include "record/recording/recorder.h"

namespace {

// A sequence holds a handle on each folder its frames go into until they are all placed: one
// whose frames go into a thousand folders of their own needs more descriptors than the usual
// soft limit of 1024 lets it have, and the hard limit is there for the asking.
void allowEveryDescriptor() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    openMessageCatalogue();
    boundAddressSpace();
    allowEveryDescriptor();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runRecorder(args, std::cout, std::cerr);
}
