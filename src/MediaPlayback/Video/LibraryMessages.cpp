#include "MediaPlayback/Video/LibraryMessages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace Vistaloom {

namespace {

/// Of the messages that a core has not taken yet.
constexpr std::size_t mostKept = 64;

std::mutex registryMutex;
std::vector<LibraryMessages::Listener*> listeners;

/// FFmpeg as libmpv has loaded it. Its structures are read as our headers lay them out, so each library has to be
/// the major version of those headers.
struct Libraries {
    decltype(&av_log_set_callback) SetCallback = nullptr;
};

Libraries Find() {
    const auto isLoaded = [](const char* name, int major) {
        return dlopen((std::string(name) + ".so." + std::to_string(major)).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    };
    void* util = isLoaded("libavutil", LIBAVUTIL_VERSION_MAJOR);
    if (!util || !isLoaded("libavformat", LIBAVFORMAT_VERSION_MAJOR) ||
        !isLoaded("libavcodec", LIBAVCODEC_VERSION_MAJOR))
        return {};
    return {.SetCallback = reinterpret_cast<decltype(&av_log_set_callback)>(dlsym(util, "av_log_set_callback"))};
}

const AVClass* ClassOf(void* context) {
    return context ? *static_cast<const AVClass* const*>(context) : nullptr;
}

/// The object that a message is of, or the one that that belongs to, as a parser's to its reader.
void* ContextOfClass(void* context, const char* name) {
    for (int depth = 0; depth < 4 && ClassOf(context); ++depth) {
        const AVClass& type = *ClassOf(context);
        if (std::strcmp(type.class_name, name) == 0)
            return context;
        if (type.parent_log_context_offset == 0)
            return nullptr;
        context = *reinterpret_cast<void**>(static_cast<char*>(context) + type.parent_log_context_offset);
    }
    return nullptr;
}

} // namespace

void LibraryMessages::Receive(void* context, int level, const char* format, std::va_list arguments) {
    // libmpv is asked for errors only.
    if (level > AV_LOG_ERROR)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    const AVClass* type = ClassOf(context);

    Message message{.Prefix = "ffmpeg", .Text = text};
    if (type && type->item_name)
        message.Text = std::string(type->item_name(context)) + ": " + text;
    std::string file;
    if (auto* reader = static_cast<AVFormatContext*>(ContextOfClass(context, "AVFormatContext"))) {
        message.Prefix = "ffmpeg/demuxer";
        file = reader->url ? reader->url : "";
    } else if (auto* decoder = static_cast<AVCodecContext*>(ContextOfClass(context, "AVCodecContext"))) {
        message.Prefix = decoder->codec_type == AVMEDIA_TYPE_AUDIO   ? "ffmpeg/audio"
                         : decoder->codec_type == AVMEDIA_TYPE_VIDEO ? "ffmpeg/video"
                                                                     : "ffmpeg";
    }

    const std::lock_guard lock(registryMutex);
    const auto isDecoding = [](Listener* each) {
        const std::lock_guard eachLock(each->mutex);
        return each->isDecoding && !each->file.empty();
    };
    const bool anyDecodes = std::ranges::any_of(listeners, isDecoding);
    for (Listener* each : listeners) {
        const std::lock_guard eachLock(each->mutex);
        const bool isMeant =
            file.empty() ? !each->file.empty() && (each->isDecoding || !anyDecodes) : each->file == file;
        // A damaged file may say something of every frame; what counts is that it has said a few.
        if (!isMeant || each->messages.size() >= mostKept)
            continue;
        each->messages.push_back(message);
        each->wake();
    }
}

LibraryMessages::Listener::Listener(std::function<void()> wake) : wake(std::move(wake)) {
    const std::lock_guard lock(registryMutex);
    listeners.push_back(this);
}

LibraryMessages::Listener::~Listener() {
    const std::lock_guard lock(registryMutex);
    std::erase(listeners, this);
}

void LibraryMessages::Listener::SetFile(std::string opened) {
    const std::lock_guard lock(mutex);
    file = std::move(opened);
    messages.clear();
}

void LibraryMessages::Listener::SetDecoding(bool decoding) {
    const std::lock_guard lock(mutex);
    isDecoding = decoding;
}

std::vector<LibraryMessages::Message> LibraryMessages::Listener::Take() {
    const std::lock_guard lock(mutex);
    return std::exchange(messages, {});
}

bool LibraryMessages::TakeOver() {
    static const Libraries libraries = Find();
    if (!libraries.SetCallback)
        return false;
    libraries.SetCallback(Receive);
    return true;
}

} // namespace Vistaloom
