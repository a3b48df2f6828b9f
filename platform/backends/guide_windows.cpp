// The guide for teachers, which the Windows program carries: seilwelle.exe is one file, so the
// guide (one web page with its pictures inside) and the worksheet's PDF are among its resources
// (packaging/windows/seilwelle.rc.in). "seilwelle.exe --anleitung" writes both into the user's temp
// folder under names of the program's own and opens the guide with the system's handler for web
// pages; nothing a user types steers a path or a command. Then the program ends without a window.
#include "platform/system_option.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "platform/backends/sdl_system.h"
#include "platform/messages.h"

namespace {

constexpr std::string_view guideOption = "--anleitung";
// The resources' numbers, as seilwelle.rc.in gives them.
constexpr int guideResource = 2;
constexpr int worksheetResource = 3;
// The guide links the worksheet by this name, beside it (web/guide_for_page.py).
constexpr const wchar_t* guideName = L"seilwelle-anleitung.html";
constexpr const wchar_t* worksheetName = L"seilwelle-arbeitsblatt.pdf";
// ShellExecute's results above this are success.
constexpr INT_PTR shellExecuteSucceeded = 32;

std::wstring tempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    return std::wstring(folder, length);
}

// The resource's bytes written to path, replacing what was there; false where either fails.
bool writeResource(int resource, const std::wstring& path) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    if (!bytes || size == 0) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    return CloseHandle(file) && whole;
}

int failed(const char* line) {
    showStartupError("seilwelle", line);
    return 1;
}

int openGuide() {
    const std::wstring folder = tempFolder();
    if (folder.empty()) return failed(translated("the guide cannot be written: Windows names no temp folder"));
    const std::wstring guide = folder + guideName;
    if (!writeResource(guideResource, guide) || !writeResource(worksheetResource, folder + worksheetName))
        return failed(translated("the guide cannot be written into the temp folder"));
    const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", guide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= shellExecuteSucceeded) return failed(translated("the guide was written, but no program opens web pages"));
    return 0;
}

}  // namespace

std::optional<int> runSystemOption(int argc, char** argv) {
    if (argc != 2 || argv[1] != guideOption) return std::nullopt;
    return openGuide();
}
