/*
 * Turns stored mask layers into editable alpha bitmaps, edits them and encodes them again.
 * LoadLayerBitmap or an empty EffectMaskBitmap starts the path, and Encode ends it. Filling,
 * inverting and adding first call EnsureRoomForMaskData, which may replace the bitmap together
 * with its offset, scale and used bounds, so placement has to be read after that call. Removing
 * skips it, because pixels beyond the bitmap are already clear. The edits that paint work in image
 * coordinates and rely on ImageToBitmap to reach bitmap pixels. UsedBounds has to enclose every
 * nonzero pixel, since Encode passes just that area to the encoder.
 */
#include "Imaging/Effects/Masks/EffectMaskOverlayMaskBitmapHelper.h"

#include "Foundation/MathHelperCore.h"

#include <QPainter>

#include <cmath>

namespace Vistaloom::EffectMaskOverlayMaskBitmapHelper {

namespace {

// Slack in image pixels for the containment test. A coarse bitmap's extent is scale times pixel
// count, and rounding can leave it a hair short of the edge it was made for.
constexpr double containTolerance = 0.0001;

// A fractional size is rounded up so that the partly covered last column and row count: a width of
// 100.5 gives 101.
Rect ImageArea(Size imageSize) {
    return {0, 0, std::ceil(imageSize.Width), std::ceil(imageSize.Height)};
}

// Also false when either part is NaN, so callers then fall back to a scale of 1.
bool IsPositive(Vector2 scale) {
    return scale.X > 0 && scale.Y > 0;
}

bool HasArea(Rect rect) {
    return rect.Width > 0 && rect.Height > 0;
}

// Both failures leave as the same exception. The side check comes first, so an oversized request
// is refused before any memory is asked for.
QImage Allocate(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide)
        throw MaskBitmapAllocationError("A mask bitmap of that size cannot be made.");
    QImage image(width, height, QImage::Format_Alpha8);
    if (image.isNull())
        throw MaskBitmapAllocationError("There is not enough memory for the mask bitmap.");
    // QImage leaves new memory uninitialised, and the area outside UsedBounds has to be clear.
    image.fill(0);
    return image;
}

/// Image pixels to pixels of the bitmap.
QTransform ImageToBitmap(const EffectMaskBitmap& bitmap) {
    // This is the inverse of the placement rule, (image point − offset) / scale: with offset 100
    // and scale 2, image x 130 lands on bitmap x 15.
    const Vector2 s = IsPositive(bitmap.Scale) ? bitmap.Scale : Vector2(1, 1);
    return QTransform(1 / double(s.X), 0, 0, 1 / double(s.Y), -double(bitmap.Offset.X) / s.X,
                      -double(bitmap.Offset.Y) / s.Y);
}

// Both types keep the translation in the third row, so the parts map one to one; the values are
// narrowed to float.
Matrix3x2 ToMatrix(const QTransform& t) {
    Matrix3x2 m;
    m.M11 = float(t.m11()), m.M12 = float(t.m12()), m.M21 = float(t.m21()), m.M22 = float(t.m22());
    m.M31 = float(t.dx()), m.M32 = float(t.dy());
    return m;
}

QRectF ToQt(Rect r) {
    return {r.X, r.Y, r.Width, r.Height};
}

Rect FromQt(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

// Half of the extra size goes to each side: x 100 and width 200 give x 50 and width 300. Near the
// left edge the start stops at 0 but the width stays 300, so the lost margin moves to the right.
// The final intersection cuts what passes the far edges.
Rect GetRecommendedMaskLayerBitmapBounds(Rect usedBounds, Size imageSize, bool shrinkUsedBoundsToImageSize) {
    constexpr double k = LayerMaskBitmapOversize;
    Rect area = ImageArea(imageSize);
    if (!shrinkUsedBoundsToImageSize)
        area = MathHelperCore::UnionNonEmptyRects(area, usedBounds);
    const Rect wanted(std::max(0.0, usedBounds.X - (k * usedBounds.Width - usedBounds.Width) * 0.5),
                      std::max(0.0, usedBounds.Y - (k * usedBounds.Height - usedBounds.Height) * 0.5),
                      std::min(double(area.Width), k * usedBounds.Width),
                      std::min(double(area.Height), k * usedBounds.Height));
    return MathHelperCore::IntersectRects(MathHelperCore::RoundToLargerRectBounds(wanted), area);
}

// The finite test matters because later steps turn these numbers into integer sizes. Zero or
// negative dimensions pass here; LoadLayerBitmap returns an empty bitmap for them before it asks.
bool HasUsablePlacement(const EffectMaskLayerData& layer) {
    const auto finite = [](Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); };
    return finite(layer.DataOffset) && finite(layer.DataScale) && finite(layer.DataDimensions) &&
           layer.DataDimensions.X <= MaxBitmapSide && layer.DataDimensions.Y <= MaxBitmapSide;
}

EffectMaskBitmap LoadLayerBitmap(const EffectMaskLayerData& layer, const QByteArray& bytes,
                                 std::optional<Size> suggestedImageSize, const CancellationToken& cancellation) {
    EffectMaskBitmap result;
    const Vector2 d = layer.DataDimensions;
    // Written as a negated comparison so that NaN dimensions also count as no pixels.
    if (layer.DataType == EffectMaskDataType::None || !(d.X > 0) || !(d.Y > 0) || bytes.isEmpty())
        return result;
    if (!HasUsablePlacement(layer))
        throw InvalidMaskData("The mask layer's size or position cannot be used.");
    const Vector2 o = layer.DataOffset;
    // Each axis falls back to 1 by itself, so a scale of (0, 2) becomes (1, 2).
    const Vector2 s(layer.DataScale.X > 0 ? layer.DataScale.X : 1, layer.DataScale.Y > 0 ? layer.DataScale.Y : 1);
    Rect used(0, 0, d.X, d.Y);
    Vector2 offset = o, decodeOffset;
    Size decodeSize(d.X, d.Y);
    // Room is added just at scale 1, where bitmap pixels match image pixels. At another scale the
    // bitmap gets exactly the layer's own size, and a later edit grows it if needed.
    if (s == Vector2(1, 1)) {
        const Rect data(o.X, o.Y, d.X, d.Y);
        const Size sizeFor =
            suggestedImageSize.value_or(Size(std::max(0.0, data.Right()), std::max(0.0, data.Bottom())));
        // Without a suggested size, the area reaches to the data's right and bottom edges. Passing
        // false keeps data that lies beyond the image inside the permitted area.
        Rect r = GetRecommendedMaskLayerBitmapBounds(data, sizeFor, false);
        // When the margin would exceed the longest side, the widest bitmap is centred on the data
        // instead. Data 30767 wide at x 10000 has 2000 pixels to spare, so the bitmap starts at
        // 9000. The data itself fits, as HasUsablePlacement has limited its dimensions.
        if (r.Width > MaxBitmapSide)
            r.X = std::nearbyint(data.X - (MaxBitmapSide - data.Width) / 2), r.Width = MaxBitmapSide;
        if (r.Height > MaxBitmapSide)
            r.Y = std::nearbyint(data.Y - (MaxBitmapSide - data.Height) / 2), r.Height = MaxBitmapSide;
        decodeOffset = {data.X - r.X, data.Y - r.Y};
        decodeSize = {r.Width, r.Height};
        // The data sits at decodeOffset within the larger bitmap, so the used bounds start there,
        // while the offset below is that of the bitmap's corner.
        used = {decodeOffset.X, decodeOffset.Y, d.X, d.Y};
        offset = {r.X, r.Y};
    }
    if (decodeSize.Width > MaxBitmapSide || decodeSize.Height > MaxBitmapSide)
        throw InvalidMaskData("The mask layer is larger than a bitmap can be.");
    result.Bitmap = EffectMaskHelper::DecodeEffectMaskData(
        layer, bytes, decodeOffset, {std::ceil(decodeSize.Width), std::ceil(decodeSize.Height)}, cancellation);
    result.Offset = offset;
    result.Scale = s;
    result.UsedBounds = used;
    return result;
}

void EnsureRoomForMaskData(EffectMaskBitmap& bitmap, Rect bounds, Size imageSize) {
    using namespace MathHelperCore;
    // The old placement is copied because it is still needed for moving the pixels once the new
    // one has been worked out.
    const Vector2 o = bitmap.Offset, s = bitmap.Scale;
    const Rect u = bitmap.UsedBounds;
    const bool hasCurrent = !bitmap.Bitmap.isNull();
    // The used part is brought into image pixels before the union: offset 100, scale 2 and used x
    // 10, width 20 become x 120, width 40.
    if (hasCurrent)
        bounds = UnionNonEmptyRects(bounds, Rect(o.X + s.X * u.X, o.Y + s.Y * u.Y, s.X * u.Width, s.Y * u.Height));
    bounds = IntersectRects(RoundToLargerRectBounds(bounds), ImageArea(imageSize));
    // Goes the other way, from image area to bitmap pixels, rounded outwards so that a partly
    // touched pixel counts as used.
    const auto toBitmap = [&](Rect area, Vector2 offset, Vector2 scale, QSize size) {
        return IntersectRects(Rect(0, 0, size.width(), size.height()),
                              RoundToLargerRectBounds(Rect((area.X - offset.X) / scale.X, (area.Y - offset.Y) / scale.Y,
                                                           area.Width / scale.X, area.Height / scale.Y)));
    };
    if (hasCurrent) {
        const QSize cs = bitmap.Bitmap.size();
        // If the present bitmap already reaches far enough, the pixels stay untouched and just the
        // used bounds widen.
        if (RectContainsRect(Rect(o.X, o.Y, s.X * cs.width(), s.Y * cs.height()), bounds, containTolerance)) {
            bitmap.UsedBounds = toBitmap(bounds, o, s, cs);
            return;
        }
    }
    const Rect nb = GetRecommendedMaskLayerBitmapBounds(bounds, imageSize, true);
    // With nothing inside the image the bitmap is left as it was. A null one stays null, which the
    // callers test for afterwards.
    if (!HasArea(nb))
        return;
    // A side over the limit is kept at a coarser scale, each axis for itself: a width of 65534
    // becomes 32767 pixels at scale 2, while a height of 1000 stays at scale 1.
    const int width = int(std::min<double>(MaxBitmapSide, nb.Width)),
              height = int(std::min<double>(MaxBitmapSide, nb.Height));
    const Vector2 sc =
        width == nb.Width && height == nb.Height ? Vector2(1, 1) : Vector2(nb.Width / width, nb.Height / height);
    // Allocation comes before any change to the caller's bitmap, so if it throws, the old pixels
    // and placement are still intact.
    QImage grown = Allocate(width, height);
    const Vector2 no(nb.X, nb.Y);
    if (hasCurrent && HasArea(u)) {
        // The used part, at its image position in the new bitmap: both the source and the destination are clipped.
        QPainter painter(&grown);
        // Copies the alpha as it is rather than blending it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRectF source = ToQt(u);
        const QRectF target((s.X * u.X + o.X - no.X) / sc.X, (s.Y * u.Y + o.Y - no.Y) / sc.Y, s.X * u.Width / sc.X,
                            s.Y * u.Height / sc.Y);
        // At an unchanged scale the pixels are copied to a whole position, without resampling, so
        // that repeated growth does not blur the mask. Old offset 100 with used x 50 and new
        // offset 30 gives x 120.
        if (sc == s) {
            painter.drawImage(QPointF(std::nearbyint(target.x()), std::nearbyint(target.y())), bitmap.Bitmap,
                              source.toRect());
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, bitmap.Bitmap, source);
        }
    }
    bitmap.Bitmap = std::move(grown);
    bitmap.Offset = no;
    bitmap.Scale = sc;
    // The bounds already include the old used part, so this covers both the kept pixels and the
    // area about to be edited.
    bitmap.UsedBounds = toBitmap(bounds, no, sc, bitmap.Bitmap.size());
}

