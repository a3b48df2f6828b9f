// Messages looked up with gettext where the C library has it; on systems without it (Windows, the
// browser) every message stays as written.
#include "platform/messages.h"

std::string translatedWith(const char* text, std::string_view value) {
    std::string message = translated(text);
    const std::size_t at = message.find("{}");
    if (at != std::string::npos) message.replace(at, 2, value);
    return message;
}

#ifdef SEILWELLE_GETTEXT

#include <libintl.h>
#include <limits.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

constexpr const char* catalogueName = "seilwelle";  // share/locale/LANGUAGE/LC_MESSAGES/seilwelle.mo

// bin/PROGRAM -> share/locale, so that an installed program, one unpacked under any prefix and one
// run from the build directory (which keeps the same layout) each find their own catalogue.
std::string catalogueFolder() {
    std::vector<char> path(PATH_MAX + 1, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (length <= 0) return SEILWELLE_LOCALE_DIR;
    std::string folder(path.data(), static_cast<std::size_t>(length));
    folder.erase(folder.find_last_of('/'));
    folder.erase(folder.find_last_of('/') + 1);
    return folder + "share/locale";
}

}  // namespace

void openMessageCatalogue() {
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(catalogueName, catalogueFolder().c_str());
    // The texts go to UTF-8 terminals and files whatever the locale's character set. The C
    // library's own messages (strerror's, quoted in ours) would otherwise follow the character
    // type, which stays "C", and lose their umlauts to question marks.
    bind_textdomain_codeset(catalogueName, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
    textdomain(catalogueName);
}

// An empty text would find the catalogue's header.
const char* translated(const char* text) { return *text ? dgettext(catalogueName, text) : text; }

#else

void openMessageCatalogue() {}

const char* translated(const char* text) { return text; }

#endif
