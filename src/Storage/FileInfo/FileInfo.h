// What the media info panel says about the selected files. A value is given only when all of them share it; a flag
// ending in IsDifferent tells disagreement from absence. A plain value.
#pragma once

#include "Storage/CustomFile.h"

namespace Vistaloom {

struct SessionSettings;

/// What more is known of a file that is both the only one selected and the one that the window shows.
struct FileInfoShownFile {
    /// They stand in for the file's own properties.
    std::shared_ptr<const MediaFramePropertiesWrapper> FrameProperties;
    std::shared_ptr<const CustomMediaSource> MediaSource;
    std::optional<CustomMediaSourceLoadInfo> LoadInfo;
    /// What the file's header says of its pixels, for a file that did not decode.
    std::optional<CustomPixelFormatInfo> StoredPixelFormat;
};

/// What a description of several files reads of them. Taken on the interface thread, it may be described on any.
struct FileInfoRecords {
    struct Record {
        std::shared_ptr<const BasicMediaProperties> Basic;
        std::shared_ptr<const ExtraMediaProperties> Extra;
    };
    std::vector<Record> Files;
    bool AreNoneVideos = true, AreAllVideos = true;
    QString Names;

    static FileInfoRecords Take(const CustomFileList& files);
    /// Names the files and takes none of their records, which are added one by one in their order.
    static FileInfoRecords Begin(const CustomFileList& files);
    void Add(const CustomFile& file);
};

struct FileInfo {
    /// `disableInputColorTransform` is the choice made for a single file, which holds over the settings.
    static FileInfo FromFiles(const CustomFileList& files, const SessionSettings& settings,
                              const FileInfoShownFile& shown = {}, std::optional<bool> disableInputColorTransform = {});
    /// What FromFiles says of two or more files. Any thread.
    static FileInfo FromSeveralFiles(const FileInfoRecords& records, const SessionSettings& settings);

    /// No file is a video; every file is one.
    bool IsImage = false, IsVideo = false;
    QString FileName, FileLocation;
    bool CanOpenParentFolder = false, CanLoadParentFolder = false;
    QString FileSizeString, DateModifiedString, FrameString;
    QString DimensionsString, AspectRatioString, OrientationString;

    QString DateTakenString, TitleString, KeywordsString, AuthorsString, CopyrightString;
    bool DateTakenIsDifferent = false, TitleIsDifferent = false, KeywordsIsDifferent = false;
    bool AuthorsIsDifferent = false, CopyrightIsDifferent = false;
    QString LocationTakenString, LocationTakenUrl, AltitudeString;
    bool LocationTakenIsDifferent = false;
    double Rating = 0;
    bool HasRating = false, RatingIsDifferent = false;

    QString DeviceString, ExposureTimeString, FNumberString, IsoSpeedString, FocalLengthString, ExposureBiasString;
    QString PeopleString, ColorSpaceString, PixelFormatString;

    QString SubtitleString, YearString, ProducersString, WritersString, PublisherString, DirectorsString;
    bool SubtitleIsDifferent = false, YearIsDifferent = false, ProducersIsDifferent = false;
    bool WritersIsDifferent = false, PublisherIsDifferent = false, DirectorsIsDifferent = false;
    QString DurationString, FourCCString, FramerateString, BitrateString;

    bool IsPreview = false;
    QString PreviewDimensionsString, DecodeErrorString, DecodeWarningString;

    // Values that share a line.
    QString FileSizeDateModifiedString() const;
    QString DimensionsWithRatioString() const;
    QString ExposureTimeFNumberIsoFocalLengthString() const;
    bool HasDecodeErrorOrWarning() const { return !DecodeErrorString.isEmpty() || !DecodeWarningString.isEmpty(); }

    bool operator==(const FileInfo&) const = default;
};

} // namespace Vistaloom
