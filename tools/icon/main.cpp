// seilwelle-icon OUTDIR: the program's icon, cut from its own picture, as PNG files of every size
// a desktop, a web page or a package asks for, and a Windows icon file holding the small ones.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/icon/ico_writer.h"
#include "tools/icon/icon_picture.h"
#include "tools/icon/resample.h"
#include "files/output_file.h"
#include "image/png_writer.h"

namespace {

constexpr const char* programName = "seilwelle-icon";
constexpr int usageError = 2;
constexpr int writeError = 1;
// Each size is resampled on its own from the square of side 160: 16 to 128 shrink through the box
// filter, 192 to 512 grow by nearest neighbour. The order here is also the order of the images in
// the icon file.
constexpr int pngSizes[] = {16, 32, 48, 64, 128, 192, 256, 512};
constexpr int largestIcoSize = 256;  // larger images do not fit an icon file's directory

int fail(const std::string& message, int code) {
    std::cerr << programName << ": " << message << '\n';
    return code;
}

std::string pngName(int size) { return "seilwelle-" + std::to_string(size) + ".png"; }

// pixels must hold size * size words. Whichever step fails, the caller gets false, and a file that
// was opened is discarded before the return.
bool writePngFile(const std::filesystem::path& path, const std::vector<Colour>& pixels, int size, std::string& error) {
    PendingFile file;
    if (!openPending(file, path.string(), error)) return false;
    if (!writePng(file.file.get(), pixels.data(), size, size, 1, error)) {
        pendingWriteFailed(file, error);  // the system's reason, where a write was refused
        discardPending(file);
        return false;
    }
    if (!commitPending(file, error)) {
        discardPending(file);
        return false;
    }
    return true;
}

// error must come in empty, because the result is read from it: text left by an earlier failure
// would turn a good read into false. A file that cannot be opened yields no bytes and so fails the
// same test as an empty one.
bool readWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) error = "cannot read back '" + path.string() + "'";
    return error.empty();
}

bool writeIcoFile(const std::filesystem::path& path, const std::vector<IcoImage>& images, std::string& error) {
    PendingFile file;
    if (!openPending(file, path.string(), error)) return false;
    if (!writeIco(file.file.get(), images, error)) {
        pendingWriteFailed(file, error);  // the system's reason, where a write was refused
        discardPending(file);
        return false;
    }
    if (!commitPending(file, error)) {
        discardPending(file);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: seilwelle-icon OUTDIR: writes seilwelle-SIZE.png (SIZE 16, 32, 48, 64, 128, "
                              "192, 256, 512) and seilwelle.ico (16 to 256) into OUTDIR, creating it if need be";
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << usage << '\n';
        return 0;
    }
    // The count is tested first, so argv[1] exists when its first character is read. A leading
    // dash is refused, so a mistyped option does not become a folder name.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::cerr << usage << '\n';
        return usageError;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code failure;
    // With the error_code argument a failure is reported here instead of thrown; a folder that
    // already exists is no failure.
    std::filesystem::create_directories(outDir, failure);
    if (failure) return fail("cannot create '" + outDir.string() + "': " + failure.message(), usageError);

    const std::vector<Colour> picture = drawIconPicture();
    std::vector<IcoImage> icoImages;
    std::string error;
    for (int size : pngSizes) {
        const std::filesystem::path path = outDir / pngName(size);
        if (!writePngFile(path, resampleSquare(picture, iconPictureSide, size), size, error)) return fail(error, writeError);
        // 256 still goes into the icon file; only 512 stops here, as a PNG alone.
        if (size > largestIcoSize) continue;
        icoImages.push_back({size, {}});
        // This has to follow the commit in writePngFile, since it reads the finished file under
        // its final name.
        if (!readWholeFile(path, icoImages.back().png, error)) return fail(error, writeError);
    }
    // Reached only when every PNG is in place. A failure at 64, say, leaves 16, 32 and 48 written
    // and the icon file untouched.
    if (!writeIcoFile(outDir / "seilwelle.ico", icoImages, error)) return fail(error, writeError);
    return 0;
}
