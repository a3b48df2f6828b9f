// Messages looked up with gettext where the C library has it; the Windows program carries the
// compiled catalogue inside it and looks its texts up itself; in the browser every message stays
// as written.
#include "platform/messages.h"

#include "platform/catalogue_check.h"

std::string translatedWith(const char* text, std::string_view value) {
    std::string message = translated(text);
    const std::size_t at = message.find("{}");
    if (at != std::string::npos) message.replace(at, 2, value);
    return message;
}

#ifdef SEILWELLE_GETTEXT

#include <dirent.h>
#include <libintl.h>
#include <limits.h>
#include <unistd.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <memory>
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

// Whether every catalogue of ours in folder (one a language folder) can be read without harm.
// All are checked, not only the locale's: which of them the C library opens follows its own rules
// of language lists, variants and aliases, and a damaged one must leave the texts English, not
// end the program. A missing catalogue is no harm: its texts stay English anyway.
bool everyCatalogueIsSound(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> languages(opendir(folder.c_str()), closedir);
    if (!languages) return true;
    while (const dirent* language = readdir(languages.get())) {
        const std::string name = language->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream file(folder + "/" + name + "/LC_MESSAGES/" + catalogueName + ".mo", std::ios::binary);
        if (!file) continue;
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!isSoundCatalogue(bytes.data(), bytes.size())) return false;
    }
    return true;
}

bool catalogueOpen = false;

}  // namespace

void openMessageCatalogue() {
    std::setlocale(LC_MESSAGES, "");
    const std::string folder = catalogueFolder();
    if (!everyCatalogueIsSound(folder)) return;
    catalogueOpen = true;
    bindtextdomain(catalogueName, folder.c_str());
    // The texts go to UTF-8 terminals and files whatever the locale's character set. The C
    // library's own messages (strerror's, quoted in ours) would otherwise follow the character
    // type, which stays "C", and lose their umlauts to question marks.
    bind_textdomain_codeset(catalogueName, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
    textdomain(catalogueName);
}

// An empty text would find the catalogue's header.
const char* translated(const char* text) { return catalogueOpen && *text ? dgettext(catalogueName, text) : text; }

#elif defined(SEILWELLE_EMBEDDED_CATALOGUE)

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "catalogue_de.inc"

namespace {

// A compiled catalogue as msgfmt lays it out: after the magic number and the revision, the count
// of texts and the offsets of two tables, one of the English texts in sorted order and one of
// their translations, each entry a length and an offset.
struct CompiledCatalogue {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};
CompiledCatalogue shown;  // empty unless the user's language is German

std::uint32_t wordAt(const CompiledCatalogue& catalogue, std::size_t offset) {
    if (offset + 4 > catalogue.size) return 0;
    std::uint32_t word = 0;
    std::memcpy(&word, catalogue.bytes + offset, 4);  // msgfmt writes the builder's order, little-endian here
    return word;
}

// The text of entry index in the table at tableOffset, null when the table says nonsense.
const char* textAt(const CompiledCatalogue& catalogue, std::uint32_t tableOffset, std::uint32_t index) {
    const std::uint32_t length = wordAt(catalogue, tableOffset + 8 * index);
    const std::uint32_t offset = wordAt(catalogue, tableOffset + 8 * index + 4);
    if (offset + length >= catalogue.size) return nullptr;
    return reinterpret_cast<const char*>(catalogue.bytes + offset);
}

}  // namespace

// Windows says which language its user reads, not the environment.
void openMessageCatalogue() {
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_GERMAN) return;
    if (isSoundCatalogue(germanCatalogue, sizeof germanCatalogue)) shown = {germanCatalogue, sizeof germanCatalogue};
}

const char* translated(const char* text) {
    if (!shown.bytes || !*text) return text;
    const std::uint32_t count = wordAt(shown, 8);
    const std::uint32_t originals = wordAt(shown, 12);
    const std::uint32_t translations = wordAt(shown, 16);
    for (std::uint32_t low = 0, high = count; low < high;) {
        const std::uint32_t middle = low + (high - low) / 2;
        const char* original = textAt(shown, originals, middle);
        if (!original) return text;
        const int order = std::strcmp(text, original);
        if (order == 0) {
            const char* translation = textAt(shown, translations, middle);
            return translation && *translation ? translation : text;
        }
        if (order < 0) high = middle;
        else low = middle + 1;
    }
    return text;
}

#else

void openMessageCatalogue() {}

const char* translated(const char* text) { return text; }

#endif
