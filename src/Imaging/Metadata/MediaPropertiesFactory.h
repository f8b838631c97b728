// Which property keys describe a media file, and how their values become records. Stateless; any thread.
// A key that the dictionary lacks leaves its field alone; a value of the wrong type clears it.
#pragma once

#include "Imaging/Metadata/MediaProperties.h"
#include "Imaging/Metadata/PropertyMap.h"

namespace Vistaloom::MediaPropertiesFactory {

const PropertyKeyList& BasicFilePropertiesKeys();
const PropertyKeyList& BasicPhotoPropertiesKeys();
const PropertyKeyList& BasicVideoPropertiesKeys();
const PropertyKeyList& ExtraMediaPropertiesKeysCommon();
const PropertyKeyList& ExtraPhotoPropertiesKeys();
const PropertyKeyList& ExtraVideoPropertiesKeys();

BasicMediaProperties CreateBasicMediaPropertiesFromDictionary(const PropertyMap& dictionary, bool isVideo, QString name,
                                                              QString path);
ExtraPhotoProperties CreateExtraPhotoPropertiesFromDictionary(const PropertyMap& dictionary);
ExtraVideoProperties CreateExtraVideoPropertiesFromDictionary(const PropertyMap& dictionary);

void LoadBasicMediaPropertiesFromDictionary(const PropertyMap& dictionary, BasicMediaProperties& properties,
                                            bool isVideo);
void LoadExtraMediaPropertiesFromDictionary(const PropertyMap& dictionary, ExtraMediaProperties& properties);
void LoadExtraPhotoPropertiesFromDictionary(const PropertyMap& dictionary, ExtraPhotoProperties& properties);
void LoadExtraVideoPropertiesFromDictionary(const PropertyMap& dictionary, ExtraVideoProperties& properties);

ExtraPropertiesFromMediaSource
CreateExtraPropertiesFromFrameInfo(std::optional<DateTimeOffset> fileModifiedDate,
                                   const std::optional<CustomCanvasBitmapSourceFrameInfo>& frameInfo,
                                   std::uint32_t frameCount);

} // namespace Vistaloom::MediaPropertiesFactory
