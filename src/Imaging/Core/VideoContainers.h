#pragma once

namespace Vistaloom {

/// FFmpeg's names for the containers that may be read. None of them leads to other files, as a playlist would.
inline constexpr const char* AllowedVideoContainers =
    "mov,matroska,mpegts,avi,asf,mpeg,mpegvideo,m4v,h264,hevc,flv,ogg,dv";

} // namespace Vistaloom
