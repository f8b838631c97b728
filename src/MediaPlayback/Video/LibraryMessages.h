// Where the errors that FFmpeg's readers and decoders report go, for the player cores of every window.
//
// libmpv hands all of them to the first of its cores that is still alive, whichever core's file they are about, so a
// cut video in a second window would be told to the first one, and would itself seem whole. Here a reader's message
// goes to the cores that read the file that it names, and a decoder's, which names none, to the cores that are
// decoding at the time; when none are, to every core with a file. Any thread.
#pragma once

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Vistaloom {

class LibraryMessages {
public:
    struct Message {
        /// As libmpv would have given it: "ffmpeg/demuxer", "ffmpeg/video", "ffmpeg/audio" or "ffmpeg".
        std::string Prefix;
        std::string Text;
    };

    /// For one core, for as long as it lives. `wake` is called on whatever thread a message comes.
    class Listener {
    public:
        explicit Listener(std::function<void()> wake);
        ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        /// The file that the core reads from now on; messages not yet taken are of the one before, and go.
        void SetFile(std::string file);
        /// Whether it is playing, seeking or stepping, and so may be what a decoder speaks of.
        void SetDecoding(bool isDecoding);
        std::vector<Message> Take();

    private:
        friend class LibraryMessages;
        std::mutex mutex;
        std::function<void()> wake;
        std::string file;
        bool isDecoding = false;
        std::vector<Message> messages;
    };

    /// After libmpv has created or destroyed a core, as each takes FFmpeg's messages for itself or gives them back to
    /// the standard error. Tells whether they come here: not when libmpv was built with another FFmpeg than ours.
    static bool TakeOver();

private:
    /// FFmpeg's log callback.
    static void Receive(void* context, int level, const char* format, std::va_list arguments);
};

} // namespace Vistaloom