bool FillAll(EffectMaskBitmap& bitmap, Size imageSize) {
    EnsureRoomForMaskData(bitmap, Rect(0, 0, imageSize.Width, imageSize.Height), imageSize);
    if (bitmap.Bitmap.isNull())
        return false;
    bitmap.Bitmap.fill(255);
    // The whole bitmap was filled, so the used bounds have to widen with it or part of the fill
    // would not be encoded.
    bitmap.UsedBounds = Rect(0, 0, bitmap.Bitmap.width(), bitmap.Bitmap.height());
    return true;
}

bool Invert(EffectMaskBitmap& bitmap, Size imageSize) {
    // Room for the whole image comes first: clear areas beyond the old bitmap must turn opaque and
    // need pixels for that.
    EnsureRoomForMaskData(bitmap, Rect(0, 0, imageSize.Width, imageSize.Height), imageSize);
    if (bitmap.Bitmap.isNull())
        return false;
    // The image's area in bitmap pixels, clipped so that the loops below stay within each row.
    const Rect inside = MathHelperCore::IntersectRects(
        MathHelperCore::RoundRectBounds(FromQt(ImageToBitmap(bitmap).mapRect(ToQt(ImageArea(imageSize))))),
        Rect(0, 0, bitmap.Bitmap.width(), bitmap.Bitmap.height()));
    const int x0 = int(inside.X), x1 = int(inside.X + inside.Width), y0 = int(inside.Y),
              y1 = int(inside.Y + inside.Height);
    const int width = bitmap.Bitmap.width();
    for (int y = 0; y < bitmap.Bitmap.height(); ++y) {
        // The non-const scanLine detaches shared pixels, so a copy of this bitmap held elsewhere
        // keeps its old contents.
        uchar* row = bitmap.Bitmap.scanLine(y);
        if (y < y0 || y >= y1 || x1 <= x0) {
            // Pixels outside the image are cleared rather than skipped, because the new used
            // bounds no longer enclose them.
            std::fill_n(row, width, uchar(0));
            continue;
        }
        std::fill_n(row, x0, uchar(0));
        for (int x = x0; x < x1; ++x)
            row[x] = uchar(255 - row[x]);
        std::fill_n(row + x1, width - x1, uchar(0));
    }
    bitmap.UsedBounds = inside;
    return true;
}

