// What a worker reads of a video for the metadata panel: the container and every track, each with its attributes keyed
// by the media-type attribute GUIDs that the item catalogue names, in the codes of their enumerations.
#pragma once

#include "Imaging/Metadata/ImageMetadataTree.h"
#include "Platform/TimeSpan.h"

#include <QUuid>

namespace Vistaloom {

struct VideoMetadataAttribute {
    QUuid Key;
    MetadataValue Value;
};

struct VideoTrackInfo {
    enum class Kind : std::uint8_t { Video, Audio, TimedMetadata };

    Kind TrackKind = Kind::Video;
    QString Name;
    QString Language;
    /// As the catalogue spells it: "H264", "HEVC", "VP9", "MPEG2", "AAC".
    QString Subtype;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    /// Of a timed-metadata track: "Subtitle" or "Chapter".
    QString TimedMetadataKind;
    QString DispatchType;
    std::vector<VideoMetadataAttribute> Attributes;
};

struct VideoMetadataInfo {
    /// Such as "MPEG4", "MKV" or "AVI".
    QString ContainerType;
    std::optional<TimeSpan> Duration;
    std::vector<VideoMetadataAttribute> ContainerAttributes;
    std::vector<VideoTrackInfo> Tracks;
};

/// The attribute keys that the worker fills.
namespace VideoAttributeKeys {
inline const QUuid MajorType{QStringLiteral("48eba18e-f8c9-4687-bf11-0a74c9f96a8f")};
inline const QUuid FrameSize{QStringLiteral("1652c33d-d6b2-4012-b834-72030849a37d")};
inline const QUuid FrameRate{QStringLiteral("c459a2e8-3d2c-4e44-b132-fee5156c7bb0")};
inline const QUuid PixelAspectRatio{QStringLiteral("c6376a1e-8d0a-4027-be45-6d9a0ad39bb6")};
inline const QUuid Bitrate{QStringLiteral("20332624-fb0d-4d9e-bd0d-cbf6786c102e")};
inline const QUuid Profile{QStringLiteral("ad76a80b-2d5c-4e0b-b375-64e520137036")};
inline const QUuid Level{QStringLiteral("96f66574-11c5-4015-8666-bff516436da7")};
inline const QUuid Rotation{QStringLiteral("c380465d-2271-428c-9b83-ecea3b4a85c1")};
inline const QUuid InterlaceMode{QStringLiteral("e2724bb8-e676-4806-b4b2-a8d6efb44ccd")};
inline const QUuid Primaries{QStringLiteral("dbfbe4d7-0740-4ee0-8192-850ab0e21935")};
inline const QUuid Transfer{QStringLiteral("5fb0fce9-be5c-4935-a811-ec838f8eed93")};
inline const QUuid Matrix{QStringLiteral("3e23d450-2c75-4d25-a00e-b91670d12327")};
inline const QUuid Range{QStringLiteral("c21b8ee5-b956-4071-8daf-325edf5cab11")};
inline const QUuid MaxLuminanceLevel{QStringLiteral("50253128-c110-4de4-98ae-46a324fae6da")};
inline const QUuid MaxFrameAverageLuminanceLevel{QStringLiteral("58d4bf57-6f52-4733-a195-a9e29ecf9e27")};
inline const QUuid MaxMasteringLuminance{QStringLiteral("d6c6b997-272f-4ca1-8d00-8042111a0ff6")};
inline const QUuid MinMasteringLuminance{QStringLiteral("839a4460-4e7e-4b4f-ae79-cc08905c7b27")};
inline const QUuid ChannelCount{QStringLiteral("37e48bf5-645e-4c5b-89de-ada9e29b696a")};
inline const QUuid ChannelMask{QStringLiteral("55fb5765-644a-4caf-8479-938983bb1588")};
inline const QUuid SamplesPerSecond{QStringLiteral("5faeeae7-0290-4c31-9e8a-c534f68d9dba")};
inline const QUuid BitsPerSample{QStringLiteral("f2deb57f-40fa-4764-aa33-ed4f2d1ff669")};
inline const QUuid AverageBytesPerSecond{QStringLiteral("1aab75c8-cfef-451c-ab95-ac034b8e1731")};
inline const QUuid BlockAlignment{QStringLiteral("322de230-9eeb-43bd-ab7a-ff412251541d")};
} // namespace VideoAttributeKeys

} // namespace Vistaloom
