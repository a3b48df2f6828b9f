// seilwelle-record with one of the file commit's calls failing, as its own program, so that a test
// can run it under a locale of its choosing and read the one line it gives:
//   recorder_with_failing_call KIND AT ERRNO [RECORDER ARGUMENTS...]
// the call of KIND (write, close, createAt, ...) numbered AT fails with errno ERRNO (a number).
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "record/recording/recorder.h"
#include "support/failing_file_calls.h"

namespace {

struct KindName {
    std::string_view name;
    FileCall kind;
};
constexpr KindName kindNames[] = {
    {"any", FileCall::any},           {"openFolder", FileCall::openFolder}, {"createAt", FileCall::createAt},
    {"openStream", FileCall::openStream}, {"write", FileCall::write},       {"flush", FileCall::flush},
    {"close", FileCall::close},       {"statusAt", FileCall::statusAt},     {"renameAt", FileCall::renameAt},
    {"unlinkAt", FileCall::unlinkAt},
};

constexpr int usageExit = 64;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: recorder_with_failing_call KIND AT ERRNO [RECORDER ARGUMENTS...]\n";
        return usageExit;
    }
    FileCallFault fault{.at = std::atoi(argv[2]), .error = std::atoi(argv[3])};
    bool known = false;
    for (const KindName& kind : kindNames)
        if (kind.name == argv[1]) {
            fault.kind = kind.kind;
            known = true;
        }
    if (!known) {
        std::cerr << "recorder_with_failing_call: no call of the kind " << argv[1] << '\n';
        return usageExit;
    }
    openMessageCatalogue();
    const std::vector<std::string> args(argv + 4, argv + argc);
    const FailingFileCalls failing(fault);
    return runRecorder(args, std::cout, std::cerr);
}