QPainterPath FigurePath(const CustomDrawFigure& figure) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (const auto* bezier = dynamic_cast<const CustomDrawBezierFigure*>(&figure)) {
        // Without segments there is just a start point. The path stays empty, as it does for a
        // figure of another type, and AddFigures skips it.
        if (bezier->Segments.empty())
            return path;
        path.moveTo(bezier->Start.X, bezier->Start.Y);
        for (const CustomDrawBezierSegment& segment : bezier->Segments)
            path.cubicTo(segment.Control1.X, segment.Control1.Y, segment.Control2.X, segment.Control2.Y, segment.End.X,
                         segment.End.Y);
        path.closeSubpath();
    } else if (const auto* rectangle = dynamic_cast<const CustomDrawRectangleFigure*>(&figure)) {
        path.addRect(ToQt(rectangle->Rectangle));
    } else if (const auto* ellipse = dynamic_cast<const CustomDrawEllipseFigure*>(&figure)) {
        QPainterPath shape;
        shape.addEllipse(QPointF(ellipse->Center.X, ellipse->Center.Y), ellipse->RadiusX, ellipse->RadiusY);
        // QTransform applies the last call to a point first: the centre moves to the origin, the
        // turn happens there in radians, and the centre moves back.
        QTransform turn;
        turn.translate(ellipse->Center.X, ellipse->Center.Y);
        turn.rotateRadians(ellipse->Rotation);
        turn.translate(-ellipse->Center.X, -ellipse->Center.Y);
        path = turn.map(shape);
        // The assignment above replaced the whole path, including its fill rule.
        path.setFillRule(Qt::OddEvenFill);
    }
    return path;
}

