#include "MediaPlayback/Video/Mpv.h"

#include "Imaging/Core/VideoContainers.h"
#include "MediaPlayback/Video/LibraryMessages.h"

#include <stdexcept>
#include <vector>

#include <dlfcn.h>

namespace Vistaloom {

namespace {

constexpr std::pair<const char*, const char*> options[] = {
    // Nothing but the file itself: no configuration, scripts, downloader, side files or references.
    {"config", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"resume-playback", "no"},
    {"autoload-files", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    {"demuxer", "lavf"},
    // Without this, a seek just after a change of track may lose its key frame and land on the next one, or at the end.
    {"demuxer-seekable-cache", "yes"},
    {"demuxer-max-back-bytes", "0"},
    // That cache counts as a network's, for which the core pauses itself while it refills. The engine allows that only
    // while the video plays: see its frame steps.
    {"cache-pause", "no"},

    {"vo", "libmpv"},
    {"osd-level", "0"},
    {"keepaspect", "no"},
    // The software renderer aborts the process on a frame that asks to be rotated, so that is left to the painter.
    {"video-rotate", "no"},
    {"sws-scaler", "bilinear"},
    {"sws-fast", "yes"},
    {"sws-allow-zimg", "no"}, // Until the frames are very large.
    {"zimg-scaler", "bilinear"},
    {"zimg-dither", "no"},

    {"keep-open", "yes"},
    {"ao", "pipewire,pulse,alsa,jack"},
    {"audio-fallback-to-null", "yes"},
    {"audio-client-name", "Vistaloom"},
};

MpvLibrary Load() {
    // It stays loaded: the libraries that it brings along leave threads and exit handlers behind.
    void* file = dlopen(("libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16)).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!file)
        throw std::runtime_error(std::string("Playing videos needs libmpv. ") + dlerror());

    const auto find = [file]<class Function>(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(dlsym(file, name));
        if (!function)
            throw std::runtime_error(std::string("This libmpv has no ") + name + '.');
    };
    MpvLibrary library{};
    find(library.create, "mpv_create");
    find(library.initialize, "mpv_initialize");
    find(library.terminate_destroy, "mpv_terminate_destroy");
    find(library.error_string, "mpv_error_string");
    find(library.free, "mpv_free");
    find(library.command, "mpv_command");
    find(library.set_property_string, "mpv_set_property_string");
    find(library.get_property, "mpv_get_property");
    find(library.observe_property, "mpv_observe_property");
    find(library.wait_event, "mpv_wait_event");
    find(library.request_log_messages, "mpv_request_log_messages");
    find(library.set_wakeup_callback, "mpv_set_wakeup_callback");
    find(library.render_context_create, "mpv_render_context_create");
    find(library.render_context_set_update_callback, "mpv_render_context_set_update_callback");
    find(library.render_context_update, "mpv_render_context_update");
    find(library.render_context_render, "mpv_render_context_render");
    find(library.render_context_free, "mpv_render_context_free");
    return library;
}

} // namespace

const MpvLibrary& MpvLibrary::Get() {
    static const MpvLibrary library = Load();
    return library;
}

Mpv::Mpv() : handle(library.create()) {
    if (!handle)
        throw std::runtime_error("The video player could not be created.");
    for (const auto& [name, value] : options)
        Set(name, value);
    Set("demuxer-lavf-o", std::string("format_whitelist=[") + AllowedVideoContainers + ']');
    if (const int error = library.initialize(handle); error < 0) {
        library.terminate_destroy(handle);
        LibraryMessages::TakeOver();
        throw std::runtime_error(library.error_string(error));
    }
    hasLibraryMessagesOfItsOwn = !LibraryMessages::TakeOver();
}

Mpv::~Mpv() {
    library.terminate_destroy(handle);
    LibraryMessages::TakeOver();
}

bool Mpv::Command(std::initializer_list<const char*> words) {
    std::vector<const char*> arguments(words);
    arguments.push_back(nullptr);
    return library.command(handle, arguments.data()) >= 0;
}

void Mpv::Set(const std::string& property, const std::string& value) {
    library.set_property_string(handle, property.c_str(), value.c_str());
}

std::optional<double> Mpv::Number(const std::string& property) const {
    double value = 0;
    if (library.get_property(handle, property.c_str(), MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

bool Mpv::Flag(const std::string& property) const {
    int value = 0;
    return library.get_property(handle, property.c_str(), MPV_FORMAT_FLAG, &value) >= 0 && value;
}

std::string Mpv::Text(const std::string& property) const {
    char* value = nullptr;
    if (library.get_property(handle, property.c_str(), MPV_FORMAT_STRING, &value) < 0)
        return {};
    std::string text = value;
    library.free(value);
    return text;
}

} // namespace Vistaloom
