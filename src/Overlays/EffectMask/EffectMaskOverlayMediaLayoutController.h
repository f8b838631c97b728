// How the mask editor converts between image coordinates (pixels of the unrotated image) and view coordinates (view
// units of the overlay, whose origin is that of the image's outer container), with the same correction as the drawn
// picture, so that what the tools draw lies on its pixels. Every tool converts through it. Interface thread.
#pragma once

#include "Platform/Geometry.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QObject>
#include <QPointer>

namespace Vistaloom {

class IEffectMaskOverlayMediaLayoutController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Zero without a picture.
    virtual Size GetImageSize() const = 0;
    virtual Point ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(Point input) const = 0;
    /// With `clipToImage` a point outside the image is moved onto its edge.
    virtual Point CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(Point input, bool clipToImage) const = 0;
    /// View units per image pixel; 1 without a picture.
    virtual double ImageDistanceToViewDistanceScale() const = 0;
    /// Image pixels to view units, or to device pixels of the overlay with `resultIsInRawPixels`.
    virtual Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool resultIsInRawPixels) const = 0;

Q_SIGNALS:
    /// After every change of zoom, pan, rotation or size.
    void LayoutUpdated();
};

class EffectMaskOverlayWorkspaceMediaLayoutController final : public IEffectMaskOverlayMediaLayoutController {
    Q_OBJECT

public:
    using IEffectMaskOverlayMediaLayoutController::IEffectMaskOverlayMediaLayoutController;

    WorkspaceMediaLayoutManager* LayoutManager() const { return manager; }
    void SetLayoutManager(WorkspaceMediaLayoutManager* value);

    Size GetImageSize() const override;
    Point ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(Point input) const override;
    Point CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(Point input, bool clipToImage) const override;
    double ImageDistanceToViewDistanceScale() const override;
    Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool resultIsInRawPixels) const override;

private:
    QPointer<WorkspaceMediaLayoutManager> manager;
    QMetaObject::Connection connection;
};

} // namespace Vistaloom