bool AddFigures(EffectMaskBitmap& bitmap, std::span<const std::shared_ptr<const CustomDrawFigure>> figures,
                bool addOrRemove, Size imageSize, bool antialias) {
    if (!(imageSize.Width > 0) || !(imageSize.Height > 0))
        return false;
    std::vector<QPainterPath> paths;
    std::vector<Rect> bounds;
    for (const auto& figure : figures)
        if (figure)
            if (QPainterPath path = FigurePath(*figure); !path.isEmpty()) {
                bounds.push_back(FromQt(path.boundingRect()));
                paths.push_back(std::move(path));
            }
    if (paths.empty())
        return false;
    const Rect all = MathHelperCore::UnionManyRects(bounds);
    // A selection of no area, or wholly outside the image, changes nothing.
    if (MathHelperCore::IsEmptyRect(MathHelperCore::IntersectRects(all, ImageArea(imageSize))))
        return false;
    // Removing leaves the size and the used bounds alone; the bounds may then be larger than
    // needed but still enclose what remains.
    if (addOrRemove)
        EnsureRoomForMaskData(bitmap, all, imageSize);
    if (bitmap.Bitmap.isNull())
        return false;
    QPainter painter(&bitmap.Bitmap);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    // From here on, paths are given in image pixels. The transform has to be built after the
    // growth above, which may have changed offset and scale.
    painter.setTransform(ImageToBitmap(bitmap));
    painter.setPen(Qt::NoPen);
    // The bitmap holds just alpha, so the colour's opacity of 255 is what counts: it sets full
    // alpha when adding and wipes it when removing.
    painter.setCompositionMode(addOrRemove ? QPainter::CompositionMode_SourceOver
                                           : QPainter::CompositionMode_DestinationOut);
    // Filling the paths one at a time lets overlapping figures add up; in a single even-odd path
    // their overlap would become a hole.
    for (const QPainterPath& path : paths)
        painter.fillPath(path, QColor(0, 0, 0, 255));
    return true;
}

