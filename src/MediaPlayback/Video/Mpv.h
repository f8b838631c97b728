// libmpv, loaded when the first video opens: linking it would add more than 100 ms to every start of the program.
// Everything here blocks.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include <mpv/render.h>

namespace Vistaloom {

/// The library's functions, under their names without "mpv_".
struct MpvLibrary {
    /// Any thread. Throws `std::runtime_error` when the library is not installed.
    static const MpvLibrary& Get();

    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_error_string) error_string;
    decltype(&mpv_free) free;
    decltype(&mpv_command) command;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_request_log_messages) request_log_messages;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_render_context_create) render_context_create;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&mpv_render_context_update) render_context_update;
    decltype(&mpv_render_context_render) render_context_render;
    decltype(&mpv_render_context_free) render_context_free;
};

/// One player core, set up to play the file that it is given and to touch nothing else. One thread at a time.
class Mpv {
public:
    /// Throws `std::runtime_error`.
    Mpv();
    ~Mpv();
    Mpv(const Mpv&) = delete;
    Mpv& operator=(const Mpv&) = delete;

    const MpvLibrary& Library() const { return library; }
    mpv_handle* Handle() const { return handle; }
    /// Whether FFmpeg's messages come as the core's own log messages, as they do when `LibraryMessages` cannot take
    /// them. Otherwise those that come so are another core's, until they have been taken over.
    bool HasLibraryMessagesOfItsOwn() const { return hasLibraryMessagesOfItsOwn; }

    /// Tells whether the command was accepted.
    bool Command(std::initializer_list<const char*> words);
    void Set(const std::string& property, const std::string& value);
    // A property that has no value now reads as nothing, false or empty.
    std::optional<double> Number(const std::string& property) const;
    bool Flag(const std::string& property) const;
    std::string Text(const std::string& property) const;

private:
    const MpvLibrary& library = MpvLibrary::Get();
    mpv_handle* handle;
    bool hasLibraryMessagesOfItsOwn = true;
};

} // namespace Vistaloom