bool AddThreshold(EffectMaskBitmap& bitmap, const CreateThresholdAlphaMaskResult& selection, bool addOrRemove,
                  Size imageSize) {
    if (selection.Bitmap.isNull() || !(imageSize.Width > 0) || !(imageSize.Height > 0))
        return false;
    // Clipped to the selection's real pixels, so a used area that is too large cannot make the
    // mask grow for nothing.
    const Rect used = MathHelperCore::IntersectRects(selection.UsedBounds,
                                                     Rect(0, 0, selection.Bitmap.width(), selection.Bitmap.height()));
    if (!HasArea(used))
        return false;
    const Vector2 ts = IsPositive(selection.Scale) ? selection.Scale : Vector2(1, 1);
    const QTransform toImage(ts.X, 0, 0, ts.Y, selection.Offset.X, selection.Offset.Y);
    const Rect inImage = MathHelperCore::TransformRect(used, ToMatrix(toImage));
    if (MathHelperCore::IsEmptyRect(MathHelperCore::IntersectRects(inImage, ImageArea(imageSize))))
        return false;
    if (addOrRemove)
        EnsureRoomForMaskData(bitmap, inImage, imageSize);
    if (bitmap.Bitmap.isNull())
        return false;
    QImage source = selection.Bitmap.format() == QImage::Format_Alpha8
                        ? selection.Bitmap
                        : selection.Bitmap.convertToFormat(QImage::Format_Alpha8);
    QPainter painter(&bitmap.Bitmap);
    // Smoothing is needed only when either bitmap is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !(ts == Vector2(1, 1) && bitmap.Scale == Vector2(1, 1)));
    // The left factor applies first: selection pixel to image, then image to mask pixel. With
    // selection offset 40 and mask offset 100, selection x 70 is image x 110 and mask x 10.
    painter.setTransform(toImage * ImageToBitmap(bitmap));
    // Adding lays the selection over the alpha; removing keeps alpha × (1 − selection).
    painter.setCompositionMode(addOrRemove ? QPainter::CompositionMode_SourceOver
                                           : QPainter::CompositionMode_DestinationOut);
    painter.drawImage(ToQt(used), source, ToQt(used));
    return true;
}

EncodeEffectMaskDataResultWithExtra Encode(const EffectMaskBitmap& bitmap, const CancellationToken& cancellation) {
    EncodeEffectMaskDataResultWithExtra result;
    result.DataScale = bitmap.Scale;
    // A layer without pixels still reports its placement, with the encoded data as constructed.
    if (bitmap.Bitmap.isNull()) {
        result.DataOffset = bitmap.Offset;
        return result;
    }
    result.EncodedData =
        EffectMaskHelper::EncodeEffectMaskData(bitmap.Bitmap, bitmap.UsedBounds, EffectMaskCompressionType::XpressHuff,
                                               EffectMaskGpuCompressionType::CustomRLE, cancellation);
    // The encoder's offset counts bitmap pixels from the bitmap's corner and has to become an
    // image position: offset 100, scale 2 and 15 pixels give 130. A scale that is not positive
    // counts as 1.
    const Vector2 d = result.EncodedData.DataOffset, s = bitmap.Scale;
    result.DataOffset =
        IsPositive(s) ? Vector2(bitmap.Offset.X + s.X * d.X, bitmap.Offset.Y + s.Y * d.Y) : bitmap.Offset + d;
    return result;
}

} // namespace Vistaloom::EffectMaskOverlayMaskBitmapHelper
